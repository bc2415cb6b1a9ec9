// Cases that reach the framework's VST3 wrapper before or around the plug-in's own code: a damaged wrapper
// block at the end of a saved state, and blocks longer than the host announced.
#include "RawPluginTestSupport.h"

#include <cstdint>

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
    processed (*source, noiseBlock (64, 1), { { source->parameterNumber ("decay"), 0.75 }, { source->parameterNumber ("mix"), 0.9 } });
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
} // namespace
