/*
 * Tests ReverbChain, a stereo reverb made of a drive on the mono sum, a DC blocker, a pre-delay, a
 * low-cut shelf, four diffusing all-passes, two cross-fed loops with damping that follows the
 * level, a dry/wet mix, an output gain and RMS meters. literal::Chain restates that arithmetic one
 * sample at a time. With PortableMaths it must match the chain bit for bit; with CLibraryMaths it
 * must stay within a millionth of it on the GNU C library. The other tests cover block-size
 * independence, the coefficients prepare derives, clamping of settings, non-finite input, the
 * meters, bounds at extreme settings and a tail free of subnormals. The fixture prepares the chain
 * at 48 kHz before each test, and tests re-prepare it wherever a run must start from silence.
 */
#include "Dsp/ReverbChain.h"
#include "Dsp/ChainHelpers.h"
#include "Dsp/DampingCurve.h"
#include "Dsp/PortableMaths.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The chain's arithmetic transcribed step by step, recomputing every coefficient for every sample and
// keeping nothing between samples but the signal state: the yardstick for the optimised chain's bits. Its
// tanh, exp and powers of ten come from Maths: the project's own (PortableMaths), or the C library's
// (CLibraryMaths), on which the signal path was first built.
struct PortableMaths
{
    // Chooses, in Tank::process, between looking the damping coefficient up on DampingCurve and
    // computing the cut-off and its exponential directly.
    static constexpr bool followsTheDampingCurve = true;
    static float tanh (float x) { return portable::tanh (x); }
    static float exp (float x) { return portable::exp (x); }
    static float powerOfTen (float x) { return portable::powerOfTen (x); }
};

struct CLibraryMaths
{
    static constexpr bool followsTheDampingCurve = false;
    static float tanh (float x) { return tanhf (x); }
    static float exp (float x) { return expf (x); }
    static float powerOfTen (float x) { return powf (10.0f, x); }
};

namespace literal
{
// The same ring buffer as DelayLine. readIndex wraps with a single add, so delaySamples must lie
// between 1 and size; delayTime and the clamps below keep it there.
struct Delay
{
    std::vector<float> buffer;
    int writeIndex = 0;
    int delaySamples = 1;

    void resize (int n)
    {
        buffer.assign (static_cast<size_t> (std::max (n, 1)), 0.0f);
        writeIndex = 0;
    }

    int size() const { return static_cast<int> (buffer.size()); }

    int readIndex() const
    {
        int r = writeIndex - delaySamples;
        if (r < 0)
            r += size();
        return r;
    }

    void advance()
    {
        ++writeIndex;
        if (writeIndex == size())
            writeIndex = 0;
    }

    float tick (float x)
    {
        // Reading before writing means a delay equal to the size returns the input one lap later.
        const float y = buffer[static_cast<size_t> (readIndex())];
        buffer[static_cast<size_t> (writeIndex)] = x;
        advance();
        return y;
    }

    float allPass (float x, float g)
    {
        // The output is the delayed sample minus g times the input, and the line stores the input
        // plus g times that output.
        const float y = buffer[static_cast<size_t> (readIndex())] - g * x;
        buffer[static_cast<size_t> (writeIndex)] = x + g * y;
        advance();
        return y;
    }
};

int delayTime (float milliseconds, double sampleRate, int size)
{
    // Milliseconds become seconds in float before the multiply, so the float rounding of the
    // product shows in the result. The result is then truncated and clamped; for example, 34 ms at
    // 48 kHz gives 1632.
    const float c = milliseconds * 0.001f;
    return std::clamp (static_cast<int> (static_cast<float> (sampleRate) * c), 1, size);
}

// Keeps one-pole coefficients between 0.0001 and 0.999.
float clampCoefficient (float c)
{
    if (c < 0.0001f)
        return 0.0001f;
    return std::min (c, 0.999f);
}

// The tank takes the chain's mono feed and returns a left and a right output. Its state carries
// over from sample to sample, while its settings are rewritten at the start of every block.
template <typename Maths>
struct Tank
{
    double sampleRate = 44100.0;
    Delay preDelay;
    float lowCutCoeff = 0.5f, lowCutState = 0.0f, lowCutGain = 0.0f;
    Delay diffuser1, diffuser2, diffuser3, diffuser4;
    Delay loopAllPassLeft, loopDelayLeft;
    float dampCoeffLeft = 0.5f, dampStateLeft = 0.0f, outLeft = 0.0f;
    Delay loopAllPassRight, loopDelayRight;
    float dampCoeffRight = 0.5f, dampStateRight = 0.0f, outRight = 0.0f;
    float decaySeconds = 2.5f, tone = 0.5f, spread = 1.0f, loopTimeSeconds = 0.03f, envelope = 0.0f;
    DampingCurve curve;

    void prepare (double rate)
    {
        sampleRate = rate;
        curve.prepare (rate);
        // 100 ms of pre-delay plus 8 slots. At 48 kHz that is 4808, so a 100 ms setting gives 4800
        // samples and anything longer is clamped to 4808.
        preDelay.resize (8 + static_cast<int> (0.1 * rate));
        lowCutCoeff = clampCoefficient (1.0f - Maths::exp (-502.65485f / static_cast<float> (rate)));
        for (Delay* d : { &diffuser1, &diffuser2, &diffuser3, &diffuser4 })
            d->resize (static_cast<int> (0.1 * rate));
        diffuser1.delaySamples = delayTime (4.5f, rate, diffuser1.size());
        diffuser2.delaySamples = delayTime (3.3f, rate, diffuser2.size());
        diffuser3.delaySamples = delayTime (5.8f, rate, diffuser3.size());
        diffuser4.delaySamples = delayTime (2.7f, rate, diffuser4.size());
        for (Delay* d : { &loopAllPassLeft, &loopDelayLeft, &loopAllPassRight, &loopDelayRight })
            d->resize (static_cast<int> (0.1 * rate));
        lowCutState = 0.0f;
        dampStateLeft = outLeft = 0.0f;
        dampStateRight = outRight = 0.0f;
        envelope = 0.0f;
        // setSpread also sets every loop delay, so prepare has to call it after the loops are
        // resized.
        setSpread (1.0f);
    }

