#pragma once

#include "Dsp/DampingCurve.h"
#include "Dsp/DelayLine.h"
#include "Dsp/PortableMaths.h"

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

    // Runs numSamples samples: the input of sample i is feed (i), and sink (i, left, right) takes its outputs.
    // Both are called in sample order, so they may carry state of their own from sample to sample.
    template <typename Feed, typename Sink>
    void process (int numSamples, Feed&& feed, Sink&& sink) noexcept;

    double sampleRate = 44100.0;
    DelayLine preDelay;
    float lowCutCoeff = 0.5f;
    float lowCutState = 0.0f;
    float lowCutGain = 0.0f; // gain below 80 Hz minus one
    DelayLine diffuser1, diffuser2, diffuser3, diffuser4;
    DelayLine loopAllPassLeft;
    DelayLine loopDelayLeft;
    float dampStateLeft = 0.0f;
    DelayLine loopAllPassRight;
    DelayLine loopDelayRight;
    float dampStateRight = 0.0f;
    float dampCoeff = 0.5f; // the damping low-pass's coefficient in both loops, last set by process
    float decaySeconds = 2.5f;
    float tone = 0.5f;
    float spread = 1.0f;
    float loopTimeSeconds = 0.03f; // mean of the two loop delays
    float envelope = 0.0f;

    // Per-pass loop gain for a 60 dB fall over decaySeconds; derived by process.
    float loopGain = 1.0f;

private:
    // The loop gain's inputs change at most once per block, so the power is recomputed only when an input
    // differs from the one last used. NaN never compares equal, which forces the first computation.
    float loopGainDecaySeconds = std::numeric_limits<float>::quiet_NaN();
    float loopGainLoopTimeSeconds = std::numeric_limits<float>::quiet_NaN();

    DampingCurve damping;

    static constexpr float diffuserGain = 0.6f;
    static constexpr float loopAllPassGain = 0.5f;
    static constexpr float directLevel = 0.35f;

    void updateLoopGain() noexcept;
};

