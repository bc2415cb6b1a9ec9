#pragma once

#include "Dsp/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Stereo reverberator fed by one mono sample: pre-delay, an 80 Hz low-shelf cut, four series all-pass
// diffusers, then two loops (all-pass, delay, damping low-pass) that feed each other crosswise in a
// figure eight, each pass scaled by the loop gain so that the tail falls 60 dB over decaySeconds. The
// damping cut-off follows the level of the tail; spread lengthens the right loop. Fields are public because the chain writes the block settings directly:
// preDelay.delaySamples, lowCutGain, decaySeconds (at least 0.05) and tone (0..1).
class ReverbTank
{
public:
    void prepare (double newSampleRate);
    // Silences every delay line and filter, keeping the buffers, the delays and the settings.
    void reset() noexcept;
    void setSpread (float amount) noexcept;
    void process (float input, float& left, float& right) noexcept;

    double sampleRate = 44100.0;
    DelayLine preDelay;
    float lowCutCoeff = 0.5f;
    float lowCutState = 0.0f;
    float lowCutGain = 0.0f;   // gain below 80 Hz minus one
    DelayLine diffuser1, diffuser2, diffuser3, diffuser4;
    DelayLine loopAllPassLeft;
    DelayLine loopDelayLeft;
    float dampCoeffLeft = 0.5f;
    float dampStateLeft = 0.0f;
    float outLeft = 0.0f;
    DelayLine loopAllPassRight;
    DelayLine loopDelayRight;
    float dampCoeffRight = 0.5f;
    float dampStateRight = 0.0f;
    float outRight = 0.0f;
    float decaySeconds = 2.5f;
    float tone = 0.5f;
    float spread = 1.0f;
    float loopTimeSeconds = 0.03f;   // mean of the two loop delays
    float envelope = 0.0f;

    // Per-pass loop gain for a 60 dB fall over decaySeconds; derived by process.
    float loopGain = 1.0f;

private:
    // powf and expf are among the costliest steps of a sample, yet their inputs change at most once per block
    // (loop gain) or rarely (the cut-off sits at 400 Hz or at the tone's limit unless the tail is fading),
    // so both are recomputed only when an input differs from the one last used. NaN never compares equal,
    // which forces the first computation.
    float loopGainDecaySeconds = std::numeric_limits<float>::quiet_NaN();
    float loopGainLoopTimeSeconds = std::numeric_limits<float>::quiet_NaN();
    float dampCutOff = std::numeric_limits<float>::quiet_NaN();

    static constexpr float diffuserGain = 0.6f;
    static constexpr float loopAllPassGain = 0.5f;
    static constexpr float directLevel = 0.35f;

    void updateLoopGain() noexcept;
    void updateDampingCoefficients (float cutOff) noexcept;
};

// Keeps a one-pole coefficient within 0.0001 .. 0.999.
inline float clampCoefficient (float coefficient) noexcept
{
    return coefficient < 0.0001f ? 0.0001f : std::min (coefficient, 0.999f);
}

// Defined here so that the chain's per-sample loop inlines it.
inline void ReverbTank::process (float input, float& left, float& right) noexcept
{
    const float delayed = preDelay.tick (input);
    lowCutState += (delayed - lowCutState) * lowCutCoeff;
    const float lowShelved = lowCutState * lowCutGain + delayed;

    float diffused = diffuser1.processAllPass (lowShelved, diffuserGain);
    diffused = diffuser2.processAllPass (diffused, diffuserGain);
    diffused = diffuser3.processAllPass (diffused, diffuserGain);
    diffused = diffuser4.processAllPass (diffused, diffuserGain);

    updateLoopGain();

    const float previousLeft = outLeft;
    const float previousRight = outRight;

    const float level = (std::fabs (previousLeft) + std::fabs (previousRight)) * 0.5f;
    envelope += (level - envelope) * (level > envelope ? 0.3f : 0.002f);

    // A quiet tail is darkened to 400 Hz; a loud one opens up to the tone's limit.
    const float topCutOff = tone * 8500.0f + 500.0f;
    const float followedCutOff = envelope * 40.0f * topCutOff + 200.0f;
    updateDampingCoefficients (followedCutOff < 400.0f ? 400.0f : std::min (topCutOff, followedCutOff));

    const float inLeft = previousRight * loopGain + diffused;
    const float inRight = previousLeft * loopGain + diffused;

    const float loopLeft = loopDelayLeft.tick (loopAllPassLeft.processAllPass (inLeft, loopAllPassGain));
    dampStateLeft += (loopLeft - dampStateLeft) * dampCoeffLeft;
    outLeft = dampStateLeft;

    const float loopRight = loopDelayRight.tick (loopAllPassRight.processAllPass (inRight, loopAllPassGain));
    dampStateRight += (loopRight - dampStateRight) * dampCoeffRight;
    outRight = dampStateRight;

    left = diffused * directLevel + outLeft;
    right = diffused * directLevel + outRight;
}

inline void ReverbTank::updateLoopGain() noexcept
{
    if (decaySeconds == loopGainDecaySeconds && loopTimeSeconds == loopGainLoopTimeSeconds)
        return;

    loopGain = powf (10.0f, loopTimeSeconds * -3.0f / decaySeconds);
    loopGainDecaySeconds = decaySeconds;
    loopGainLoopTimeSeconds = loopTimeSeconds;
}

inline void ReverbTank::updateDampingCoefficients (float cutOff) noexcept
{
    if (cutOff == dampCutOff)
        return;

    dampCoeffLeft = dampCoeffRight = clampCoefficient (1.0f - expf (cutOff * -6.2831855f / static_cast<float> (sampleRate)));
    dampCutOff = cutOff;
}
