// The built bundle driven through its bare VST3 interfaces the way careless or hostile hosts drive plug-ins:
// wrong call order, nonsense rates and values, many instances, state traffic from other threads. Nothing may
// crash, the output must stay finite and bounded, and a saved state must come back exactly.
#include "RawPluginTestSupport.h"
#include "StateBlob.h"

#include <atomic>
#include <limits>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
using Change = RawVst3Plugin::ParameterChange;

// Values no host should send, used below as parameter values, sample rates and automation.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The reverb's output stays far below this for any input within full scale, whatever the settings.
constexpr float outputBound = 64.0f;

TEST (HostAbuse, ProcessingBeforeActivationPassesTheAudioThrough)
{
    // Until setupProcessing and setActive have both been called, the plug-in is expected to hand
    // the input back unchanged; only once it is active does the reverb alter the audio.
    const auto input = noiseBlock (256, 1);

    RawVst3Plugin created (rawModule());
    EXPECT_EQ (processed (created, input), input) << "right after creation";

    RawVst3Plugin setUp (rawModule());
    ASSERT_TRUE (setUp.setupProcessing (testSampleRate, testBlockSize));
    EXPECT_EQ (processed (setUp, input), input) << "set up but not active";

    ASSERT_TRUE (setUp.setActive (true));
    EXPECT_NE (processed (setUp, input), input) << "active: the reverb runs";
}

TEST (HostAbuse, NonFiniteParameterValuesNeverReachTheOutput)
{
    for (const auto& id : allParameterIds())
    {
        for (double poison : { nan, infinity, -infinity })
        {
            // Each parameter and each poison value gets a fresh plug-in, so one case cannot leave
            // state behind for the next.
            SCOPED_TRACE (id + " = " + std::to_string (poison));
            auto plugin = runningPlugin();
            const auto number = plugin->parameterNumber (id);

            // Over eight blocks the poison arrives by automation in block 1 and through the
            // controller in block 3, and a normal 0.5 follows in block 6. Every block's output
            // must be finite and under the bound, including the blocks after recovery.
            for (unsigned block = 0; block < 8; ++block)
            {
                std::vector<Change> changes;
                if (block == 1)
                    changes.push_back ({ number, poison });
                if (block == 3)
                    plugin->setControllerValue (id, poison);
                if (block == 6)
                    changes.push_back ({ number, 0.5 });

                const auto output = processed (*plugin, noiseBlock (testBlockSize, block), changes);
                ASSERT_TRUE (output.isFinite()) << "block " << block;
                ASSERT_LT (output.peak(), outputBound) << "block " << block;
            }
        }
    }
}

// Supported: 8 kHz to 768 kHz. Outside, the audio passes untouched and nothing large is allocated (the tank
// would take 36 bytes per sample of the rate).
TEST (HostAbuse, UnsupportedSampleRatesPassTheAudioThrough)
{
    const auto input = noiseBlock (testBlockSize, 2);

    for (double rate : { 0.0, 1.0, 10.0, 7999.0, 768001.0, 1.0e9, 1.0e12, -48000.0, nan, infinity })
    {
        SCOPED_TRACE (rate);
        RawVst3Plugin plugin (rawModule());
#if defined(__GLIBC__)
        // glibc heap use before setup: bytes in use in the arena plus bytes in mmapped blocks.
        const auto before = mallinfo2();
#endif
        // Return values are ignored because these calls may refuse the rate; the plug-in must
        // still pass the audio through.
        plugin.setupProcessing (rate, testBlockSize);
        plugin.setActive (true);
        plugin.setProcessing (true);
#if defined(__GLIBC__)
        const auto after = mallinfo2();
        // At most 8 MB may be added. The nearest refused rate, 768001 Hz, would need about 27.6 MB
        // of tank at 36 bytes per sample.
        EXPECT_LT (after.uordblks + after.hblkhd, before.uordblks + before.hblkhd + 8 * 1024 * 1024);
#endif
        EXPECT_EQ (processed (plugin, input), input);
        // Called only to show that this query does not crash after an unsupported rate.
        plugin.tailSamples();
    }

    // Both ends of the supported range are included: at these rates the reverb alters the audio.
    for (double rate : { 8000.0, 768000.0 })
    {
        auto plugin = runningPlugin (rate);
        EXPECT_NE (processed (*plugin, input), input) << rate;
    }
}

TEST (HostAbuse, StoppingProcessingClearsTheTail)
{
    auto plugin = runningPlugin();
    // Full-scale noise with decay at its maximum, followed by ten more blocks, fills the tank.
    processed (*plugin, noiseBlock (testBlockSize, 3, 1.0f), { { plugin->parameterNumber ("decay"), 1.0 } });
    for (unsigned block = 0; block < 10; ++block)
        processed (*plugin, noiseBlock (testBlockSize, 4 + block, 1.0f));

    // Turning processing off and on again must empty the tank, so a silent block afterwards comes
    // out exactly zero, not merely small.
    ASSERT_TRUE (plugin->setProcessing (false));
    ASSERT_TRUE (plugin->setProcessing (true));

    const auto afterReset = processed (*plugin, StereoBuffer (testBlockSize));
    EXPECT_EQ (afterReset.peak(), 0.0f);
}