// Defined here so that the chain's per-sample loop inlines it. The delay lines are walked through pointers in
// runs that end where one of them wraps, with the filter states in locals while a run goes on.
template <typename Feed, typename Sink>
void ReverbTank::process (int numSamples, Feed&& feed, Sink&& sink) noexcept
{
    updateLoopGain();

    DelayLine* const lines[] = { &preDelay,        &diffuser1,     &diffuser2,        &diffuser3,     &diffuser4,
                                 &loopAllPassLeft, &loopDelayLeft, &loopAllPassRight, &loopDelayRight };
    const float gain = loopGain;
    const float lowCutCoefficient = lowCutCoeff, lowCutShelf = lowCutGain;
    float lowCut = lowCutState;
    float dampLeft = dampStateLeft;
    float dampRight = dampStateRight;
    float previousLeft = dampLeft;
    float previousRight = dampRight;
    float coefficient = dampCoeff;

    // Twice the envelope, which spares halving the level every sample; scaling by two is exact, so the
    // arithmetic is the same.
    float twiceEnvelope = envelope * 2.0f;

    // The damping coefficient is read from the damping curve at the envelope's exponent, a linear map of the
    // envelope. The chain of dependent steps from one sample to the next runs through the level, the
    // coefficient and the loop outputs, so the exponent is written as the map of the envelope's step with the
    // last envelope's share apart: only the level's own term waits for the loop outputs. The envelope keeps
    // its own arithmetic, so rounding in the map never builds up.
    const auto segment = damping.segmentFor (tone * 8500.0f + 500.0f);
    constexpr float riseStep = 0.3f, fallStep = 0.002f;
    const float perTwiceLevel = segment.slope * 0.5f;
    const float riseKeeps = perTwiceLevel * (1.0f - riseStep), riseTakes = perTwiceLevel * riseStep;
    const float fallKeeps = perTwiceLevel * (1.0f - fallStep);
    const float fallTakes = perTwiceLevel * fallStep;
    const float brightTwiceEnvelope = (segment.brightLimit - segment.offset) / perTwiceLevel;

    inRunsWithoutWrap (
        lines, numSamples,
        [&] (int start, int length)
        {
            const float* const preDelayRead = preDelay.readPointer();
            float* const preDelayWrite = preDelay.writePointer();
            const float* const diffuser1Read = diffuser1.readPointer();
            float* const diffuser1Write = diffuser1.writePointer();
            const float* const diffuser2Read = diffuser2.readPointer();
            float* const diffuser2Write = diffuser2.writePointer();
            const float* const diffuser3Read = diffuser3.readPointer();
            float* const diffuser3Write = diffuser3.writePointer();
            const float* const diffuser4Read = diffuser4.readPointer();
            float* const diffuser4Write = diffuser4.writePointer();
            const float* const allPassLeftRead = loopAllPassLeft.readPointer();
            float* const allPassLeftWrite = loopAllPassLeft.writePointer();
            const float* const delayLeftRead = loopDelayLeft.readPointer();
            float* const delayLeftWrite = loopDelayLeft.writePointer();
            const float* const allPassRightRead = loopAllPassRight.readPointer();
            float* const allPassRightWrite = loopAllPassRight.writePointer();
            const float* const delayRightRead = loopDelayRight.readPointer();
            float* const delayRightWrite = loopDelayRight.writePointer();

            for (int i = 0; i < length; ++i)
            {
                const float input = feed (start + i);
                const float delayed = preDelayRead[i];
                preDelayWrite[i] = input;
                lowCut += (delayed - lowCut) * lowCutCoefficient;
                const float lowShelved = lowCut * lowCutShelf + delayed;

                float direct = DelayLine::allPass (diffuser1Read[i], diffuser1Write[i], lowShelved, diffuserGain);
                direct = DelayLine::allPass (diffuser2Read[i], diffuser2Write[i], direct, diffuserGain);
                direct = DelayLine::allPass (diffuser3Read[i], diffuser3Write[i], direct, diffuserGain);
                direct = DelayLine::allPass (diffuser4Read[i], diffuser4Write[i], direct, diffuserGain);

                // The envelope rises with a step of 0.3 and falls with one of 0.002. Rises and falls come in runs,
                // so a branch is well predicted, which keeps the choice out of the chain. A loud tail holds the
                // cut-off at the tone's limit, where the exponent is not needed.
                const float twiceLevel = std::fabs (previousLeft) + std::fabs (previousRight);
                const float rise = twiceLevel - twiceEnvelope;
                if (twiceLevel > twiceEnvelope)
                {
                    const float exponent = (twiceEnvelope * riseKeeps + segment.offset) + twiceLevel * riseTakes;
                    twiceEnvelope += rise * riseStep;
                    coefficient = twiceEnvelope >= brightTwiceEnvelope ? segment.brightCoefficient
                                                                       : damping.coefficient (exponent, segment);
                }
                else
                {
                    // A fall moves the exponent only a little from where the last envelope's share puts it, so
                    // the curve is looked up there, off the chain.
                    const float settled = twiceEnvelope * fallKeeps + segment.offset;
                    twiceEnvelope += rise * fallStep;
                    coefficient = twiceEnvelope >= brightTwiceEnvelope
                                      ? segment.brightCoefficient
                                      : damping.coefficient (settled, twiceLevel, fallTakes, segment);
                }

                const float inLeft = previousRight * gain + direct;
                const float inRight = previousLeft * gain + direct;

                const float loopLeft = delayLeftRead[i];
                delayLeftWrite[i] =
                    DelayLine::allPass (allPassLeftRead[i], allPassLeftWrite[i], inLeft, loopAllPassGain);
                dampLeft += (loopLeft - dampLeft) * coefficient;

                const float loopRight = delayRightRead[i];
                delayRightWrite[i] =
                    DelayLine::allPass (allPassRightRead[i], allPassRightWrite[i], inRight, loopAllPassGain);
                dampRight += (loopRight - dampRight) * coefficient;
                previousLeft = dampLeft;
                previousRight = dampRight;

                sink (start + i, direct * directLevel + dampLeft, direct * directLevel + dampRight);
            }
        });

    lowCutState = lowCut;
    dampStateLeft = dampLeft;
    dampStateRight = dampRight;
    dampCoeff = coefficient;
    envelope = twiceEnvelope * 0.5f;
}

inline void ReverbTank::updateLoopGain() noexcept
{
    if (decaySeconds == loopGainDecaySeconds && loopTimeSeconds == loopGainLoopTimeSeconds)
        return;

    loopGain = portable::powerOfTen (loopTimeSeconds * -3.0f / decaySeconds);
    loopGainDecaySeconds = decaySeconds;
    loopGainLoopTimeSeconds = loopTimeSeconds;
}
