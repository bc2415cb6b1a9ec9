#include "Dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
DelayLine filledLine (int size, int delay)
{
    DelayLine line;
    line.resize (size);
    line.delaySamples = delay;
    for (int i = 0; i < size + 3; ++i)
        line.tick (1.0f + static_cast<float> (i));
    return line;
}

TEST (DelayLine, ResizeLeavesAtLeastOneSilentSampleAndKeepsTheDelay)
{
    const struct { int requested, expected; } cases[] = { { 7, 7 }, { 1, 1 }, { 0, 1 }, { -5, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        auto line = filledLine (10, 3);
        line.resize (c.requested);

        EXPECT_EQ (line.size(), c.expected);
        EXPECT_EQ (line.writeIndex, 0);
        EXPECT_EQ (line.delaySamples, 3);
        for (float sample : line.buffer)
            EXPECT_EQ (sample, 0.0f);
    }
}

TEST (DelayLine, ClearSilencesWithoutResizing)
{
    auto line = filledLine (10, 3);
    line.clear();

    EXPECT_EQ (line.size(), 10);
    EXPECT_EQ (line.writeIndex, 0);
    for (float sample : line.buffer)
        EXPECT_EQ (sample, 0.0f);
}

TEST (DelayLine, TickReturnsTheInputDelaySamplesLaterAcrossWraps)
{
    const struct { int size, delay; } cases[] = { { 8, 1 }, { 8, 5 }, { 8, 8 }, { 1, 1 }, { 4800, 1632 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size << ", delay " << c.delay);
        DelayLine line;
        line.resize (c.size);
        line.delaySamples = c.delay;

        for (int n = 0; n < 3 * c.size + 7; ++n)
        {
            const float expected = n < c.delay ? 0.0f : static_cast<float> (n - c.delay + 1);
            ASSERT_EQ (line.tick (static_cast<float> (n + 1)), expected) << "at sample " << n;
        }
    }
}

// The all-pass's impulse response is -g, then (1 - g^2) g^(k-1) every D samples and zero in between; its
// energy is exactly that of the impulse.
TEST (DelayLine, AllPassHasTheSchroederImpulseResponse)
{
    constexpr int delay = 5;
    constexpr float gain = 0.6f;
    DelayLine line;
    line.resize (16);
    line.delaySamples = delay;

    double energy = 0.0;
    for (int n = 0; n < 600; ++n)
    {
        const float output = line.processAllPass (n == 0 ? 1.0f : 0.0f, gain);
        double expected = 0.0;
        if (n == 0)
            expected = -gain;
        else if (n % delay == 0)
            expected = (1.0 - gain * gain) * std::pow (gain, n / delay - 1);

        ASSERT_NEAR (output, expected, 1e-6) << "at sample " << n;
        energy += static_cast<double> (output) * output;
    }
    EXPECT_NEAR (energy, 1.0, 1e-5);
}

TEST (DelayLine, TimesBecomeWholeSamplesWithinTheCapacity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { float milliseconds, sampleRate; int capacity, expected; } cases[] = {
        { 4.5f, 48000.0f, 4800, 216 },     // 4.5 * 0.001 rounds up in single precision: not 215
        { 4.5f, 44100.0f, 4410, 198 },
        { 34.0f, 48000.0f, 4800, 1632 },
        { 100.0f, 48000.0f, 4808, 4800 },
        { 0.01f, 48000.0f, 4808, 1 },       // under one sample still delays by one
        { 0.0f, 48000.0f, 4808, 1 },
        { -3.0f, 48000.0f, 4808, 1 },
        { 250.0f, 48000.0f, 4808, 4808 },
        { 1.0e30f, 48000.0f, 4808, 4808 },
        { nan, 48000.0f, 4808, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (delayInSamples (c.milliseconds, c.sampleRate, c.capacity), c.expected)
            << c.milliseconds << " ms at " << c.sampleRate << " Hz";
}
} // namespace