TEST (HostAbuse, SixteenInstancesCreatedProcessingAndDestroyedInAnyOrder)
{
    // A fixed seed, so the order of creations, calls and destructions repeats from run to run.
    std::mt19937 random (16);
    std::vector<std::unique_ptr<RawVst3Plugin>> plugins;

    for (int round = 0; round < 3; ++round)
    {
        while (plugins.size() < 16)
        {
            plugins.push_back (std::make_unique<RawVst3Plugin> (rawModule()));
            // One instance in four skips setup and, independently, one in four skips activation,
            // so processing meets instances at every stage of readiness.
            if (random() % 4 != 0)
                plugins.back()->setupProcessing (random() % 2 ? 44100.0 : 96000.0, 1024);
            if (random() % 4 != 0)
                plugins.back()->setActive (true);
        }

        for (int block = 0; block < 20; ++block)
        {
            auto& plugin = *plugins[random() % plugins.size()];
            // Block lengths from 1 to 1024 at random, on a randomly chosen instance.
            const auto output = processed (plugin, noiseBlock (1 + (int) (random() % 1024), (unsigned) block));
            ASSERT_TRUE (output.isFinite());
        }

        std::shuffle (plugins.begin(), plugins.end(), random);
        // The instances are shuffled and cut to between 0 and 7, destroying the rest in random
        // order; the next round refills to 16.
        plugins.resize (random() % 8);
    }
}

// Rates changed without deactivating, block lengths from 0 to the maximum changing every call, in place and
// not, with every parameter and the bypass automated every block with any value a host might send.
TEST (HostAbuse, AnyRateBlockLengthAndAutomationKeepTheOutputFiniteAndBounded)
{
    constexpr int maxBlock = 8192;
    std::mt19937 random (8);
    // Set up once at 48 kHz with 8192-sample blocks; later rates are applied without deactivating
    // first.
    auto plugin = runningPlugin (48000.0, maxBlock);

    std::vector<std::uint32_t> numbers;
    for (const auto& id : allParameterIds())
        numbers.push_back (plugin->parameterNumber (id));
    // The bypass is automated along with every parameter.
    numbers.push_back (plugin->parameterNumber ("bypass"));

    // One value in four comes from this list, which holds NaN, both infinities, values outside 0
    // to 1, and 1e300; the rest are uniform in 0 to 1.
    const double oddValues[] = { nan, infinity, -infinity, -0.5, 1.5, 0.0, 1.0, 1.0e300 };
    std::uniform_real_distribution<double> anyValue (0.0, 1.0);

    // The list climbs to 768 kHz and ends back at 44.1 kHz, so a large step down is covered as
    // well.
    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (plugin->setupProcessing (rate, maxBlock));
        ASSERT_TRUE (plugin->setActive (true));

        for (int block = 0; block < 24; ++block)
        {
            std::vector<Change> changes;
            for (auto number : numbers)
                changes.push_back (
                    { number, random() % 4 == 0 ? oddValues[random() % std::size (oddValues)] : anyValue (random) });

            // Every eighth block, block 0 included, is empty; the others are 1 to 8192 samples
            // long.
            const int length = block % 8 == 0 ? 0 : 1 + (int) (random() % maxBlock);
            auto audio = noiseBlock (length, (unsigned) block, 1.0f);

            // Even blocks are processed in place, with the same channels passed as input and
            // output; odd blocks go through processed.
            if (block % 2 == 0)
            {
                ASSERT_TRUE (
                    plugin->process (audio.channels(), audio.channels(), length, changes.data(), (int) changes.size()));
            }
            else
            {
                audio = processed (*plugin, audio, changes);
            }

            ASSERT_TRUE (audio.isFinite()) << "block " << block << ", " << length << " samples";
            ASSERT_LT (audio.peak(), outputBound) << "block " << block;
        }
    }
}

TEST (HostAbuse, InputBurstsOfNonFiniteHugeAndSubnormalSamplesLeaveTheNextBlockFinite)
{
    // denorm_min is the smallest subnormal float, tested alongside the non-finite and huge values.
    const float bursts[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f,
                             std::numeric_limits<float>::denorm_min() };

    for (float burst : bursts)
    {
        SCOPED_TRACE (burst);
        auto plugin = runningPlugin();
        auto input = noiseBlock (testBlockSize, 5);
        // Samples 100 to 139 on the left and 120 to 124 on the right are overwritten, so the burst
        // lands mid-block and differs between the channels.
        std::fill (input.left.begin() + 100, input.left.begin() + 140, burst);
        std::fill (input.right.begin() + 120, input.right.begin() + 125, burst);
        processed (*plugin, input);

        // The four blocks after the burst must be clean, which shows the bad samples do not stay
        // in the tank.
        for (unsigned block = 0; block < 4; ++block)
        {
            const auto after = processed (*plugin, noiseBlock (testBlockSize, 6 + block));
            ASSERT_TRUE (after.isFinite()) << "block " << block;
            ASSERT_LT (after.peak(), outputBound) << "block " << block;
        }
    }
}

