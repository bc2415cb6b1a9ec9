/*
 * Times the plug-in and juce::Reverb block by block. BlockTimer copies each next block into its
 * own buffers and times one processing callback on it, keeping the minimum time for each block.
 * timeOnSignals makes one started plug-in instance and one reverb per signal, then alternates
 * their passes. Afterwards it stops every instance and turns the minima into nanoseconds per
 * sample. loadAverages reads the load figures where the system provides them.
 */
#include "Timing.h"

#include "RawVst3Plugin.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

namespace
{
// One processor on one signal: keeps the fastest time of each block over the passes.
class BlockTimer
{
public:
    using Process = std::function<void (float* left, float* right)>;

    // Integer division gives one entry per whole block. 768000 samples in blocks of 512 make 1500
    // entries, and a partial block at the end is never timed.
    BlockTimer (const BenchmarkSignal& signal, int blockSize, Process processToTime)
        : blocks (signal, blockSize),
          left (static_cast<std::size_t> (blockSize)),
          right (left.size()),
          fastest (signal.left.size() / left.size(), std::numeric_limits<double>::infinity()),
          process (std::move (processToTime))
    {}

    void pass()
    {
        // Each entry gets one blocks.next call, so entry i holds the minimum for the i-th block
        // over all passes.
        for (auto& time : fastest)
        {
            blocks.next (left.data(), right.data());
            // The clock starts after the copy, so only the process call is timed.
            const auto start = std::chrono::steady_clock::now();
            process (left.data(), right.data());
            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            // Every entry starts at infinity, so the first pass always sets it.
            time = std::min (time, elapsed.count());
        }
    }

    double nanosecondsPerSample() const
    {
        double total = 0.0;
        for (const auto time : fastest)
            total += time;
        // The minima are summed and divided by the samples they cover. 1500 blocks of 512 samples
        // that total 3072000 ns give 4 ns per sample.
        return total / static_cast<double> (fastest.size() * left.size());
    }

private:
    BenchmarkBlocks blocks;
    std::vector<float> left, right;
    std::vector<double> fastest;
    Process process;
};
} // namespace

std::vector<SignalTiming> timeOnSignals (RawVst3Module& module, const std::vector<BenchmarkSignal>& signals,
                                         const TimingSetup& setup)
{
    // The instances are held by pointer so their addresses stay fixed as the vectors grow. The
    // timers' lambdas keep references to them.
    std::vector<std::unique_ptr<RawVst3Plugin>> plugins;
    std::vector<std::unique_ptr<juce::Reverb>> reverbs;
    std::vector<BlockTimer> pluginTimers, reverbTimers;
    // All the plug-in lambdas share this flag. The && keeps a failure false, but process still
    // runs on every block after a failure.
    bool processed = true;

    for (const auto& signal : signals)
    {
        auto& plugin = *plugins.emplace_back (std::make_unique<RawVst3Plugin> (module));
        // The calls come in a host's order. If any answer is a refusal, the error is thrown before
        // anything is timed.
        if (! plugin.setupProcessing (setup.sampleRate, setup.blockSize) || ! plugin.setActive (true)
            || ! plugin.setProcessing (true))
            throw HostError ("the plug-in refuses to start processing at " + std::to_string (setup.sampleRate) + " Hz");

        pluginTimers.emplace_back (signal, setup.blockSize,
                                   [&plugin, &processed, blockSize = setup.blockSize] (float* left, float* right)
                                   {
                                       // The same pointers serve as input and output, so the
                                       // plug-in processes in place.
                                       float* channels[] = { left, right };
                                       processed = plugin.process (channels, channels, blockSize) && processed;
                                   });

        auto& reverb = *reverbs.emplace_back (std::make_unique<juce::Reverb>());
        // The reverb is given the sample rate before it processes anything.
        reverb.setSampleRate (setup.sampleRate);
        reverbTimers.emplace_back (signal, setup.blockSize,
                                   [&reverb, blockSize = setup.blockSize] (float* left, float* right)
                                   {
                                       // Denormals are off only for the reverb's call. Setting and
                                       // restoring the flags falls inside the timed span.
                                       juce::ScopedNoDenormals noDenormals;
                                       reverb.processStereo (left, right, blockSize);
                                   });
    }

    // Plug-in and reverb alternate on each signal in every pass, so a slow spell on the machine
    // hits both.
    for (int pass = 0; pass < setup.passes; ++pass)
        for (std::size_t i = 0; i < signals.size(); ++i)
        {
            pluginTimers[i].pass();
            reverbTimers[i].pass();
        }

    // Processing is switched off before each instance is deactivated, the reverse of the start.
    for (auto& plugin : plugins)
    {
        plugin->setProcessing (false);
        plugin->setActive (false);
    }

    // The error is thrown only after every instance has been stopped.
    if (! processed)
        throw HostError ("the plug-in failed to process a block");

    std::vector<SignalTiming> timings;
    for (std::size_t i = 0; i < signals.size(); ++i)
        timings.push_back ({ pluginTimers[i].nanosecondsPerSample(), reverbTimers[i].nanosecondsPerSample() });
    return timings;
}

std::string loadAverages()
{
    // Where this file cannot be opened, the read fails and an empty string is returned.
    std::ifstream file ("/proc/loadavg");
    double oneMinute = 0.0, fiveMinutes = 0.0, fifteenMinutes = 0.0;

    if (! (file >> oneMinute >> fiveMinutes >> fifteenMinutes))
        return {};

    char text[64];
    // Output looks like "0.52, 0.48, 0.40". snprintf stops at the buffer's 64 bytes.
    std::snprintf (text, sizeof text, "%.2f, %.2f, %.2f", oneMinute, fiveMinutes, fifteenMinutes);
    return text;
}
