#include "Timing.h"

#include "RawVst3Plugin.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <vector>

namespace
{
// Runs process (left, right) on every block of the signal, passes times, and returns the sum over the blocks of
// each block's fastest time, per stereo sample.
template <typename Process>
double undisturbedTime (const BenchmarkSignal& signal, const TimingSetup& setup, Process&& process)
{
    std::vector<float> left (static_cast<std::size_t> (setup.blockSize)), right (left.size());
    const auto numBlocks = signal.left.size() / left.size();
    std::vector<double> fastest (numBlocks, std::numeric_limits<double>::infinity());
    BenchmarkBlocks blocks (signal, setup.blockSize);

    for (int pass = 0; pass < setup.passes; ++pass)
    {
        for (auto& time : fastest)
        {
            blocks.next (left.data(), right.data());
            const auto start = std::chrono::steady_clock::now();
            process (left.data(), right.data());
            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            time = std::min (time, elapsed.count());
        }
    }

    double total = 0.0;
    for (const auto time : fastest)
        total += time;

    return total / static_cast<double> (numBlocks * left.size());
}
} // namespace

double timePlugin (RawVst3Module& module, const BenchmarkSignal& signal, const TimingSetup& setup)
{
    RawVst3Plugin plugin (module);

    if (! plugin.setupProcessing (setup.sampleRate, setup.blockSize) || ! plugin.setActive (true) || ! plugin.setProcessing (true))
        throw HostError ("the plug-in refuses to start processing at " + std::to_string (setup.sampleRate) + " Hz");

    bool processed = true;
    const auto time = undisturbedTime (signal, setup, [&] (float* left, float* right)
    {
        float* channels[] = { left, right };
        processed = plugin.process (channels, channels, setup.blockSize) && processed;
    });

    plugin.setProcessing (false);
    plugin.setActive (false);

    if (! processed)
        throw HostError ("the plug-in failed to process a block");

    return time;
}

double timeFrameworkReverb (const BenchmarkSignal& signal, const TimingSetup& setup)
{
    juce::Reverb reverb;
    reverb.setSampleRate (setup.sampleRate);

    return undisturbedTime (signal, setup, [&] (float* left, float* right)
    {
        juce::ScopedNoDenormals noDenormals;
        reverb.processStereo (left, right, setup.blockSize);
    });
}

std::string loadAverages()
{
    std::ifstream file ("/proc/loadavg");
    double oneMinute = 0.0, fiveMinutes = 0.0, fifteenMinutes = 0.0;

    if (! (file >> oneMinute >> fiveMinutes >> fifteenMinutes))
        return {};

    char text[64];
    std::snprintf (text, sizeof text, "%.2f, %.2f, %.2f", oneMinute, fiveMinutes, fifteenMinutes);
    return text;
}