    void setSpread (float amount)
    {
        // Spread is clamped to the range 0 to 1.
        const float s = amount < 0.0f ? 0.0f : std::min (amount, 1.0f);
        spread = s;
        loopDelayLeft.delaySamples = delayTime (34.0f, sampleRate, loopDelayLeft.size());
        // The right loop's delay runs from 29 ms at spread 0 to 43 ms at spread 1, written out in
        // the same order of float steps as loopTimeSeconds. The left loop stays at 34 ms.
        loopDelayRight.delaySamples =
            std::clamp (static_cast<int> (((s * 14.0f + 29.0f) * 0.001f) * static_cast<float> (sampleRate)), 1,
                        loopDelayRight.size());
        loopAllPassLeft.delaySamples = delayTime (5.1f, sampleRate, loopAllPassLeft.size());
        loopAllPassRight.delaySamples = delayTime (4.2f, sampleRate, loopAllPassRight.size());
        // The mean of the two loop delays. For example, spread 1 gives (43 + 34) / 2 = 38.5 ms.
        loopTimeSeconds = ((s * 14.0f + 29.0f) + 34.0f) * 0.001f * 0.5f;
    }

    void process (float input, float& left, float& right)
    {
        const float p = preDelay.tick (input);
        // lowCutState low-passes p, and lowCutGain is the shelf's gain minus 1. So 0 dB leaves p
        // unchanged, while -16 dB gives 10^-0.8 - 1 ≈ -0.8415 and keeps about 0.16 of the lows.
        lowCutState += (p - lowCutState) * lowCutCoeff;
        const float s = lowCutState * lowCutGain + p;
        float d = diffuser1.allPass (s, 0.6f);
        d = diffuser2.allPass (d, 0.6f);
        d = diffuser3.allPass (d, 0.6f);
        d = diffuser4.allPass (d, 0.6f);
        // The feedback gain per pass that falls 60 dB in decaySeconds. For example, a 38.5 ms loop
        // with a 2.5 s decay gives 10^-0.0462 ≈ 0.899.
        const float g = Maths::powerOfTen (loopTimeSeconds * -3.0f / decaySeconds);
        const float pl = outLeft, pr = outRight;
        // The envelope follows the mean absolute value of the previous sample's loop outputs. It
        // rises with a step of 0.3, falls with 0.002, and is updated before the damping reads it.
        const float level = (std::fabs (pl) + std::fabs (pr)) * 0.5f;
        const bool rising = level > envelope;
        const float step = rising ? 0.3f : 0.002f;
        const float previousEnvelope = envelope;
        envelope += (level - envelope) * step;
        // Tone 0 to 1 sets the brightest cut-off between 500 and 9000 Hz.
        const float top = tone * 8500.0f + 500.0f;
        float c;
        if constexpr (Maths::followsTheDampingCurve)
        {
            // The curve at the envelope's exponent, a rise's in one go, a fall's as a short move from where
            // the last envelope's share puts it.
            const auto segment = curve.segmentFor (top);
            const float perTwiceLevel = segment.slope * 0.5f;
            const float twiceLevel = level * 2.0f;
            // settled is the previous envelope's part of the exponent, offset + slope·previous·(1
            // - step). Adding the level's part, twiceLevel·perTwiceLevel·step, gives offset +
            // slope·envelope, because the new envelope is previous·(1 - step) + level·step.
            const float settled = previousEnvelope * 2.0f * (perTwiceLevel * (1.0f - step)) + segment.offset;
            // Envelopes at or beyond the one that maps to the bright limit take the bright
            // coefficient directly. A rise looks up the summed exponent at once. A fall passes the
            // start and the move separately, the form DampingCurve's own test checks against the
            // exponential.
            if (envelope * 2.0f >= (segment.brightLimit - segment.offset) / perTwiceLevel)
                c = segment.brightCoefficient;
            else if (rising)
                c = curve.coefficient (settled + twiceLevel * (perTwiceLevel * step), segment);
            else
                c = curve.coefficient (settled, twiceLevel, perTwiceLevel * step, segment);
        }
        else
        {
            // The cut-off grows with the envelope from 200 Hz and is held between 400 Hz and top.
            // For example, envelope 0.01 with top 5000 gives 0.01·40·5000 + 200 = 2200 Hz.
            const float raw = envelope * 40.0f * top + 200.0f;
            const float cutOff = raw < 400.0f ? 400.0f : std::min (top, raw);
            c = clampCoefficient (1.0f - Maths::exp (cutOff * -6.2831855f / static_cast<float> (sampleRate)));
        }
        // Both loops share one coefficient per sample.
        dampCoeffLeft = dampCoeffRight = c;
        // Each loop takes the other loop's previous output times g, plus the diffused feed.
        const float inLeft = pr * g + d;
        const float inRight = pl * g + d;
        const float a = loopAllPassLeft.allPass (inLeft, 0.5f);
        const float v = loopDelayLeft.tick (a);
        dampStateLeft += (v - dampStateLeft) * dampCoeffLeft;
        outLeft = dampStateLeft;
        const float b = loopAllPassRight.allPass (inRight, 0.5f);
        const float u = loopDelayRight.tick (b);
        dampStateRight += (u - dampStateRight) * dampCoeffRight;
        outRight = dampStateRight;
        // Each side's wet output is 0.35 of the diffused feed plus its own loop's output.
        left = d * 0.35f + outLeft;
        right = d * 0.35f + outRight;
    }
};

template <typename Maths>
float gainOf (float decibels)
{
    // -100 dB or less gives exact silence, and so does NaN, because the comparison fails.
    return decibels > -100.0f ? Maths::powerOfTen (decibels * 0.05f) : 0.0f;
}

template <typename Maths = PortableMaths>
struct Chain
{
    float meterSmoothing = 0.001f, meanSquareLeft = 0.0f, meanSquareRight = 0.0f;
    Tank<Maths> tank;
    float dcCoeff = 0.0f, dcIn = 0.0f, dcOut = 0.0f;

    void prepare (double rate)
    {
        // A one-pole smoother with a 0.3 s time constant, 1 - e^(-1 / (0.3·rate)), which is about
        // 6.944e-5 at 48 kHz.
        meterSmoothing = 1.0f - Maths::exp (-1.0f / (static_cast<float> (rate) * 0.3f));
        meanSquareLeft = meanSquareRight = 0.0f;
        tank.prepare (rate);
        dcIn = dcOut = 0.0f;
        // The DC blocker's pole, fixed by the rate, is 0.9993455 at 48 kHz.
        dcCoeff = 1.0f - 31.415928f / static_cast<float> (rate);
    }

