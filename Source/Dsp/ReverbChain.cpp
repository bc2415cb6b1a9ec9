#include "Dsp/ReverbChain.h"

#include "Dsp/ChainHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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
} // namespace

void ReverbChain::prepare (double sampleRate)
{
    meterSmoothing = 1.0f - expf (-1.0f / (static_cast<float> (sampleRate) * 0.3f));
    meterMeanSquareLeft = meterMeanSquareRight = 0.0f;

    reverbTank.prepare (sampleRate);

    dcBlockPrevIn = dcBlockPrevOut = 0.0f;
    dcBlockCoeff = dcBlockerCoefficient (sampleRate);
}

void ReverbChain::applyBlockSettings (const ChainSettings& settings) noexcept
{
    auto& preDelay = reverbTank.preDelay;
    preDelay.delaySamples = delayInSamples (settings.predelayMs, static_cast<float> (reverbTank.sampleRate), preDelay.size());

    reverbTank.lowCutGain = decibelsToGain (lowCutTableDb[std::clamp (settings.cut80Index, 0, 3)]) - 1.0f;
    reverbTank.decaySeconds = std::max (settings.decaySeconds, 0.05f);
    reverbTank.tone = std::clamp (settings.tone, 0.0f, 1.0f);
    reverbTank.setSpread (settings.spread);
}

void ReverbChain::process (float* left, float* right, int numSamples, const ChainSettings& settings) noexcept
{
    applyBlockSettings (settings);

    const float inputGain = decibelsToGain (settings.inputDb);
    const float outputGain = decibelsToGain (settings.outputDb);
    const float dryLevel = 1.0f - settings.mix;
    const float wetLevel = settings.mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float dryLeft = left[i];
        const float dryRight = right[i];

        const float mono = (dryLeft + dryRight) * 0.5f * inputGain;
        float driven = settings.tubeCharacter ? tubeDrive (mono) : solidStateDrive (mono);

        // Both drives map infinities to finite values, so only a NaN could reach the loops and circulate
        // there for ever; the reverb hears it as silence instead.
        if (std::isnan (driven))
            driven = 0.0f;

        float wetLeft, wetRight;
        reverbTank.process (blockDc (driven, dcBlockCoeff, dcBlockPrevIn, dcBlockPrevOut), wetLeft, wetRight);

        const float outLeft = (dryLeft * dryLevel + wetLeft * wetLevel) * outputGain;
        const float outRight = (dryRight * dryLevel + wetRight * wetLevel) * outputGain;
        left[i] = outLeft;
        right[i] = outRight;

        const float meteredLeft = settings.meterInput ? dryLeft : outLeft;
        const float meteredRight = settings.meterInput ? dryRight : outRight;
        meterMeanSquareLeft += (meterSquare (meteredLeft) - meterMeanSquareLeft) * meterSmoothing;
        meterMeanSquareRight += (meterSquare (meteredRight) - meterMeanSquareRight) * meterSmoothing;
    }
}

float ReverbChain::meterLevelLeft() const noexcept
{
    return sqrtf (meterMeanSquareLeft);
}

float ReverbChain::meterLevelRight() const noexcept
{
    return sqrtf (meterMeanSquareRight);
}
