/*
 * Renders half a second of noise through the hosted plug-in in blocks of the host's size, once for
 * each power and bypass setting. Every run must come out the same length and finite. With the
 * power off or bypassed, the output must match the input exactly. While running, it must differ
 * from the input but stay within 12 dB RMS of it on each channel.
 */
#include "HostTestSupport.h"
#include "RenderAnalysis.h"
#include "TestSignals.h"

#include <algorithm>
#include <cmath>

namespace
{
// The audio is taken by value, so the in-place processing changes only the copy that is returned.
// For example, 24000 frames in blocks of 512 give 46 full blocks and a last block of 448.
AudioData renderThrough (HostedPlugin& plugin, AudioData audio)
{
    const auto numFrames = audio.numFrames();
    const auto blockSize = static_cast<std::size_t> (plugin.blockSize());

    for (std::size_t start = 0; start < numFrames; start += blockSize)
    {
        const auto length = std::min (blockSize, numFrames - start);
        // Only channels 0 and 1 are processed, so the audio must have at least two channels.
        plugin.process (audio.channels[0].data() + start, audio.channels[1].data() + start, static_cast<int> (length));
    }

    return audio;
}

// Its tests change parameters; each case sets all it depends on.
using HostedRenderTest = LoadedPluginTest;
} // namespace

TEST_F (HostedRenderTest, PassesAudioAndLeavesItUntouchedWhenOffOrBypassed)
{
    struct Case
    {
        const char* name;
        const char* power;
        const char* bypass;
        bool passesUntouched;
    };

    const Case cases[] = {
        { "running", "On", "Off", false },
        { "power off", "Off", "Off", true },
        { "bypassed", "On", "On", true },
    };

    // Half a second and a partial last block.
    const auto input = makeTestSignal (TestSignal::noise, testSampleRate, 0.5);
    const auto inputLevels = measureLevels (input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plugin->setParameterText ("power", c.power);
        plugin->setParameterText (HostedPlugin::bypassId, c.bypass);
        // Resetting clears the reverb's state left by the previous case, so each case starts
        // without a tail.
        plugin->reset();

        const auto output = renderThrough (*plugin, input);

        ASSERT_EQ (output.numFrames(), input.numFrames());
        EXPECT_EQ (countNonFiniteSamples (output), 0u);

        if (c.passesUntouched)
        {
            // Exact equality: the untouched cases allow no rounding difference at all.
            EXPECT_EQ (output.channels, input.channels);
            continue;
        }

        // Whatever the reverb does, the running plug-in adds it to the input and stays within 12 dB of it.
        EXPECT_NE (output.channels, input.channels);
        const auto levels = measureLevels (output);

        for (std::size_t channel = 0; channel < levels.size(); ++channel)
            EXPECT_NEAR (levels[channel].rmsDb, inputLevels[channel].rmsDb, 12.0) << "channel " << channel;
    }
}
