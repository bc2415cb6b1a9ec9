// bench: the plug-in's processing time beside the framework's juce::Reverb.

#include "CommandSupport.h"

#include "RawVst3Plugin.h"
#include "Timing.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>

namespace
{
// Holds the option text exactly as given. An option left out keeps TimingSetup's default.
struct BenchArguments
{
    std::string bundle;
    std::optional<std::string> rate, block, passes;
};

void runBench (const BenchArguments& arguments)
{
    TimingSetup setup;

    if (arguments.rate.has_value())
        setup.sampleRate = parseSampleRate (*arguments.rate);
    if (arguments.block.has_value())
        setup.blockSize = parseBlockSize (*arguments.block);
    if (const auto& passes = arguments.passes)
    {
        const auto value = parsePositiveNumber ("passes", *passes);
        // A fraction such as 2.5, or any value above 1000, is refused here.
        if (value != std::floor (value) || value > 1000.0)
            throw UsageError ("--passes takes a whole number from 1 to 1000, not \"" + *passes + "\"");
        setup.passes = static_cast<int> (value);
    }

    // Loading the bundle throws HostError if it fails, before any signal is built.
    RawVst3Module module (arguments.bundle);
    const auto signals = benchmarkSignals::make (setup.sampleRate);
    // The load is read before timing starts, so the printed figure is the one the run started
    // under.
    const auto load = loadAverages();

    std::cout << "bench: " << setup.sampleRate << " Hz, blocks of " << setup.blockSize << ", "
              << benchmarkSignals::seconds << " s of each signal, each block's fastest of " << setup.passes << " passes"
              << (load.empty() ? "" : " (load average " + load + ")") << '\n'
              << "  signal      plug-in   juce::Reverb  ratio\n";

    const auto timings = timeOnSignals (module, signals, setup);

    for (std::size_t i = 0; i < signals.size(); ++i)
    {
        const auto& timing = timings[i];
        std::cout << "  " << std::left << std::setw (10) << signals[i].name << std::right << std::setw (7)
                  << formatNumber (timing.plugin, 1) << " ns" << std::setw (10)
                  << formatNumber (timing.frameworkReverb, 1) << " ns" << std::setw (8)
                  << formatNumber (timing.plugin / timing.frameworkReverb, 3) << "   " << signals[i].description
                  << '\n';
    }
}
} // namespace

CommandLine::Command addBenchCommand (CLI::App& host)
{
    auto* command =
        host.add_subcommand ("bench", "Times the plug-in through its bare VST3 interfaces, beside juce::Reverb");
    // The arguments are shared so they outlive this function: the parser fills them, and the
    // returned callback later reads them.
    auto arguments = std::make_shared<BenchArguments>();
    auto& a = *arguments;
    CommandLine::addArgument (*command, "BUNDLE", a.bundle, "the .vst3 bundle");
    CommandLine::addOption (*command, "--rate", "HZ", a.rate, "the sample rate, 8000 to 768000 (default 48000)");
    CommandLine::addOption (*command, "--block", "N", a.block, "samples per block, 1 to 65536 (default 512)");
    CommandLine::addOption (*command, "--passes", "N", a.passes, "passes over each signal, 1 to 1000 (default 5)");
    command->footer (
        "The plug-in runs with default parameters, and juce::Reverb, on four 16 s signals (full-scale noise,\n"
        "noise within +-0.5, noise at -36 dBFS RMS, and 0.25 s bursts of noise every 2 s), block by block, the\n"
        "whole signal --passes times, the passes of all signals and both processors taking turns; each block\n"
        "counts with its fastest time. It prints nanoseconds per stereo sample and the ratio of the two, with\n"
        "the system's load average.");
    // The callback runs the benchmark with the values as parsed at the time it is called.
    return { command, [arguments]
             {
                 runBench (*arguments);
             } };
}