    void process (float* left, float* right, int numSamples, const ChainSettings& settings)
    {
        // Pre-delay is truncated to whole samples and clamped to between 1 and the buffer size.
        // For example, 50 ms at 48 kHz gives 2400.
        const int n = static_cast<int> (settings.predelayMs * 0.001f * static_cast<float> (tank.sampleRate));
        tank.preDelay.delaySamples = std::clamp (n, 1, tank.preDelay.size());
        const float cutTable[] = { 0.0f, -4.0f, -10.0f, -16.0f };
        // The index is clamped to 0 to 3, so out-of-range indices such as -1 or 4 pick 0 dB or -16
        // dB.
        tank.lowCutGain = gainOf<Maths> (cutTable[std::clamp (settings.cut80Index, 0, 3)]) - 1.0f;
        // The decay floor of 0.05 s keeps the feedback exponent finite.
        tank.decaySeconds = std::max (settings.decaySeconds, 0.05f);
        tank.tone = std::clamp (settings.tone, 0.0f, 1.0f);
        tank.setSpread (settings.spread);
        const float inGain = gainOf<Maths> (settings.inputDb);
        const float outGain = gainOf<Maths> (settings.outputDb);
        const float mix = settings.mix;

        for (int i = 0; i < numSamples; ++i)
        {
            const float l = left[i], r = right[i];
            // The reverb is fed the mean of the two channels times the input gain.
            const float x = (l + r) * 0.5f * inGain;
            float y;
            if (settings.tubeCharacter)
            {
                // A quarter of the level is scaled by 0.85 when positive and 1.05 when negative,
                // then put through tanh and multiplied by 4. The result is bounded by ±4, and the
                // negative half is driven harder.
                float t = x * 0.25f;
                t = t >= 0.0f ? t * 0.85f : t * 1.05f;
                y = Maths::tanh (t) * 4.0f;
            }
            else
            {
                // Applies tanh to u + u³ and scales back by 5.2: close to unity for small signals,
                // and bounded by ±5.2.
                const float u = x / 5.2f;
                y = Maths::tanh (u * u * u + u) * 5.2f;
            }
            // A one-pole DC blocker: the previous output times the pole, plus the change in the
            // driven signal.
            const float z = dcOut * dcCoeff + (y - dcIn);
            dcIn = y;
            dcOut = z;
            float wetLeft, wetRight;
            tank.process (z, wetLeft, wetRight);
            // A crossfade between dry and wet, followed by the output gain.
            const float outL = (l * (1.0f - mix) + wetLeft * mix) * outGain;
            const float outR = (r * (1.0f - mix) + wetRight * mix) * outGain;
            left[i] = outL;
            right[i] = outR;
            // The meters read either the input, before any gain, or the final output.
            const float a = settings.meterInput ? l : outL;
            const float b = settings.meterInput ? r : outR;
            meanSquareLeft += (a * a - meanSquareLeft) * meterSmoothing;
            meanSquareRight += (b * b - meanSquareRight) * meterSmoothing;
        }
    }
};
} // namespace literal

ChainSettings randomSettings (std::mt19937& random)
{
    // The ranges run past each setting's limits (tone and spread from -0.2 to 1.2, cut index from
    // -1 to 4, decay from 0) to exercise the clamps. Half the inputs sit at -100 dB, which
    // silences the feed.
    const auto between = [&] (float low, float high)
    {
        return std::uniform_real_distribution<float> (low, high) (random);
    };
    const auto coin = [&]
    {
        return std::bernoulli_distribution (0.5) (random);
    };

    ChainSettings settings;
    settings.inputDb = coin() ? between (-12.0f, 12.0f) : -100.0f;
    settings.outputDb = between (-12.0f, 12.0f);
    settings.predelayMs = between (0.0f, 120.0f);
    settings.decaySeconds = between (0.0f, 8.0f);
    settings.tone = between (-0.2f, 1.2f);
    settings.spread = between (-0.2f, 1.2f);
    settings.mix = between (0.0f, 1.0f);
    settings.cut80Index = std::uniform_int_distribution<int> (-1, 4) (random);
    settings.tubeCharacter = coin();
    settings.meterInput = coin();
    return settings;
}

class ReverbChainTest : public testing::Test
{
protected:
    void SetUp() override { chain.prepare (sampleRate); }

    StereoSignal processed (StereoSignal signal, const ChainSettings& settings, int blockSize = 512)
    {
        processInBlocks (chain, signal, settings, blockSize);
        return signal;
    }

    static constexpr double sampleRate = 48000.0;
    ReverbChain chain;
};

// Random settings, block sizes and levels (down to silence, so that the damping passes through its whole
// range), across a change of sample rate.
TEST_F (ReverbChainTest, GivesTheBitsOfTheLiteralArithmetic)
{
    literal::Chain<> reference;
    reference.prepare (sampleRate);
    std::mt19937 random (2024);
    const float levels[] = { 0.0f, 0.001f, 0.03f, 0.3f, 1.0f };

    size_t checkedSamples = 0;
    for (double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        // Re-preparing both at a second rate checks that prepare resets every piece of state the
        // two keep.
        chain.prepare (rate);
        reference.prepare (rate);

        for (int block = 0; block < 400; ++block)
        {
            const auto settings = randomSettings (random);
            // Blocks may hold zero samples, and the chain and the reference carry their state over
            // all 400 blocks, so any drift would show in later blocks.
            const int numSamples = std::uniform_int_distribution<int> (0, 700) (random);
            const float level = levels[std::uniform_int_distribution<size_t> (0, std::size (levels) - 1) (random)];
            auto signal = stereoNoise (static_cast<size_t> (numSamples), static_cast<unsigned int> (block), level);
            auto expected = signal;

            chain.process (signal.left.data(), signal.right.data(), numSamples, settings);
            reference.process (expected.left.data(), expected.right.data(), numSamples, settings);

            ASSERT_EQ (firstDifferentBits (signal.left, expected.left), signal.left.size()) << "block " << block;
            ASSERT_EQ (firstDifferentBits (signal.right, expected.right), signal.right.size()) << "block " << block;
            // The chain's meter level must equal sqrtf of the reference's mean square, bit for
            // bit.
            ASSERT_EQ (bitsOf (chain.meterLevelLeft()), bitsOf (sqrtf (reference.meanSquareLeft))) << "block " << block;
            ASSERT_EQ (bitsOf (chain.meterLevelRight()), bitsOf (sqrtf (reference.meanSquareRight)))
                << "block " << block;
            checkedSamples += signal.left.size();
        }
    }
    // 800 blocks averaging about 350 samples give roughly 280000 samples, well above 144000.
    EXPECT_GT (checkedSamples, static_cast<size_t> (3 * 48000));
}

