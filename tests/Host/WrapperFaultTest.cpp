// Cases that reach the framework's VST3 wrapper before or around the plug-in's own code: a damaged wrapper
// block at the end of a saved state, blocks longer than the host announced, blocks no host should send, and
// preparation on one thread while another processes.
#include "RawPluginTestSupport.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

namespace
{
constexpr const char* wrapperBlockMarker = "JUCEPrivateData";

// The component state ends with the wrapper's block: its data, its size as a little-endian 64-bit number,
// then the marker. Returns the state with that size field replaced.
std::vector<std::uint8_t> withTrailerSize (std::vector<std::uint8_t> state, std::uint64_t size)
{
    const auto sizeField = state.size() - std::strlen (wrapperBlockMarker) - sizeof (std::uint64_t);
    for (size_t i = 0; i < sizeof (std::uint64_t); ++i)
        state[sizeField + i] = (std::uint8_t) (size >> (8 * i));
    return state;
}

std::uint64_t trailerSize (const std::vector<std::uint8_t>& state)
{
    const auto sizeField = state.size() - std::strlen (wrapperBlockMarker) - sizeof (std::uint64_t);
    std::uint64_t size = 0;
    for (size_t i = 0; i < sizeof (std::uint64_t); ++i)
        size |= (std::uint64_t) state[sizeField + i] << (8 * i);
    return size;
}

TEST (WrapperFaults, AStateWithADamagedWrapperBlockSizeStillRestoresTheParameters)
{
    auto source = runningPlugin();
    processed (*source, noiseBlock (64, 1),
               { { source->parameterNumber ("decay"), 0.75 }, { source->parameterNumber ("mix"), 0.9 } });
    const auto saved = source->componentState();
    const auto size = trailerSize (saved);
    ASSERT_GT (size, 0u);
    ASSERT_LT (size, saved.size());

    const struct
    {
        const char* name;
        std::uint64_t size;
    } cases[] = {
        { "one too small", size - 1 },
        { "one too large", size + 1 },
        { "larger, within the data", size + 40 },
        { "zero", 0 },
        { "the whole state", saved.size() },
        { "just past the state", saved.size() - std::strlen (wrapperBlockMarker) - 7 },
        { "477", 477 },
        { "0x7fffffff", 0x7fffffff },
        { "negative", (std::uint64_t) -1 },
        { "most negative", 0x8000000000000000ull },
        { "huge", 0x0000ffffffffffffull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto destination = runningPlugin();
        destination->setComponentState (withTrailerSize (saved, c.size));
        EXPECT_NEAR (destination->controllerValue ("decay"), 0.75, 1.0e-3);
        EXPECT_NEAR (destination->controllerValue ("mix"), 0.9, 1.0e-3);
        EXPECT_TRUE (processed (*destination, noiseBlock (testBlockSize, 2)).isFinite());
    }
}

// A host that prepared for 512 samples and then sends 4096 gets the same output as if it had sent the same
// audio in blocks of 512.
TEST (WrapperFaults, ABlockLongerThanAnnouncedIsProcessedInPieces)
{
    constexpr int announced = 512, sent = 4096;
    const auto input = noiseBlock (sent, 3);

    auto longBlocks = runningPlugin (testSampleRate, announced);
    auto announcedBlocks = runningPlugin (testSampleRate, announced);

    const auto output = processed (*longBlocks, input);
    ASSERT_TRUE (output.isFinite());

    for (int start = 0; start < sent; start += announced)
    {
        StereoBuffer piece (announced), expected (announced);
        std::copy_n (input.left.begin() + start, announced, piece.left.begin());
        std::copy_n (input.right.begin() + start, announced, piece.right.begin());
        std::copy_n (output.left.begin() + start, announced, expected.left.begin());
        std::copy_n (output.right.begin() + start, announced, expected.right.begin());
        EXPECT_EQ (processed (*announcedBlocks, piece), expected) << "piece at " << start;
    }

    auto inPlace = input;
    auto inPlaceBlocks = runningPlugin (testSampleRate, announced);
    ASSERT_TRUE (inPlaceBlocks->process (inPlace.channels(), inPlace.channels(), sent));
    EXPECT_EQ (inPlace, output) << "in place";
}

// Blocks that no host should send: the plug-in refuses each, crashes on none, and processes the next good block as
// before.
TEST (WrapperFaults, BlocksNoHostShouldSendAreRefused)
{
    auto plugin = runningPlugin();
    auto input = noiseBlock (testBlockSize, 4);
    StereoBuffer output (testBlockSize);

    const struct
    {
        const char* what;
        float* const* inputs;
        float* const* outputs;
        int numSamples;
    } cases[] = {
        { "a negative length", input.channels(), output.channels(), -1 },
        { "the most negative length", input.channels(), output.channels(), std::numeric_limits<int>::min() },
        { "outputs without their channel pointers", input.channels(), nullptr, testBlockSize },
        { "outputs without their channel pointers, a long block", input.channels(), nullptr, 4 * testBlockSize },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (plugin->process (c.inputs, c.outputs, c.numSamples)) << c.what;

    EXPECT_TRUE (processed (*plugin, noiseBlock (testBlockSize, 5)).isFinite());
}

// A host that deactivates, prepares anew and activates on one thread while another thread processes: every block
// comes out finite, and nothing crashes.
TEST (WrapperFaults, PreparationOnAnotherThreadWhileProcessing)
{
    auto plugin = runningPlugin();
    std::atomic<bool> done { false };

    std::thread host (
        [&]
        {
            // Rates and block sizes far apart, so that each preparation reallocates the delay lines and buffers.
            for (int i = 0; i < 1000; ++i)
            {
                plugin->setActive (false);
                plugin->setupProcessing (i % 2 == 0 ? 192000.0 : 44100.0, i % 2 == 0 ? 8192 : 32);
                plugin->setActive (true);
            }

            done = true;
        });

    for (unsigned seed = 0; ! done; ++seed)
    {
        auto block = noiseBlock (testBlockSize, seed);
        plugin->process (block.channels(), block.channels(), testBlockSize);
        ASSERT_TRUE (block.isFinite()) << "block " << seed;
    }

    host.join();
}
} // namespace
