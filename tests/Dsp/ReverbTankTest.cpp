#include "Dsp/ReverbTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Output
{
    std::vector<float> left, right;
};

Output run (ReverbTank& tank, const std::vector<float>& input)
{
    Output output { std::vector<float> (input.size()), std::vector<float> (input.size()) };
    tank.process ((int) input.size(), [&input] (int i) { return input[(size_t) i]; },
                  [&output] (int i, float left, float right)
                  {
                      output.left[(size_t) i] = left;
                      output.right[(size_t) i] = right;
                  });
    return output;
}

std::vector<float> impulse (size_t length)
{
    std::vector<float> signal (length, 0.0f);
    signal[0] = 1.0f;
    return signal;
}

ReverbTank preparedTank (double sampleRate)
{
    ReverbTank tank;
    tank.prepare (sampleRate);
    return tank;
}

TEST (ReverbTank, PrepareSizesAndTunesEveryElement)
{
    const struct
    {
        double sampleRate;
        int preDelaySize, elementSize;
        int diffusers[4];
        int allPassLeft, delayLeft, allPassRight, delayRight;
    } cases[] = {
        { 44100.0, 4418, 4410, { 198, 145, 255, 119 }, 224, 1499, 185, 1896 },
        { 48000.0, 4808, 4800, { 216, 158, 278, 129 }, 244, 1632, 201, 2064 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const auto tank = preparedTank (c.sampleRate);

        EXPECT_EQ (tank.preDelay.size(), c.preDelaySize);
        EXPECT_EQ (tank.preDelay.delaySamples, 1);
        const DelayLine* diffusers[] = { &tank.diffuser1, &tank.diffuser2, &tank.diffuser3, &tank.diffuser4 };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (diffusers[i]->size(), c.elementSize);
            EXPECT_EQ (diffusers[i]->delaySamples, c.diffusers[i]) << "diffuser " << i + 1;
        }
        for (const DelayLine* loopLine :
             { &tank.loopAllPassLeft, &tank.loopDelayLeft, &tank.loopAllPassRight, &tank.loopDelayRight })
            EXPECT_EQ (loopLine->size(), c.elementSize);
        EXPECT_EQ (tank.loopAllPassLeft.delaySamples, c.allPassLeft);
        EXPECT_EQ (tank.loopDelayLeft.delaySamples, c.delayLeft);
        EXPECT_EQ (tank.loopAllPassRight.delaySamples, c.allPassRight);
        EXPECT_EQ (tank.loopDelayRight.delaySamples, c.delayRight);
        EXPECT_FLOAT_EQ (tank.spread, 1.0f);
    }
}

TEST (ReverbTank, EveryDelayFitsItsTimeAndBufferAtAnyRate)
{
    for (double sampleRate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        const auto tank = preparedTank (sampleRate);
        const int elementSize = static_cast<int> (0.1 * sampleRate);
        EXPECT_EQ (tank.preDelay.size(), elementSize + 8);

        const struct
        {
            const DelayLine& line;
            double milliseconds;
        } elements[] = {
            { tank.diffuser1, 4.5 },        { tank.diffuser2, 3.3 },       { tank.diffuser3, 5.8 },
            { tank.diffuser4, 2.7 },        { tank.loopAllPassLeft, 5.1 }, { tank.loopDelayLeft, 34.0 },
            { tank.loopAllPassRight, 4.2 }, { tank.loopDelayRight, 43.0 },
        };
        for (const auto& element : elements)
        {
            EXPECT_EQ (element.line.size(), elementSize);
            EXPECT_NEAR (element.line.delaySamples, element.milliseconds * 0.001 * sampleRate, 1.0)
                << element.milliseconds << " ms";
        }
    }
}

TEST (ReverbTank, PreparingAtALowerRateKeepsThePreDelayInsideItsBuffer)
{
    auto tank = preparedTank (96000.0);
    tank.preDelay.delaySamples = tank.preDelay.size();

    tank.prepare (22050.0);
    EXPECT_EQ (tank.preDelay.delaySamples, tank.preDelay.size());

    const auto output = run (tank, impulse (3000)); // reads stay inside the new, smaller buffer
    EXPECT_EQ (output.left[2212], 0.0f);
    EXPECT_NE (output.left[2213], 0.0f);
}