// The sound before the chain had maths of its own: on the C library it was made with, the output stays within
// a millionth of full scale of that arithmetic, over the four kinds of signal the benchmarks time, every
// setting at its extremes (and in the middle) and several rates. Where gains take a render beyond full scale
// (up to about 30 at +12 dB in and out), the bound is a millionth of its peak: there a float's own step exceeds
// a millionth, so any change in rounding moves the output by more. Other C libraries round tanhf their own
// way, which moves the old output itself by more than that.
TEST_F (ReverbChainTest, StaysWithinAMillionthOfTheCLibraryArithmetic)
{
#if defined(__GLIBC__)
    std::vector<ChainSettings> table;
    // 64 corners cover the six settings picked by bits. Predelay, spread, cut index and metering
    // cycle with corner modulo 3, 9, 4 and 5, so they vary without adding bits.
    for (int corner = 0; corner < 1 << 6; ++corner)
    {
        const auto pick = [corner] (int bit, float low, float high)
        {
            return (corner >> bit & 1) != 0 ? high : low;
        };
        ChainSettings settings;
        settings.inputDb = pick (0, -12.0f, 12.0f);
        settings.outputDb = pick (1, -12.0f, 12.0f);
        settings.decaySeconds = pick (2, 0.5f, 8.0f);
        settings.tone = pick (3, 0.0f, 1.0f);
        settings.mix = pick (4, 0.35f, 1.0f);
        settings.tubeCharacter = (corner >> 5 & 1) != 0;
        const float predelays[] = { 0.0f, 50.0f, 100.0f };
        const float spreads[] = { 0.0f, 0.5f, 1.0f };
        settings.predelayMs = predelays[corner % 3];
        settings.spread = spreads[corner / 3 % 3];
        settings.cut80Index = corner % 4;
        settings.meterInput = corner % 5 == 0;
        table.push_back (settings);
    }
    // Two middle rows, one for each drive, with the rest of the settings left at their defaults.
    for (bool tube : { true, false })
    {
        ChainSettings middle;
        middle.predelayMs = 50.0f;
        middle.decaySeconds = 4.25f;
        middle.spread = 0.5f;
        middle.mix = 0.5f;
        middle.cut80Index = 1;
        middle.tubeCharacter = tube;
        table.push_back (middle);
    }

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto length = static_cast<size_t> (0.5 * rate);
        auto bursts = stereoNoise (length, 24);
        // The first fifth is noise and the rest is silence, so the tail is compared on its own.
        std::fill (bursts.left.begin() + static_cast<std::ptrdiff_t> (length / 5), bursts.left.end(), 0.0f);
        std::fill (bursts.right.begin() + static_cast<std::ptrdiff_t> (length / 5), bursts.right.end(), 0.0f);
        const struct
        {
            const char* name;
            StereoSignal signal;
        } signals[] = {
            { "full-scale noise", stereoNoise (length, 21) },
            { "noise within +-0.5", stereoNoise (length, 22, 0.5f) },
            { "noise at -36 dBFS RMS", stereoNoise (length, 23, 0.02745f) },
            { "a burst of noise and its tail", bursts },
        };

        for (const auto& [name, input] : signals)
        {
            float largestDifference = 0.0f; // as a share of full scale or of the render's peak
            for (size_t row = 0; row < table.size(); ++row)
            {
                // A fresh chain and reference for each row, so no row inherits another's state.
                chain.prepare (rate);
                literal::Chain<CLibraryMaths> reference;
                reference.prepare (rate);
                auto output = input;
                auto expected = input;
                for (size_t start = 0; start < length; start += 512)
                {
                    const int numSamples = static_cast<int> (std::min<size_t> (512, length - start));
                    chain.process (output.left.data() + start, output.right.data() + start, numSamples, table[row]);
                    reference.process (expected.left.data() + start, expected.right.data() + start, numSamples,
                                       table[row]);
                }

                // peak starts at 1, so the bound is a millionth of full scale unless the render
                // goes beyond it.
                float peak = 1.0f, difference = 0.0f;
                for (size_t i = 0; i < length; ++i)
                {
                    peak = std::max ({ peak, std::fabs (expected.left[i]), std::fabs (expected.right[i]) });
                    difference = std::max ({ difference, std::fabs (output.left[i] - expected.left[i]),
                                             std::fabs (output.right[i] - expected.right[i]) });
                }
                // Meter levels count toward the same difference as the samples.
                difference =
                    std::max ({ difference, std::fabs (chain.meterLevelLeft() - sqrtf (reference.meanSquareLeft)),
                                std::fabs (chain.meterLevelRight() - sqrtf (reference.meanSquareRight)) });
                largestDifference = std::max (largestDifference, difference / peak);
            }
            EXPECT_LE (largestDifference, 1e-6f) << name << " at " << rate << " Hz";
        }
    }
#else
    GTEST_SKIP() << "the C library here is not the one the old output was made with";
#endif
}

