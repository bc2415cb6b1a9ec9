/*
 * Tests the delay line's ring buffer: resize and clear, sample-by-sample tick, the block-wise walk
 * through read and write pointers between wraps, the all-pass's impulse response, and turning
 * milliseconds into a whole-sample delay. Each test sizes its lines through resize and sets the
 * delay by writing delaySamples directly, then drives them with inputs that are never zero, so any
 * zero that comes out can only be the initial silence.
 */
#include "Dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Writes size + 3 samples valued 1, 2, 3 and so on, so every slot holds a nonzero value and the
// write index has wrapped once (to 3 for size 10). Any zero seen afterwards must then come from
// resize or clear.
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
    const struct
    {
        int requested, expected;
    } cases[] = { { 7, 7 }, { 1, 1 }, { 0, 1 }, { -5, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        auto line = filledLine (10, 3);
        // The line starts filled and with its write index at 3, so each of the checks below would
        // fail if resize kept any old state.
        line.resize (c.requested);

        EXPECT_EQ (line.size(), c.expected);
        // resize restarts writing at slot 0, whatever the index was before.
        EXPECT_EQ (line.writeIndex, 0);
        // The delay is left as set, even where it now exceeds the new size, as with a request of 1
        // or less against a delay of 3.
        EXPECT_EQ (line.delaySamples, 3);
        for (float sample : line.buffer)
            EXPECT_EQ (sample, 0.0f);
    }
}

TEST (DelayLine, ClearSilencesWithoutResizing)
{
    auto line = filledLine (10, 3);
    // clear keeps the 10 slots but zeroes them and restarts the write index.
    line.clear();

    EXPECT_EQ (line.size(), 10);
    EXPECT_EQ (line.writeIndex, 0);
    for (float sample : line.buffer)
        EXPECT_EQ (sample, 0.0f);
}

TEST (DelayLine, TickReturnsTheInputDelaySamplesLaterAcrossWraps)
{
    const struct
    {
        int size, delay;
    } cases[] = { { 8, 1 }, { 8, 5 }, { 8, 8 }, { 1, 1 }, { 4800, 1632 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size << ", delay " << c.delay);
        DelayLine line;
        line.resize (c.size);
        line.delaySamples = c.delay;

        // Three laps plus 7 samples, so every line wraps several times.
        for (int n = 0; n < 3 * c.size + 7; ++n)
        {
            // Sample n carries input n + 1, so output equals input from delay samples earlier. For
            // example, with size 8 and delay 5, samples 0 to 4 give the initial zeros and sample 5
            // gives 1. When the delay equals the size, each slot is read before it is overwritten,
            // so the input comes back exactly one lap later.
            const float expected = n < c.delay ? 0.0f : static_cast<float> (n - c.delay + 1);
            ASSERT_EQ (line.tick (static_cast<float> (n + 1)), expected) << "at sample " << n;
        }
    }
}

