/*
 * Checks estimateRt60 and measureLevels against synthetic signals whose answers are known:
 * decaying noise for the reverberation time, and a square wave, an impulse and silence for the
 * levels.
 */
#include "RenderAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;

// White noise whose level falls by 60 dB every rt60 seconds.
AudioData decayingNoise (double rt60, double seconds)
{
    // The fixed seed makes the noise the same on every run.
    std::mt19937 generator (7);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    std::vector<float> samples (static_cast<std::size_t> (seconds * sampleRate));

    // The gain 10^(-3 i / (rt60 fs)) reaches 10^-3, which is -60 dB, at i = rt60 fs. For example,
    // with rt60 0.5 at 48 kHz that happens at sample 24000.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise (generator)
                     * static_cast<float> (std::pow (10.0, -3.0 * static_cast<double> (i) / (rt60 * sampleRate)));

    return { sampleRate, { samples, samples } };
}
} // namespace

TEST (RenderAnalysisTest, EstimatesTheReverberationTimeOfAnExponentialDecay)
{
    for (const auto rt60 : { 0.5, 1.5, 4.0 })
    {
        // The signal lasts 1.5 rt60 so that the decay passes -60 dB, and the estimate must land
        // within 10 percent.
        const auto estimate = estimateRt60 (decayingNoise (rt60, 1.5 * rt60), 0);
        ASSERT_TRUE (estimate.has_value()) << rt60;
        EXPECT_NEAR (*estimate, rt60, 0.1 * rt60);
    }
}

TEST (RenderAnalysisTest, GivesNoEstimateForSilenceOrADecayCutShort)
{
    EXPECT_FALSE (estimateRt60 (AudioData { sampleRate, { std::vector<float> (48000, 0.0f) } }, 0).has_value());
    // An 8 s decay cut off after 2 s falls only 60 * 2 / 8 = 15 dB, too little for an estimate.
    EXPECT_FALSE (estimateRt60 (decayingNoise (8.0, 2.0), 0).has_value());
}

TEST (RenderAnalysisTest, MeasuresPeakAndRmsInDecibelsFullScale)
{
    std::vector<float> fullScaleSquare (1000);

    for (std::size_t i = 0; i < fullScaleSquare.size(); ++i)
        fullScaleSquare[i] = i % 2 == 0 ? 1.0f : -1.0f;

    std::vector<float> halfScaleImpulse (1000, 0.0f);
    halfScaleImpulse[10] = -0.5f;

    const auto levels =
        measureLevels ({ sampleRate, { fullScaleSquare, halfScaleImpulse, std::vector<float> (1000, 0.0f) } });

    ASSERT_EQ (levels.size(), 3u);
    EXPECT_NEAR (levels[0].peakDb, 0.0, 1.0e-9);
    EXPECT_NEAR (levels[0].rmsDb, 0.0, 1.0e-9);
    // A single -0.5 sample peaks at 20 log10(0.5) = -6.0206 dB. Its RMS over 1000 samples is 10
    // log10(0.25 / 1000) = -36.0206 dB.
    EXPECT_NEAR (levels[1].peakDb, -6.0206, 1.0e-3);
    EXPECT_NEAR (levels[1].rmsDb, -36.0206, 1.0e-3);
    // Silence must give negative infinity for both measures, not an error or a finite floor.
    EXPECT_TRUE (std::isinf (levels[2].peakDb) && levels[2].peakDb < 0.0);
    EXPECT_TRUE (std::isinf (levels[2].rmsDb) && levels[2].rmsDb < 0.0);
}
