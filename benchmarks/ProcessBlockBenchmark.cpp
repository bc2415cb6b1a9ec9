// Cost per stereo sample of the plug-in's processBlock at 48 kHz in 512-sample blocks of white noise,
// beside the framework's reverb (default parameters) as the reference and a plain stereo copy as the floor.

#include "Processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (2, blockSize);
    juce::Random random (1234);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
    return noise;
}

// Reports time per stereo sample rather than per block.
void countStereoSamples (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (blockSize),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pluginProcessBlock (benchmark::State& state)
{
    ParlottaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

void frameworkReverb (benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);

    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        juce::ScopedNoDenormals noDenormals;
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

void stereoCopy (benchmark::State& state)
{
    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

// Repeated, and summarised by the fastest repetition too: on a shared machine the minimum is the figure
// least disturbed by other work.
double fastest (const std::vector<double>& times)
{
    return *std::min_element (times.begin(), times.end());
}

BENCHMARK (pluginProcessBlock)->Repetitions (5)->ReportAggregatesOnly (true)->ComputeStatistics ("min", fastest);
BENCHMARK (frameworkReverb)->Repetitions (5)->ReportAggregatesOnly (true)->ComputeStatistics ("min", fastest);
BENCHMARK (stereoCopy)->Repetitions (5)->ReportAggregatesOnly (true)->ComputeStatistics ("min", fastest);

// Prints the usual table and keeps each benchmark's fastest CPU time per iteration for the closing ratio.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && ! run.error_occurred)
                cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }

    std::map<std::string, double> cpuTimes;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // The editor's benchmarks resize editors, which remember their width in the user's settings file: a private
    // home folder keeps the user's own.
    char homeTemplate[] = "/tmp/parlotta-benchmarks-XXXXXX";
    const char* home = mkdtemp (homeTemplate);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    RecordingReporter reporter;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        benchmark::RunSpecifiedBenchmarks (&reporter);
    }
    benchmark::Shutdown();
    juce::File (home).deleteRecursively();

    const auto plugin = reporter.cpuTimes.find ("pluginProcessBlock");
    const auto reference = reporter.cpuTimes.find ("frameworkReverb");
    if (plugin != reporter.cpuTimes.end() && reference != reporter.cpuTimes.end())
        std::printf ("plug-in / juce::Reverb (fastest repetitions): %.3f\n", plugin->second / reference->second);

    return 0;
}
