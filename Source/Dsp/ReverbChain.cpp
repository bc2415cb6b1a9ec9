#include "Dsp/ReverbChain.h"

#include "Dsp/ChainHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// Level of the band below 80 Hz for each setting of the low cut.
constexpr float lowCutTableDb[] = { 0.0f, -4.0f, -10.0f, -16.0f };

// Square of a metered sample. A sample whose square is not finite (NaN, infinity, or beyond 1.8e19) counts
// as silence, so a single bad sample cannot stick in the mean square and the meter carries on at once.
float meterSquare (float sample) noexcept
{
    const float square = sample * sample;
    return square <= FLT_MAX ? square : 0.0f;
}

// Holds a setting within lowest .. highest; NaN becomes lowest.
float limited (float value, float lowest, float highest) noexcept
{
    return value >= lowest ? std::min (value, highest) : lowest;
}

// A gain setting in decibels; NaN counts as silence.
float gainOf (float decibels) noexcept { return std::isnan (decibels) ? 0.0f : decibelsToGain (decibels); }

// The reverb's feed: mono sum of the two channels, input gain and drive. Both drives keep a zero as it is
// (sign and all), so a silent stretch needs no drive; a stretch whose inputs all stay within the drive's
// moderate range (every stretch of audio that is not far beyond full scale) takes the faster tanh, with the
// same bits. Both drives map infinities to finite values, so only a NaN could reach the loops and circulate
// there for ever; the reverb hears it as silence.
template <typename Drive>
void driveInto (float* feed, const float* left, const float* right, int numSamples, float inputGain) noexcept
{
    int beyondModerate = 0, sounding = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        feed[i] = (left[i] + right[i]) * 0.5f * inputGain;
        beyondModerate |= ! (std::fabs (feed[i]) <= Drive::moderateInput);
        sounding |= feed[i] != 0.0f;
    }

    if (sounding == 0)
        return;

    if (beyondModerate == 0)
    {
        for (int i = 0; i < numSamples; ++i)
            feed[i] = Drive::template apply<true> (feed[i]);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float driven = Drive::apply (feed[i]);
        feed[i] = portable::select (driven != driven, 0.0f, driven);
    }
}
} // namespace

bool ReverbChain::supportsSampleRate (double sampleRate) noexcept
{
    return sampleRate >= minSampleRate && sampleRate <= maxSampleRate;
}

bool ReverbChain::prepare (double sampleRate)
{
    prepared = false;

    if (! supportsSampleRate (sampleRate))
        return false;

    meterSmoothing = 1.0f - portable::exp (-1.0f / (static_cast<float> (sampleRate) * 0.3f));
    reverbTank.prepare (sampleRate);
    dcBlockCoeff = dcBlockerCoefficient (sampleRate);
    reset();

    prepared = true;
    return true;
}

bool ReverbChain::isPrepared() const noexcept { return prepared; }

void ReverbChain::reset() noexcept
{
    meterMeanSquareLeft = meterMeanSquareRight = 0.0f;
    reverbTank.reset();
    dcBlockPrevIn = dcBlockPrevOut = 0.0f;
}

void ReverbChain::applyBlockSettings (const ChainSettings& settings) noexcept
{
    auto& preDelay = reverbTank.preDelay;
    preDelay.delaySamples =
        delayInSamples (settings.predelayMs, static_cast<float> (reverbTank.sampleRate), preDelay.size());

    reverbTank.lowCutGain = decibelsToGain (lowCutTableDb[std::clamp (settings.cut80Index, 0, 3)]) - 1.0f;
    reverbTank.decaySeconds = limited (settings.decaySeconds, 0.05f, std::numeric_limits<float>::max());
    reverbTank.tone = limited (settings.tone, 0.0f, 1.0f);
    reverbTank.setSpread (limited (settings.spread, 0.0f, 1.0f));
}

// The drive does not depend on the reverb, so it runs over a stretch of samples first, where its branch-free
// tanh vectorises; the DC blocker, the tank, the mix and the meters then run sample by sample.
void ReverbChain::process (float* left, float* right, int numSamples, const ChainSettings& settings) noexcept
{
    applyBlockSettings (settings);

    const float inputGain = gainOf (settings.inputDb);
    const float outputGain = gainOf (settings.outputDb);
    const float wetLevel = limited (settings.mix, 0.0f, 1.0f);
    const float dryLevel = 1.0f - wetLevel;
    const float dcCoeff = dcBlockCoeff;
    const float smoothing = meterSmoothing;
    const bool meterInput = settings.meterInput;
    float dcPreviousIn = dcBlockPrevIn;
    float dcPreviousOut = dcBlockPrevOut;
    float meanSquareLeft = meterMeanSquareLeft;
    float meanSquareRight = meterMeanSquareRight;

    for (int start = 0; start < numSamples; start += static_cast<int> (reverbFeed.size()))
    {
        const int length = std::min (numSamples - start, static_cast<int> (reverbFeed.size()));
        float* const blockLeft = left + start;
        float* const blockRight = right + start;

        if (settings.tubeCharacter)
            driveInto<TubeDrive> (reverbFeed.data(), blockLeft, blockRight, length, inputGain);
        else
            driveInto<SolidStateDrive> (reverbFeed.data(), blockLeft, blockRight, length, inputGain);

        reverbTank.process (
            length,
            [&] (int i) { return blockDc (reverbFeed[static_cast<size_t> (i)], dcCoeff, dcPreviousIn, dcPreviousOut); },
            [&] (int i, float wetLeft, float wetRight)
            {
                const float dryLeft = blockLeft[i];
                const float dryRight = blockRight[i];
                const float outLeft = (dryLeft * dryLevel + wetLeft * wetLevel) * outputGain;
                const float outRight = (dryRight * dryLevel + wetRight * wetLevel) * outputGain;
                blockLeft[i] = outLeft;
                blockRight[i] = outRight;

                const float meteredLeft = meterInput ? dryLeft : outLeft;
                const float meteredRight = meterInput ? dryRight : outRight;
                meanSquareLeft += (meterSquare (meteredLeft) - meanSquareLeft) * smoothing;
                meanSquareRight += (meterSquare (meteredRight) - meanSquareRight) * smoothing;
            });
    }

    dcBlockPrevIn = dcPreviousIn;
    dcBlockPrevOut = dcPreviousOut;
    meterMeanSquareLeft = meanSquareLeft;
    meterMeanSquareRight = meanSquareRight;
}

float ReverbChain::meterLevelLeft() const noexcept { return sqrtf (meterMeanSquareLeft); }

float ReverbChain::meterLevelRight() const noexcept { return sqrtf (meterMeanSquareRight); }