// A valid state read back after a restore is the state that was restored, byte for byte, wrapper block and all.
TEST (HostAbuse, ARestoredStateReadsBackByteForByte)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<double> anyValue (0.0, 1.0);

    for (int round = 0; round < 5; ++round)
    {
        // In each of five rounds every parameter gets a random value, and the bypass is on in even
        // rounds and off in odd ones; one processed block applies the changes.
        auto source = runningPlugin();
        std::vector<Change> changes;
        for (const auto& id : allParameterIds())
            changes.push_back ({ source->parameterNumber (id), anyValue (random) });
        changes.push_back ({ source->parameterNumber ("bypass"), round % 2 == 0 ? 1.0 : 0.0 });
        processed (*source, noiseBlock (64, 1), changes);

        const auto saved = source->componentState();
        auto destination = runningPlugin();
        ASSERT_TRUE (destination->setComponentState (saved));
        // The states are compared as raw bytes, so any reordering, rounding or dropped field in
        // the save after a restore fails.
        EXPECT_EQ (destination->componentState(), saved) << "round " << round;
    }
}

TEST (HostAbuse, StateSavedAndRestoredOnAnotherThreadWhileAudioRuns)
{
    auto plugin = runningPlugin();
    const auto initial = plugin->componentState();
    std::atomic<bool> stop { false }, allFinite { true };

    // Audio runs on its own thread until stop is set, and any non-finite block clears allFinite.
    std::thread audio (
        [&]
        {
            for (unsigned block = 0; ! stop; ++block)
                if (! processed (*plugin, noiseBlock (testBlockSize, block)).isFinite())
                    allFinite = false;
        });

    // A second instance supplies a state that differs from the first one's: decay 0.9 and mix 0.1.
    auto other = runningPlugin();
    processed (*other, noiseBlock (64, 2),
               { { other->parameterNumber ("decay"), 0.9 }, { other->parameterNumber ("mix"), 0.1 } });
    const auto changed = other->componentState();

    // 200 restores alternate between the two states, each followed by a save on this thread. i =
    // 199 is odd, so the last restore is initial, which the final comparison expects.
    for (int i = 0; i < 200; ++i)
    {
        plugin->setComponentState (i % 2 == 0 ? changed : initial);
        plugin->componentState();
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (allFinite);
    EXPECT_EQ (plugin->componentState(), initial);
}

// A state padded with 50 MB of elements this version does not know restores its parameters, and what is
// saved afterwards is small again.
TEST (HostAbuse, AHugeStateIsRestoredWithoutItsUnknownContent)
{
    auto source = runningPlugin();
    processed (*source, noiseBlock (64, 3), { { source->parameterNumber ("mix"), 0.8 } });
    const auto saved = source->componentState();
    const auto xml = pluginStateXml (saved);
    ASSERT_TRUE (xml.has_value());

    std::string padding;
    // Each element is about 40 bytes, so the loop adds on the order of a million of them before
    // the padding reaches 50 MB.
    for (int i = 0; padding.size() < 50'000'000; ++i)
        padding += "<PARAM id=\"unknown" + std::to_string (i) + "\" value=\"1\"/>";

    auto paddedXml = *xml;
    // The padding goes just before the closing root tag, so the XML stays well formed.
    paddedXml.insert (paddedXml.rfind ("</Parlotta>"), padding);
    // The wrapper is rebuilt by hand: four marker bytes, the XML length as a 32-bit little-endian
    // number, the XML itself, then a terminating zero byte.
    std::vector<std::uint8_t> padded { 'V', 'C', '2', '!' };
    for (int shift = 0; shift < 32; shift += 8)
        padded.push_back ((std::uint8_t) (paddedXml.size() >> shift));
    padded.insert (padded.end(), paddedXml.begin(), paddedXml.end());
    padded.push_back (0);

    auto destination = runningPlugin();
    ASSERT_TRUE (destination->setComponentState (padded));
    // mix comes back as 0.8, a normalised controller value.
    EXPECT_NEAR (destination->controllerValue ("mix"), 0.8, 1.0e-6);
    // The unknown elements are not kept: a new save stays within 64 bytes of the original.
    EXPECT_LT (destination->componentState().size(), saved.size() + 64);
}
} // namespace