// Walking lines through their pointers, in runs that stop wherever one of them wraps, gives what tick and
// processAllPass give sample by sample; lines of different sizes and delays share the runs.
TEST (DelayLine, RunsBetweenWrapsGiveWhatTickAndAllPassGive)
{
    const struct
    {
        int plainSize, plainDelay, allPassSize, allPassDelay, blockSize;
    } cases[] = {
        { 8, 1, 5, 2, 3 },
        { 8, 8, 8, 8, 5 },
        { 8, 5, 3, 1, 64 },
        { 1, 1, 1, 1, 4 },
        { 4800, 1632, 4800, 244, 512 },
        { 4808, 4808, 4800, 1, 441 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "sizes " << c.plainSize << ", " << c.allPassSize << ", delays "
                                         << c.plainDelay << ", " << c.allPassDelay << ", blocks of " << c.blockSize);
        // plain and allPass are walked through pointers, while the ByTick twins get the same
        // inputs one sample at a time and serve as the reference.
        DelayLine plain, allPass, plainByTick, allPassByTick;
        for (auto* line : { &plain, &plainByTick })
        {
            line->resize (c.plainSize);
            line->delaySamples = c.plainDelay;
        }
        for (auto* line : { &allPass, &allPassByTick })
        {
            line->resize (c.allPassSize);
            line->delaySamples = c.allPassDelay;
        }

        // At least three laps of the longer line plus two blocks, so both lines wrap repeatedly;
        // the last block may be cut short by total - start.
        const int total = 3 * std::max (c.plainSize, c.allPassSize) + 2 * c.blockSize + 7;
        DelayLine* const lines[] = { &plain, &allPass };
        int runs = 0, processed = 0;
        for (int start = 0; start < total; start += c.blockSize)
        {
            // The callback checks that no run is empty and that none crosses either line's next
            // wrap, which is what makes the plain indexing below valid.
            inRunsWithoutWrap (lines, std::min (c.blockSize, total - start),
                               [&] (int, int length)
                               {
                                   ASSERT_GE (length, 1);
                                   ASSERT_LE (length,
                                              std::min (plain.samplesBeforeWrap(), allPass.samplesBeforeWrap()));
                                   // The pointers are taken once per run and indexed by i. The
                                   // lines themselves are not ticked, so inRunsWithoutWrap must
                                   // advance their write indices, as the checks after the loop
                                   // confirm.
                                   const float* const plainRead = plain.readPointer();
                                   float* const plainWrite = plain.writePointer();
                                   const float* const allPassRead = allPass.readPointer();
                                   float* const allPassWrite = allPass.writePointer();

                                   // processed counts across runs and blocks, so both paths
                                   // receive the same input sequence 1, 2, 3 and so on.
                                   for (int i = 0; i < length; ++i, ++processed)
                                   {
                                       const float input = static_cast<float> (processed + 1);
                                       // The read is compared before the write: when the delay
                                       // equals the size, both pointers address the same slot.
                                       ASSERT_EQ (plainRead[i], plainByTick.tick (input)) << "sample " << processed;
                                       plainWrite[i] = input;
                                       // The static allPass takes the delayed sample and the slot
                                       // to write, and must match processAllPass with the same
                                       // gain of 0.6.
                                       ASSERT_EQ (DelayLine::allPass (allPassRead[i], allPassWrite[i], input, 0.6f),
                                                  allPassByTick.processAllPass (input, 0.6f))
                                           << "sample " << processed;
                                   }
                                   ++runs;
                               });
        }

        EXPECT_EQ (processed, total);
        EXPECT_EQ (plain.writeIndex, plainByTick.writeIndex);
        EXPECT_EQ (allPass.writeIndex, allPassByTick.writeIndex);
        // One run per block, plus the splits at wraps: each line wraps about total / size times.
        // For example, with sizes 8 and 5 and blocks of 3, total is 37 and the ceiling is 13 + 29
        // + 4 = 46.
        EXPECT_LE (runs,
                   (total + c.blockSize - 1) / c.blockSize + 4 * total / std::min (c.plainSize, c.allPassSize) + 4);
    }
}

// The all-pass's impulse response is -g, then (1 - g^2) g^(k-1) every D samples and zero in between; its
// energy is exactly that of the impulse.
TEST (DelayLine, AllPassHasTheSchroederImpulseResponse)
{
    // With delay 5 and gain 0.6, output 0 is -0.6, output 5 is 1 - 0.36 = 0.64, and output 10 is
    // 0.64 × 0.6 = 0.384.
    constexpr int delay = 5;
    constexpr float gain = 0.6f;
    DelayLine line;
    line.resize (16);
    line.delaySamples = delay;

    double energy = 0.0;
    // By sample 600 the echoes have fallen to 0.6^119, far below the tolerance, so the summed
    // energy covers the whole response: 0.36 + 0.4096 / (1 - 0.36) = 1.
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
    const struct
    {
        float milliseconds, sampleRate;
        int capacity, expected;
    } cases[] = {
        { 4.5f, 48000.0f, 4800, 216 }, // 4.5 * 0.001 rounds up in single precision: not 215
        { 4.5f, 44100.0f, 4410, 198 },     { 34.0f, 48000.0f, 4800, 1632 }, { 100.0f, 48000.0f, 4808, 4800 },
        { 0.01f, 48000.0f, 4808, 1 }, // under one sample still delays by one
        { 0.0f, 48000.0f, 4808, 1 },       { -3.0f, 48000.0f, 4808, 1 },    { 250.0f, 48000.0f, 4808, 4808 },
        { 1.0e30f, 48000.0f, 4808, 4808 }, { nan, 48000.0f, 4808, 1 },
    };

    // The time is truncated to whole samples, not rounded, then clamped to 1 up to the capacity.
    // For example, 34 ms at 48 kHz gives 1632, 4.5 ms at 44.1 kHz gives 198 from 198.45, 250 ms is
    // clamped to 4808, and zero, negative and NaN times give 1.
    for (const auto& c : cases)
        EXPECT_EQ (delayInSamples (c.milliseconds, c.sampleRate, c.capacity), c.expected)
            << c.milliseconds << " ms at " << c.sampleRate << " Hz";
}
} // namespace
