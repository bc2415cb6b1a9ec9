#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

// Every heap allocation of this test program passes through these replacements (the C++ allocation
// operators end in malloc too). They count the calls made on a thread that is being watched.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
thread_local bool watchingThisThread = false;
thread_local long allocationsOnThisThread = 0;

void noteAllocation() noexcept
{
    if (watchingThisThread)
        ++allocationsOnThisThread;
}

struct AllocationWatch
{
    AllocationWatch() { allocationsOnThisThread = 0; watchingThisThread = true; }
    ~AllocationWatch() { watchingThisThread = false; }
    long count() const { return allocationsOnThisThread; }
};
} // namespace

extern "C"
{
void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t count, size_t size) { noteAllocation(); return __libc_calloc (count, size); }
void* realloc (void* pointer, size_t size) { noteAllocation(); return __libc_realloc (pointer, size); }
void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
}

namespace
{
TEST (RealtimeSafety, TheAllocationCounterSeesAllocations)
{
    AllocationWatch watch;
    auto vector = std::make_unique<std::vector<float>> (1000);
    juce::HeapBlock<float> block (100);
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
        processor.prepareToPlay (rate, 1024);

        long allocations = 0;
        for (int block = 0; block < 400; ++block)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (unit (rng));
            if (block % 5 == 0)
                processor.parameters.getParameter ("power")->setValueNotifyingHost (1.0f);

            const int samples = 1 + (int) (unit (rng) * 1023.0f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample (c, i, unit (rng) * 2.0f - 1.0f);

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, samples);
            AllocationWatch watch;
            processor.processBlock (view, midi);
            allocations += watch.count();
        }

        EXPECT_EQ (allocations, 0) << "at " << rate << " Hz";
    }
}
} // namespace
