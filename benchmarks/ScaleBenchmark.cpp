// Many instances in one process, as a large session runs them: 1 or 64 processors at 48 kHz in blocks of 128,
// each on a noise signal of its own (half scale, 4 s, its own seed), processed one after another as a host's
// audio thread does. Reports the time per instance and block, and the whole set's share of one core: the time
// a round of blocks takes against the 128 / 48000 s the round lasts. Against one instance alone, the cost per
// instance shows what the caches lose to the others' delay lines.

#include "BenchmarkSignals.h"
#include "Dsp/WhiteNoise.h"
#include "Processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr double signalSeconds = 4.0;

BenchmarkSignal noiseOfItsOwn (unsigned int seed)
{
    const auto numSamples = static_cast<std::size_t> (signalSeconds * sampleRate);
    BenchmarkSignal signal { "noise", "half-scale noise", std::vector<float> (numSamples),
                             std::vector<float> (numSamples) };
    WhiteNoise source (seed, 0.5f);

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        signal.left[i] = source.next();
        signal.right[i] = source.next();
    }

    return signal;
}

struct Instance
{
    explicit Instance (unsigned int seed) : signal (noiseOfItsOwn (seed)), blocks (signal, blockSize)
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ParlottaAudioProcessor processor;
    BenchmarkSignal signal;
    BenchmarkBlocks blocks;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

void instancesInOneProcess (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    std::vector<std::unique_ptr<Instance>> instances;

    for (int i = 0; i < count; ++i)
        instances.push_back (std::make_unique<Instance> (static_cast<unsigned int> (100 + i)));

    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (auto& instance : instances)
        {
            instance->blocks.next (instance->buffer.getWritePointer (0), instance->buffer.getWritePointer (1));
            instance->processor.processBlock (instance->buffer, midi);
            benchmark::DoNotOptimize (instance->buffer.getReadPointer (0));
        }
    }

    // Seconds per instance and block, and seconds of work per second of audio (shown in seconds: 0.057 s is
    // 5.7 % of one core).
    const auto perIteration = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["per_instance_block"] = benchmark::Counter (static_cast<double> (count), perIteration);
    state.counters["core_share"] = benchmark::Counter (blockSize / sampleRate, perIteration);
}

BENCHMARK (instancesInOneProcess)->ArgName ("instances")->Arg (1)->Arg (64)->MinTime (2.0)->Repetitions (3);
} // namespace