TEST_F (ReverbChainTest, BlockSizeDoesNotChangeTheOutput)
{
    ChainSettings settings;
    settings.predelayMs = 37.0f;
    settings.decaySeconds = 4.0f;
    settings.cut80Index = 2;
    settings.mix = 0.6f;

    auto input = stereoNoise (2 * 48000, 11, 0.7f);
    // Two seconds of noise followed by one of silence, three seconds in all.
    input.left.resize (3 * 48000, 0.0f); // then a second of silence for the tail
    input.right.resize (3 * 48000, 0.0f);

    const auto expected = processed (input, settings, 512);
    const float expectedLeftLevel = chain.meterLevelLeft();
    const float expectedRightLevel = chain.meterLevelRight();

    const auto randomBlocks = [&] (StereoSignal signal)
    {
        std::mt19937 random (5);
        const int total = static_cast<int> (signal.left.size());
        // Sizes from 1 to 8192, drawn with a fixed seed so that failures repeat.
        for (int start = 0; start < total;)
        {
            const int numSamples = std::min (std::uniform_int_distribution<int> (1, 8192) (random), total - start);
            chain.process (signal.left.data() + start, signal.right.data() + start, numSamples, settings);
            start += numSamples;
        }
        return signal;
    };

    // Block size 0 selects the random sizes.
    for (int blockSize : { 1, 7, 441, 8192, 0 })
    {
        SCOPED_TRACE (blockSize == 0 ? "random sizes" : std::to_string (blockSize));
        chain.prepare (sampleRate);
        const auto output = blockSize == 0 ? randomBlocks (input) : processed (input, settings, blockSize);

        EXPECT_EQ (firstDifferentBits (output.left, expected.left), expected.left.size());
        EXPECT_EQ (firstDifferentBits (output.right, expected.right), expected.right.size());
        EXPECT_EQ (bitsOf (chain.meterLevelLeft()), bitsOf (expectedLeftLevel));
        EXPECT_EQ (bitsOf (chain.meterLevelRight()), bitsOf (expectedRightLevel));
    }
}

TEST_F (ReverbChainTest, PrepareDerivesTheCoefficientsFromTheRate)
{
    const struct
    {
        double sampleRate;
        float dcBlockCoeff, meterSmoothing;
    } cases[] = {
        { 48000.0, 0.9993455f, 6.944e-5f },
        { 44100.0, 0.9992876f, 7.558e-5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        // Noise runs through first, so prepare must clear nonzero state for the zero checks below
        // to pass.
        processed (stereoNoise (1000, 1), {});
        chain.prepare (c.sampleRate);

        EXPECT_NEAR (chain.dcBlockCoeff, c.dcBlockCoeff, 1e-7f);
        EXPECT_NEAR (chain.meterSmoothing, c.meterSmoothing, 1e-8f);
        EXPECT_EQ (chain.meterLevelLeft(), 0.0f);
        EXPECT_EQ (chain.meterLevelRight(), 0.0f);
        EXPECT_EQ (chain.dcBlockPrevIn, 0.0f);
        EXPECT_EQ (chain.dcBlockPrevOut, 0.0f);
        EXPECT_EQ (chain.reverbTank.sampleRate, c.sampleRate);
    }
}

TEST_F (ReverbChainTest, BlockSettingsReachTheTankClampedEvenWithoutSamples)
{
    const struct
    {
        float predelayMs, decaySeconds, tone, spread;
        int cut80Index;
        int preDelaySamples;
        float lowCutGain, tankDecay, tankTone, tankSpread;
    } cases[] = {
        { 0.0f, 2.5f, 0.5f, 1.0f, 0, 1, 0.0f, 2.5f, 0.5f, 1.0f },
        { 100.0f, 8.0f, 1.0f, 0.0f, 3, 4800, -0.8415107f, 8.0f, 1.0f, 0.0f },
        { 250.0f, 0.0f, -0.5f, -1.0f, 7, 4808, -0.8415107f, 0.05f, 0.0f, 0.0f },
        { 10.0f, 0.5f, 1.5f, 2.0f, -2, 480, 0.0f, 0.5f, 1.0f, 1.0f },
        { 50.0f, 1.0f, 0.25f, 0.5f, 1, 2400, -0.3690427f, 1.0f, 0.25f, 0.5f },
        { 50.0f, 1.0f, 0.25f, 0.5f, 2, 2400, -0.6837722f, 1.0f, 0.25f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.predelayMs << " ms, cut " << c.cut80Index);
        ChainSettings settings;
        settings.predelayMs = c.predelayMs;
        settings.decaySeconds = c.decaySeconds;
        settings.tone = c.tone;
        settings.spread = c.spread;
        settings.cut80Index = c.cut80Index;
        // With no samples and null buffers, the settings must still reach the tank.
        chain.process (nullptr, nullptr, 0, settings);

        const auto& tank = chain.reverbTank;
        EXPECT_EQ (tank.preDelay.delaySamples, c.preDelaySamples);
        EXPECT_NEAR (tank.lowCutGain, c.lowCutGain, 1e-6f);
        EXPECT_EQ (tank.decaySeconds, c.tankDecay);
        EXPECT_EQ (tank.tone, c.tankTone);
        EXPECT_EQ (tank.spread, c.tankSpread);
    }
}

// The processor never passes settings that are not finite, but the chain does not rely on it: NaN reaches
// neither the tank nor the output.
TEST_F (ReverbChainTest, NonFiniteSettingsNeverReachTheTank)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChainSettings settings;
    settings.inputDb = settings.outputDb = settings.predelayMs = nan;
    settings.decaySeconds = settings.tone = settings.spread = settings.mix = nan;

    auto signal = stereoNoise (4800, 8);
    const auto output = processed (signal, settings);

    const auto& tank = chain.reverbTank;
    EXPECT_EQ (tank.decaySeconds, 0.05f);
    EXPECT_EQ (tank.tone, 0.0f);
    EXPECT_EQ (tank.spread, 0.0f);
    // NaN predelay lands on the lower clamp of one sample.
    EXPECT_EQ (tank.preDelay.delaySamples, 1);
    for (size_t i = 0; i < output.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (output.left[i]) && std::isfinite (output.right[i])) << i;
}

TEST_F (ReverbChainTest, UnsupportedRatesLeaveTheChainUnprepared)
{
    // The fixture has already prepared the chain at 48 kHz, so a rejected rate must also undo an
    // earlier preparation.
    for (double rate : { 0.0, 7999.9, 768000.1, 1.0e12, -44100.0, std::numeric_limits<double>::quiet_NaN() })
    {
        EXPECT_FALSE (chain.prepare (rate)) << rate;
        EXPECT_FALSE (chain.isPrepared()) << rate;
    }
    // Both ends of the range from 8 kHz to 768 kHz are accepted.
    for (double rate : { 8000.0, 768000.0 })
    {
        EXPECT_TRUE (chain.prepare (rate)) << rate;
        EXPECT_TRUE (chain.isPrepared()) << rate;
    }
}