TEST (ReverbTank, SilenceStaysExactlySilent)
{
    auto tank = preparedTank (48000.0);
    const auto output = run (tank, std::vector<float> (48000, 0.0f));

    for (size_t i = 0; i < output.left.size(); ++i)
    {
        ASSERT_EQ (output.left[i], 0.0f) << "at sample " << i;
        ASSERT_EQ (output.right[i], 0.0f) << "at sample " << i;
    }
}

// Only the direct path through the diffusers is heard at first: each diffuser passes -0.6 times its input
// at once, so the impulse arrives after the one-sample pre-delay as 0.35 * 0.6^4.
TEST (ReverbTank, ImpulseArrivesAfterThePreDelayThroughTheDiffusers)
{
    auto tank = preparedTank (48000.0);
    const auto output = run (tank, impulse (4));

    EXPECT_EQ (output.left[0], 0.0f);
    EXPECT_EQ (output.right[0], 0.0f);
    EXPECT_NEAR (output.left[1], 0.04536f, 1e-6f);
    EXPECT_NEAR (output.right[1], 0.04536f, 1e-6f);
}

// Both outputs share the diffused signal; they part only once the shorter loop delay has passed.
TEST (ReverbTank, LeftAndRightPartWhenTheShorterLoopReturns)
{
    const struct
    {
        float spread;
        size_t firstDifference;
    } cases[] = {
        { 0.0f, 1 + 1392 }, // right loop 29 ms, shorter than the left's 34 ms
        { 1.0f, 1 + 1632 }, // right loop 43 ms, the left is shorter
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spread);
        auto tank = preparedTank (48000.0);
        tank.setSpread (c.spread);
        const auto output = run (tank, impulse (4000));

        size_t firstDifference = 0;
        while (firstDifference < output.left.size() && output.left[firstDifference] == output.right[firstDifference])
            ++firstDifference;
        EXPECT_EQ (firstDifference, c.firstDifference);
    }
}

// A constant input settles, after the 80 Hz one-pole and the loops, at the low band's gain times what it
// gives with the cut off.
TEST (ReverbTank, LowCutScalesTheLowBand)
{
    const auto settledLevel = [] (float lowCutGain)
    {
        auto tank = preparedTank (48000.0);
        tank.decaySeconds = 0.5f;
        tank.lowCutGain = lowCutGain;
        return run (tank, std::vector<float> (48000, 1.0f)).left.back();
    };

    const float uncut = settledLevel (0.0f);
    ASSERT_GT (uncut, 1.0f);

    for (float lowBandGain : { 0.630957365f, 0.316227764f, 0.158489317f }) // -4, -10, -16 dB
        EXPECT_NEAR (settledLevel (lowBandGain - 1.0f) / uncut, lowBandGain, 1e-4f) << lowBandGain;
}

// The rate alternates between cases: a re-prepared tank must not keep the previous rate's coefficient.
TEST (ReverbTank, DampingCutOffFollowsTheTailWithinTheToneLimit)
{
    const struct
    {
        double sampleRate;
        float tone, envelope, cutOff;
    } cases[] = {
        { 48000.0, 0.0f, 0.0f, 400.0f }, // silent tail: darkest
        { 96000.0, 1.0f, 0.0f, 400.0f },
        { 48000.0, 1.0f, 0.25f, 9000.0f }, // loud tail: the tone's limit
        { 96000.0, 1.0f, 0.25f, 9000.0f },
        { 48000.0, 0.0f, 0.25f, 500.0f },
        { 96000.0, 0.5f, 0.002f, 0.002f * 0.998f * 40.0f * 4750.0f + 200.0f }, // in between: follows the envelope
    };

    ReverbTank tank;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, tone " << c.tone << ", envelope " << c.envelope);
        tank.prepare (c.sampleRate);
        tank.tone = c.tone;
        tank.envelope = c.envelope;
        run (tank, { 0.0f }); // silent loops: the envelope falls by 0.2 %

        const double expected = 1.0 - std::exp (-2.0 * pi * c.cutOff / c.sampleRate);
        EXPECT_NEAR (tank.dampCoeff, expected, expected * 2e-4);
    }
}

