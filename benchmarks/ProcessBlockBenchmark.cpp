// Cost per stereo sample of the plug-in's processBlock at 48 kHz in 512-sample blocks, on each of the four
// benchmark signals, beside the framework's reverb (default parameters) on the same signals as the reference
// and a plain stereo copy of the blocks as the floor.

#include "BenchmarkSignals.h"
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

const std::vector<BenchmarkSignal>& signals()
{
    static const auto all = benchmarkSignals::make (sampleRate);
    return all;
}

// Reports time per stereo sample rather than per block.
void countStereoSamples (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (
        static_cast<double> (blockSize), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pluginProcessBlock (benchmark::State& state, const BenchmarkSignal& signal)
{
    ParlottaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    BenchmarkBlocks blocks (signal, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        blocks.next (buffer.getWritePointer (0), buffer.getWritePointer (1));
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

void frameworkReverb (benchmark::State& state, const BenchmarkSignal& signal)
{
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);

    BenchmarkBlocks blocks (signal, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        blocks.next (buffer.getWritePointer (0), buffer.getWritePointer (1));
        juce::ScopedNoDenormals noDenormals;
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

void stereoCopy (benchmark::State& state, const BenchmarkSignal& signal)
{
    BenchmarkBlocks blocks (signal, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        blocks.next (buffer.getWritePointer (0), buffer.getWritePointer (1));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    countStereoSamples (state);
}

// Repeated, and summarised by the fastest repetition too: on a shared machine the minimum is the figure
// least disturbed by other work.
double fastest (const std::vector<double>& times) { return *std::min_element (times.begin(), times.end()); }

const std::string pluginPrefix = "plugin/";
const std::string referencePrefix = "juce::Reverb/";

void registerBenchmarks()
{
    for (const auto& signal : signals())
    {
        for (const auto& [prefix, function] :
             { std::pair { pluginPrefix, pluginProcessBlock }, std::pair { referencePrefix, frameworkReverb },
               std::pair { std::string ("copy/"), stereoCopy } })
        {
            benchmark::RegisterBenchmark ((prefix + signal.name).c_str(), function, std::cref (signal))
                ->Repetitions (5)
                ->ReportAggregatesOnly (true)
                ->ComputeStatistics ("min", fastest);
        }
    }
}

// Prints the usual table and keeps each benchmark's fastest CPU time per iteration for the closing ratios.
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

    registerBenchmarks();
    RecordingReporter reporter;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        benchmark::RunSpecifiedBenchmarks (&reporter);
    }
    benchmark::Shutdown();
    juce::File (home).deleteRecursively();

    std::printf ("\nplug-in / juce::Reverb per stereo sample (fastest repetitions, %g kHz, blocks of %d):\n",
                 sampleRate / 1000.0, blockSize);
    for (const auto& signal : signals())
    {
        const auto plugin = reporter.cpuTimes.find (pluginPrefix + signal.name);
        const auto reference = reporter.cpuTimes.find (referencePrefix + signal.name);
        if (plugin == reporter.cpuTimes.end() || reference == reporter.cpuTimes.end())
            continue;

        const double perSample = 1.0 / blockSize;
        std::printf ("  %-10s %6.1f ns / %6.1f ns = %.3f   (%s)\n", signal.name.c_str(), plugin->second * perSample,
                     reference->second * perSample, plugin->second / reference->second, signal.description.c_str());
    }

    return 0;
}