TEST (ChainHelpers, DecibelsBecomeGainsWithSilenceAtMinus100)
{
    const struct
    {
        float decibels, gain;
    } cases[] = {
        { 0.0f, 1.0f },        { 6.0f, 1.9952623f },      { -12.0f, 0.2511886f },
        { 12.0f, 3.9810717f }, { -99.0f, 1.1220185e-5f }, { -100.0f, 0.0f },
        { -150.0f, 0.0f },
    };

    // The tolerance is relative, so -99 dB is still checked as a small nonzero gain.
    for (const auto& c : cases)
        EXPECT_NEAR (decibelsToGain (c.decibels), c.gain, c.gain * 1e-6f) << c.decibels << " dB";
}

// The reverb feed after one sample: mono sum, input gain and drive, read from the DC blocker's memory.
TEST_F (ReverbChainTest, DriveShapesTheMonoSumOfTheInput)
{
    const struct
    {
        bool tube;
        float inputDb, left, right, driven;
    } cases[] = {
        { true, 0.0f, 0.1f, 0.1f, 0.0849872f }, // tanh (0.02125) * 4
        { true, 0.0f, -0.1f, -0.1f, -0.1049759f }, // tanh (-0.02625) * 4: the negative half is driven harder
        { true, 0.0f, 0.3f, -0.1f, 0.0849872f }, // the mean of the two channels
        { true, 12.0f, 0.1f, 0.1f, 0.3375862f }, // tanh (0.0398107 * 0.2125) * 4
        { true, 0.0f, 1.0e30f, 1.0e30f, 4.0f },     { true, 0.0f, -1.0e30f, -1.0e30f, -4.0f },
        { false, 0.0f, 5.2f, 5.2f, 5.0129433f }, // tanh (2) * 5.2
        { false, 0.0f, 0.001f, 0.001f, 0.001f }, // unity for small signals
        { false, 0.0f, -1.0e30f, -1.0e30f, -5.2f }, { false, -100.0f, 0.5f, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.tube ? "tube " : "solid state ") << c.left << ", " << c.right << " at "
                                         << c.inputDb << " dB");
        chain.prepare (sampleRate);
        ChainSettings settings;
        settings.tubeCharacter = c.tube;
        settings.inputDb = c.inputDb;
        processed ({ { c.left }, { c.right } }, settings);

        // After one sample dcBlockPrevIn holds the drive's output before the blocker subtracts
        // anything, which isolates the mono sum, input gain and drive.
        EXPECT_NEAR (chain.dcBlockPrevIn, c.driven, 1e-6f);
    }
}

// A silent stretch skips the drive, which is exact only because both drives give back a zero as it is.
TEST (Drives, KeepAZeroAndItsSign)
{
    for (float zero : { 0.0f, -0.0f })
    {
        EXPECT_EQ (bitsOf (TubeDrive::apply (zero)), bitsOf (zero));
        EXPECT_EQ (bitsOf (TubeDrive::apply<true> (zero)), bitsOf (zero));
        EXPECT_EQ (bitsOf (SolidStateDrive::apply (zero)), bitsOf (zero));
        EXPECT_EQ (bitsOf (SolidStateDrive::apply<true> (zero)), bitsOf (zero));
    }
}

TEST_F (ReverbChainTest, DcBlockerRemovesAConstantFeed)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        chain.prepare (rate);
        ChainSettings settings;
        settings.tubeCharacter = false;

        const size_t length = static_cast<size_t> (rate);
        processed ({ std::vector<float> (length, 0.5f), std::vector<float> (length, 0.5f) }, settings);

        // The driven constant y first comes out whole; after that y - dcIn is 0 and each sample
        // multiplies by the pole, leaving y·pole^(length - 1). At 48 kHz that is about 0.503 ×
        // 2.3e-14, close to 1e-14.
        const double driven = std::tanh (0.5 / 5.2 + std::pow (0.5 / 5.2, 3.0)) * 5.2;
        const double expected =
            driven * std::pow (static_cast<double> (chain.dcBlockCoeff), static_cast<double> (length - 1));
        EXPECT_NEAR (chain.dcBlockPrevOut, expected, expected * 1e-3);
        EXPECT_LT (chain.dcBlockPrevOut, 1e-13f);
    }
}

TEST_F (ReverbChainTest, MixZeroLeavesTheInputUntouched)
{
    const auto input = stereoNoise (48000, 3);

    for (float inputDb : { -12.0f, 0.0f, 12.0f })
        for (bool tube : { true, false })
        {
            SCOPED_TRACE (testing::Message() << inputDb << " dB, " << (tube ? "tube" : "solid state"));
            ChainSettings settings;
            settings.mix = 0.0f;
            settings.inputDb = inputDb;
            settings.tubeCharacter = tube;

            // The reverb still runs, but with mix 0 its output is weighted by zero, so the result
            // must equal the input exactly at any input gain or drive.
            const auto output = processed (input, settings);
            EXPECT_EQ (output.left, input.left);
            EXPECT_EQ (output.right, input.right);
        }
}

// Swapped channels have the same mono sum, so they feed the reverb alike: only the dry part tells them apart.
TEST_F (ReverbChainTest, MixOneGivesOnlyTheReverb)
{
    const auto input = stereoNoise (9600, 8);
    const StereoSignal swapped { input.right, input.left };

    for (float mix : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (mix);
        ChainSettings settings;
        settings.mix = mix;

        chain.prepare (sampleRate);
        const auto output = processed (input, settings);
        chain.prepare (sampleRate);
        const auto outputOfSwapped = processed (swapped, settings);

        const bool dryIsHeard = mix < 1.0f;
        // Outputs for swapped channels differ exactly when some of the dry signal is heard.
        EXPECT_EQ (output.left != outputOfSwapped.left, dryIsHeard);
        EXPECT_EQ (output.right != outputOfSwapped.right, dryIsHeard);
    }
}

TEST_F (ReverbChainTest, SilenceMetersExactlyZero)
{
    for (bool meterInput : { true, false })
    {
        ChainSettings settings;
        settings.meterInput = meterInput;
        // Squares of zero keep the mean square at exactly zero, for both the input and the output
        // meter.
        processed ({ std::vector<float> (48000, 0.0f), std::vector<float> (48000, 0.0f) }, settings);

        EXPECT_EQ (chain.meterLevelLeft(), 0.0f);
        EXPECT_EQ (chain.meterLevelRight(), 0.0f);
    }
}