TEST (ReverbTank, LoopGainFollowsTheDecayTime)
{
    auto tank = preparedTank (48000.0);

    const struct
    {
        float decaySeconds, loopGain;
    } cases[] = { { 0.5f, 0.5875f }, { 8.0f, 0.9673f }, { 0.5f, 0.5875f } };
    for (const auto& c : cases)
    {
        tank.decaySeconds = c.decaySeconds;
        run (tank, { 0.0f });
        EXPECT_NEAR (tank.loopGain, c.loopGain, 5e-5f) << c.decaySeconds << " s";
    }

    tank.setSpread (0.0f); // shorter loops lose less per pass
    run (tank, { 0.0f });
    EXPECT_NEAR (tank.loopGain, std::pow (10.0, 0.0315 * -3.0 / 0.5), 1e-5);
}

TEST (ReverbTank, SpreadIsClampedAndMovesOnlyTheRightLoop)
{
    const struct
    {
        float amount;
        int rightDelay;
        float loopTimeSeconds;
    } cases[] = {
        { -1.0f, 1392, 0.0315f }, { 0.0f, 1392, 0.0315f }, { 0.5f, 1728, 0.035f },
        { 1.0f, 2064, 0.0385f },  { 2.0f, 2064, 0.0385f },
    };

    auto tank = preparedTank (48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        tank.setSpread (c.amount);

        EXPECT_EQ (tank.loopDelayRight.delaySamples, c.rightDelay);
        EXPECT_FLOAT_EQ (tank.loopTimeSeconds, c.loopTimeSeconds);
        EXPECT_EQ (tank.loopDelayLeft.delaySamples, 1632);
        EXPECT_EQ (tank.loopAllPassLeft.delaySamples, 244);
        EXPECT_EQ (tank.loopAllPassRight.delaySamples, 201);
    }
}

// Seconds for the tail to fall by 60 dB, from the slope of its backward-integrated energy between -5 and -35 dB.
double decayTimeOfTail (const Output& output, size_t tailStart, double sampleRate)
{
    std::vector<double> remainingEnergy (output.left.size() + 1, 0.0);
    for (size_t i = output.left.size(); i-- > tailStart;)
        remainingEnergy[i] =
            remainingEnergy[i + 1] + output.left[i] * output.left[i] + output.right[i] * output.right[i];

    const auto timeToFall = [&] (double decibels)
    {
        size_t i = tailStart;
        while (10.0 * std::log10 (remainingEnergy[i] / remainingEnergy[tailStart]) > decibels)
            ++i;
        return static_cast<double> (i - tailStart) / sampleRate;
    };
    return 2.0 * (timeToFall (-35.0) - timeToFall (-5.0));
}

// Every pass from one loop into the other is scaled by the loop gain, which loses 60 dB over the decay time.
// A 100 Hz burst keeps the tone-dependent damping out of most of the measurement: its low-pass never closes
// below 400 Hz, where it takes at most a further 0.25 dB per 38.5 ms pass at 100 Hz (6.5 dB a second). So
// the tail takes between 60 / (60 / decay + 6.5) seconds and the decay time to fall 60 dB; the bounds allow
// 10 % more for the diffusers' ringing and the two loops' unequal lengths.
TEST (ReverbTank, TailFallsSixtyDecibelsOverTheDecayTime)
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t burstLength = 4800;
    std::vector<float> burst (20 * 48000, 0.0f);
    for (size_t i = 0; i < burstLength; ++i)
        burst[i] = static_cast<float> (std::sin (2.0 * pi * 100.0 * static_cast<double> (i) / sampleRate));

    for (float decaySeconds : { 0.5f, 1.0f, 2.5f, 5.0f, 8.0f })
    {
        SCOPED_TRACE (decaySeconds);
        auto tank = preparedTank (sampleRate);
        tank.decaySeconds = decaySeconds;

        const double decayTime = decayTimeOfTail (run (tank, burst), burstLength, sampleRate);
        const double shortest = 60.0 / (60.0 / decaySeconds + 6.5);
        EXPECT_GT (decayTime, 0.9 * shortest);
        EXPECT_LT (decayTime, 1.1 * decaySeconds);
    }
}
} // namespace
