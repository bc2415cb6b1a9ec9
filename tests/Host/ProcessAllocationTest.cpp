// Counts the heap allocations made on the audio thread by the built bundle's process calls, through the bare
// VST3 interface and the framework's wrapper as a host calls them. Built only where glibc's allocator can be
// replaced (not under the sanitizers, which replace it themselves, nor on Windows).
#include "RawPluginTestSupport.h"
#include "Support/AllocationCounting/AllocationWatch.h"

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