TEST_F (ReverbChainTest, MetersSettleAtTheRmsLevel)
{
    ChainSettings settings;
    settings.meterInput = true;

    // One time constant of a constant 0.5 from silence: 63 % of its square.
    const size_t timeConstant = static_cast<size_t> (0.3 * sampleRate);
    processed ({ std::vector<float> (timeConstant, 0.5f), std::vector<float> (timeConstant, 0.5f) }, settings);
    // 0.5·sqrt(1 - e^-1) ≈ 0.3975.
    EXPECT_NEAR (chain.meterLevelLeft(), 0.5 * std::sqrt (1.0 - std::exp (-1.0)), 2e-4);
    EXPECT_NEAR (chain.meterLevelRight(), 0.5 * std::sqrt (1.0 - std::exp (-1.0)), 2e-4);

    // A full-scale sine settles at 1 / sqrt (2) after ten time constants.
    chain.prepare (sampleRate);
    std::vector<float> sine (10 * timeConstant);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float> (std::sin (2.0 * pi * 997.0 * static_cast<double> (i) / sampleRate));
    processed ({ sine, sine }, settings);
    // After ten time constants only e^-10 of the start remains, so the mean square is the sine's
    // 0.5.
    EXPECT_NEAR (chain.meterLevelLeft(), std::sqrt (0.5), 1e-3);
    EXPECT_NEAR (chain.meterLevelRight(), std::sqrt (0.5), 1e-3);
}

TEST_F (ReverbChainTest, MetersShowTheInputOrTheOutput)
{
    const auto input = stereoNoise (24000, 4, 0.5f);
    const auto levelsAfter = [&] (const ChainSettings& settings)
    {
        // Each measurement starts from a freshly prepared chain, so the levels can be compared
        // exactly.
        chain.prepare (sampleRate);
        processed (input, settings);
        return std::make_pair (chain.meterLevelLeft(), chain.meterLevelRight());
    };

    ChainSettings inputMetered;
    inputMetered.meterInput = true;
    const auto inputLevels = levelsAfter (inputMetered);
    EXPECT_GT (inputLevels.first, 0.2f);

    // The input levels are measured before the input gain, the reverb and the output gain.
    for (const auto& [inputDb, mix, outputDb] :
         { std::tuple { 12.0f, 1.0f, -12.0f }, std::tuple { -12.0f, 0.5f, 12.0f } })
    {
        auto settings = inputMetered;
        settings.inputDb = inputDb;
        settings.mix = mix;
        settings.outputDb = outputDb;
        // Input metering must give identical levels whatever the gains and the mix.
        EXPECT_EQ (levelsAfter (settings), inputLevels);
    }

    ChainSettings outputMetered;
    outputMetered.mix = 0.0f;
    outputMetered.outputDb = 6.0f;
    const auto outputLevels = levelsAfter (outputMetered);
    // With mix 0 the output is the input times 10^(6/20), so the ratio of the levels is 10^0.3 ≈
    // 1.995.
    EXPECT_NEAR (outputLevels.first / inputLevels.first, std::pow (10.0, 0.3), 1e-4);
    EXPECT_NEAR (outputLevels.second / inputLevels.second, std::pow (10.0, 0.3), 1e-4);
}

// The drive caps the reverb feed at 5.2; diffusers and loops raise peaks but not power, so for full-scale
// noise the wet signal stays below 8. 64 leaves room for +12 dB of output gain and still catches a runaway.
TEST_F (ReverbChainTest, FullScaleNoiseStaysFiniteAndBoundedAtEveryExtreme)
{
    const auto input = stereoNoise (24000, 9);

    // 1024 corners, one bit for each of ten settings.
    for (int corner = 0; corner < 1 << 10; ++corner)
    {
        const auto pick = [corner] (int bit, float low, float high)
        {
            return (corner >> bit & 1) != 0 ? high : low;
        };
        ChainSettings settings;
        settings.inputDb = pick (0, -12.0f, 12.0f);
        settings.outputDb = pick (1, -12.0f, 12.0f);
        settings.predelayMs = pick (2, 0.0f, 100.0f);
        settings.decaySeconds = pick (3, 0.5f, 8.0f);
        settings.tone = pick (4, 0.0f, 1.0f);
        settings.spread = pick (5, 0.0f, 1.0f);
        settings.mix = pick (6, 0.0f, 1.0f);
        settings.cut80Index = (corner >> 7 & 1) != 0 ? 3 : 0;
        settings.tubeCharacter = (corner >> 8 & 1) != 0;
        settings.meterInput = (corner >> 9 & 1) != 0;

        chain.prepare (sampleRate);
        const auto output = processed (input, settings);
        for (size_t i = 0; i < output.left.size(); ++i)
        {
            ASSERT_LE (std::fabs (output.left[i]), 64.0f) << "corner " << corner << ", sample " << i;
            ASSERT_LE (std::fabs (output.right[i]), 64.0f) << "corner " << corner << ", sample " << i;
        }
        ASSERT_TRUE (std::isfinite (chain.meterLevelLeft()) && std::isfinite (chain.meterLevelRight()))
            << "corner " << corner;
    }
}

TEST_F (ReverbChainTest, AnyRateStaysFiniteAndFallsSilent)
{
    ChainSettings settings;
    settings.predelayMs = 100.0f;
    settings.decaySeconds = 8.0f;
    settings.mix = 1.0f;

    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        chain.prepare (rate);
        const auto length = static_cast<size_t> (rate);
        auto signal = stereoNoise (length, 6);
        // One second of noise, then eleven of silence. lastPeak covers the final second.
        signal.left.resize (12 * length, 0.0f);
        signal.right.resize (12 * length, 0.0f);

        const auto output = processed (signal, settings);
        float peak = 0.0f, lastPeak = 0.0f;
        for (size_t i = 0; i < output.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.left[i]) && std::isfinite (output.right[i])) << "sample " << i;
            const float magnitude = std::max (std::fabs (output.left[i]), std::fabs (output.right[i]));
            peak = std::max (peak, magnitude);
            if (i >= 11 * length)
                lastPeak = std::max (lastPeak, magnitude);
        }
        EXPECT_GT (peak, 0.1f);
        EXPECT_LT (lastPeak, peak * 1e-3f); // an 8 s decay is more than 60 dB down ten seconds later
    }
}

