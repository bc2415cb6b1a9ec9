/*
 * Checks that processBlock allocates no heap memory, using AllocationWatch, which counts
 * allocations made while it exists. The first test shows that the counter does see ordinary
 * allocations, without which a zero count in the second test would prove nothing. The second runs
 * 400 blocks at each of two rates, moving every parameter and changing the block length before
 * each block.
 */
#include "Processor/PluginProcessor.h"
#include "Support/AllocationCounting/AllocationWatch.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Where the allocations go, so that the compiler cannot leave them out.
void* volatile lastAllocation = nullptr;

// Three allocations are made: the vector object, its data and the HeapBlock; the check allows
// more, since other allocations may be counted too.
TEST (RealtimeSafety, TheAllocationCounterSeesAllocations)
{
    AllocationWatch watch;
    auto vector = std::make_unique<std::vector<float>> (1000);
    lastAllocation = vector.get();
    lastAllocation = vector->data();
    juce::HeapBlock<float> block (100);
    lastAllocation = block.get();
    EXPECT_GE (watch.count(), 3);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingWhileEveryParameterMoves)
{
    ParlottaAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (double rate : { 44100.0, 96000.0 })
    {
        // Preparing happens outside any watch, so allocations in prepareToPlay are allowed.
        processor.prepareToPlay (rate, 1024);

        long allocations = 0;
        for (int block = 0; block < 400; ++block)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (unit (rng));
            // Power gets a random value like every other parameter; every fifth block forces it
            // on, so the full chain runs on at least those blocks.
            if (block % 5 == 0)
                processor.parameters.getParameter ("power")->setValueNotifyingHost (1.0f);

            // A random length from 1 upward, for example a unit value of 0.5 gives 1 + 511 = 512
            // samples, so blocks both shorter and longer than usual are processed.
            const int samples = 1 + (int) (unit (rng) * 1023.0f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample (c, i, unit (rng) * 2.0f - 1.0f);

            // The view reuses the buffer's channel pointers with the shorter length; it is built
            // before the watch starts, so creating it is not counted.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, samples);
            AllocationWatch watch;
            processor.processBlock (view, midi);
            allocations += watch.count();
        }

        EXPECT_EQ (allocations, 0) << "at " << rate << " Hz";
    }
}
} // namespace
