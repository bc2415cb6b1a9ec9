// Memory per instance: the heap a new processor takes, and what preparing it at a sample rate adds (the delay
// lines and tables sized for that rate), read from glibc's allocator statistics around each step.

#include "Processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace
{
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd);
}

void preparedInstance (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    double constructed = 0.0, prepared = 0.0;

    for (auto _ : state)
    {
        const auto start = heapBytesInUse();
        auto processor = std::make_unique<ParlottaAudioProcessor>();
        const auto afterConstruction = heapBytesInUse();
        processor->setPlayConfigDetails (2, 2, rate, 512);
        processor->prepareToPlay (rate, 512);
        const auto afterPreparation = heapBytesInUse();
        benchmark::DoNotOptimize (processor.get());

        constructed = afterConstruction - start;
        prepared = afterPreparation - afterConstruction;
    }

    state.counters["instance_KiB"] = (constructed + prepared) / 1024.0;
    state.counters["prepare_KiB"] = prepared / 1024.0;
}

BENCHMARK (preparedInstance)
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (48000)
    ->Arg (96000)
    ->Arg (192000)
    ->Arg (768000)
    ->Iterations (1);
} // namespace