// Under flush-to-zero, as in the processor, the tail ends in exact zeros or normal numbers: subnormal
// arithmetic is far slower on many processors.
TEST_F (ReverbChainTest, TailNeverTurnsSubnormal)
{
    // Flush-to-zero is on for the whole test and is restored when flushDenormals goes out of
    // scope.
    ScopedFlushDenormals flushDenormals;
    ChainSettings settings;
    settings.decaySeconds = 0.5f;
    settings.mix = 1.0f;

    // 0.1 s of noise, then silence up to ten seconds.
    auto signal = stereoNoise (4800, 10);
    signal.left.resize (10 * 48000, 0.0f);
    signal.right.resize (10 * 48000, 0.0f);
    const auto output = processed (signal, settings);

    const auto isZeroOrNormal = [] (float x)
    {
        return x == 0.0f || std::isnormal (x);
    };
    for (size_t i = 0; i < output.left.size(); ++i)
        ASSERT_TRUE (isZeroOrNormal (output.left[i]) && isZeroOrNormal (output.right[i])) << "sample " << i;

    const auto& tank = chain.reverbTank;
    // Every piece of state that decays is checked, not just the output.
    for (float state : { tank.lowCutState, tank.dampStateLeft, tank.dampStateRight, tank.envelope, chain.dcBlockPrevOut,
                         chain.meterMeanSquareLeft, chain.meterMeanSquareRight })
        EXPECT_TRUE (isZeroOrNormal (state)) << state;
    // The tail must have decayed to nearly nothing by the last sample, so the zero-or-normal check
    // above cannot pass on large values alone.
    EXPECT_LT (std::fabs (output.left.back()), 1e-30f);
}

// A NaN from the host reaches the output where it came in, but the reverb and the meters take it as silence.
TEST_F (ReverbChainTest, NanBurstIsHeardAsSilenceByTheReverbAndTheMeters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChainSettings settings;
    settings.meterInput = true;

    auto withNans = stereoNoise (3 * 4800, 12, 0.5f);
    auto withZeros = withNans;
    // 64 samples at the start of the second tenth of a second, with NaN in one copy and zeros in
    // the other.
    for (size_t i = 4800; i < 4864; ++i)
    {
        withNans.left[i] = withNans.right[i] = nan;
        withZeros.left[i] = withZeros.right[i] = 0.0f;
    }

    ReverbChain zeroChain;
    zeroChain.prepare (sampleRate);
    processInBlocks (zeroChain, withZeros, settings, 512);
    processInBlocks (chain, withNans, settings, 512);

    for (size_t i = 0; i < withNans.left.size(); ++i)
    {
        if (i >= 4800 && i < 4864)
        {
            // NaN passes through the dry path at its own position.
            ASSERT_TRUE (std::isnan (withNans.left[i])) << "sample " << i;
            continue;
        }
        // Everywhere else the two runs agree bit for bit, so neither the reverb's state nor the
        // meters ever took in the NaN.
        ASSERT_EQ (bitsOf (withNans.left[i]), bitsOf (withZeros.left[i])) << "sample " << i;
        ASSERT_EQ (bitsOf (withNans.right[i]), bitsOf (withZeros.right[i])) << "sample " << i;
    }
    EXPECT_EQ (bitsOf (chain.meterLevelLeft()), bitsOf (zeroChain.meterLevelLeft()));
    EXPECT_EQ (bitsOf (chain.meterLevelRight()), bitsOf (zeroChain.meterLevelRight()));
}

// An infinite sample drives the reverb to its limit at most, a NaN in one channel silences it for a sample;
// the meters skip samples whose square is not finite, so they read as if those samples had been silent.
TEST_F (ReverbChainTest, NonFiniteSamplesLeaveEverythingFinite)
{
    const float infinity = std::numeric_limits<float>::infinity();

    for (bool tube : { true, false })
        for (bool meterInput : { true, false })
        {
            SCOPED_TRACE (testing::Message()
                          << (tube ? "tube" : "solid state") << ", metering " << (meterInput ? "input" : "output"));
            chain.prepare (sampleRate);
            ChainSettings settings;
            settings.tubeCharacter = tube;
            settings.meterInput = meterInput;
            settings.mix = 0.5f;

            auto signal = stereoNoise (512, 13, 0.5f);
            auto silenced = signal;
            signal.left[100] = signal.right[100] = infinity; // drives to the limit
            signal.left[200] = infinity; // with -inf: a NaN sum
            signal.right[200] = -infinity;
            signal.right[300] = std::numeric_limits<float>::quiet_NaN();
            signal.left[400] = -1.0e30f; // a square that overflows
            // silenced sets to zero exactly the samples the meters must skip: left 100, 200 and
            // 400, and right 100, 200 and 300.
            for (size_t i : { 100, 200, 400 })
                silenced.left[i] = 0.0f;
            for (size_t i : { 100, 200, 300 })
                silenced.right[i] = 0.0f;
            processed (signal, settings);

            ASSERT_TRUE (std::isfinite (chain.meterLevelLeft()));
            ASSERT_TRUE (std::isfinite (chain.meterLevelRight()));
            // Noise within ±0.5 keeps the meters well below 2.
            EXPECT_LT (chain.meterLevelLeft(), 2.0f);
            EXPECT_LT (chain.meterLevelRight(), 2.0f);

            // Only input metering can be compared with the silenced run: the output still carries
            // the reverb driven by the infinite sample.
            if (meterInput)
            {
                ReverbChain reference;
                reference.prepare (sampleRate);
                processInBlocks (reference, silenced, settings, 512);
                EXPECT_EQ (bitsOf (chain.meterLevelLeft()), bitsOf (reference.meterLevelLeft()));
                EXPECT_EQ (bitsOf (chain.meterLevelRight()), bitsOf (reference.meterLevelRight()));
            }

            // Twenty further blocks of fresh noise check that no state stayed non-finite.
            for (int block = 0; block < 20; ++block)
            {
                const auto output =
                    processed (stereoNoise (512, 14 + static_cast<unsigned int> (block), 0.5f), settings);
                for (size_t i = 0; i < output.left.size(); ++i)
                    ASSERT_TRUE (std::isfinite (output.left[i]) && std::isfinite (output.right[i]))
                        << "block " << block << ", sample " << i;
                ASSERT_TRUE (std::isfinite (chain.meterLevelLeft()) && std::isfinite (chain.meterLevelRight()))
                    << "block " << block;
            }
        }
}
} // namespace
