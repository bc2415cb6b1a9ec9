// Counts the heap allocations made on the audio thread by the built bundle's process calls, through the bare
// VST3 interface and the framework's wrapper as a host calls them. Built only where glibc's allocator can be
// replaced (not under the sanitizers, which replace it themselves, nor on Windows).
#include "RawPluginTestSupport.h"

#include <cerrno>
#include <cstdlib>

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

// The module's allocations resolve to these definitions too: the program's symbols come first.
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
TEST (ProcessAllocation, TheCounterSeesTheModulesAllocations)
{
    AllocationWatch watch;
    RawVst3Plugin plugin (rawModule());
    EXPECT_GT (watch.count(), 0);
}

TEST (ProcessAllocation, AThousandProcessCallsWithAutomationAllocateNothing)
{
    auto plugin = runningPlugin();
    auto audio = noiseBlock (testBlockSize, 1);
    StereoBuffer output (testBlockSize);

    std::vector<RawVst3Plugin::ParameterChange> changes;
    for (const auto& id : allParameterIds())
        changes.push_back ({ plugin->parameterNumber (id), 0.5 });

    // The first calls may set up what the framework keeps for the audio thread.
    for (int i = 0; i < 10; ++i)
        plugin->process (audio.channels(), output.channels(), testBlockSize);

    AllocationWatch watch;
    for (int i = 0; i < 1000; ++i)
    {
        for (auto& change : changes)
            change.normalisedValue = (double) ((i + (int) change.parameter) % 100) / 100.0;
        plugin->process (audio.channels(), output.channels(), testBlockSize, changes.data(), (int) changes.size());
    }

    EXPECT_EQ (watch.count(), 0);
}
} // namespace
