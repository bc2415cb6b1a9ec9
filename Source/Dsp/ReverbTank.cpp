/*
 * Sizes the reverb tank's delay lines and filters for a sample rate, silences them, and sets the
 * two loop lengths from the spread. prepare allocates 100 ms per line, fills the damping table,
 * then calls reset and setSpread; setSpread reads the rate stored by prepare, so it is only
 * meaningful afterwards.
 */
#include "Dsp/ReverbTank.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

void ReverbTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const float rate = static_cast<float> (sampleRate);
    // Truncated: 0.1 * 48000 gives 4800 samples per line.
    const int elementSize = static_cast<int> (0.1 * sampleRate); // 100 ms

    // Eight spare samples so that the longest pre-delay still fits; the delay kept from the previous rate
    // is pulled back into the new buffer until the next block sets it again.
    preDelay.resize (8 + elementSize);
    // A delay longer than the new buffer would make the read index negative even after wrapping,
    // so it is held within 1 .. size.
    preDelay.delaySamples = std::clamp (preDelay.delaySamples, 1, preDelay.size());

    damping.prepare (sampleRate);
    // 502.65485 is 2 pi * 80, so the exponent is -2 pi 80 / rate.
    lowCutCoeff = clampedOnePoleCoefficient (1.0f - portable::exp (-502.65485f / rate)); // one pole at 80 Hz

    const struct
    {
        DelayLine& line;
        float milliseconds;
    } diffusers[] = { { diffuser1, 4.5f }, { diffuser2, 3.3f }, { diffuser3, 5.8f }, { diffuser4, 2.7f } };
    for (const auto& diffuser : diffusers)
    {
        diffuser.line.resize (elementSize);
        // At 48000 Hz, 4.5 ms becomes 216 samples.
        diffuser.line.delaySamples = delayInSamples (diffuser.milliseconds, rate, diffuser.line.size());
    }

    for (DelayLine* line : { &loopAllPassLeft, &loopDelayLeft, &loopAllPassRight, &loopDelayRight })
        line->resize (elementSize);

    reset();
    setSpread (1.0f);
}

void ReverbTank::reset() noexcept
{
    for (DelayLine* line : { &preDelay, &diffuser1, &diffuser2, &diffuser3, &diffuser4, &loopAllPassLeft,
                             &loopDelayLeft, &loopAllPassRight, &loopDelayRight })
        line->clear();

    lowCutState = 0.0f;
    dampStateLeft = 0.0f;
    dampStateRight = 0.0f;
    envelope = 0.0f;
}

void ReverbTank::setSpread (float amount) noexcept
{
    spread = amount < 0.0f ? 0.0f : std::min (amount, 1.0f);

    const float rate = static_cast<float> (sampleRate);
    // Spread 0.5 gives 36 ms.
    const float rightLoopMilliseconds = spread * 14.0f + 29.0f; // 29 .. 43 ms
    constexpr float leftLoopMilliseconds = 34.0f;

    loopDelayLeft.delaySamples = delayInSamples (leftLoopMilliseconds, rate, loopDelayLeft.size());
    loopDelayRight.delaySamples = delayInSamples (rightLoopMilliseconds, rate, loopDelayRight.size());
    loopAllPassLeft.delaySamples = delayInSamples (5.1f, rate, loopAllPassLeft.size());
    loopAllPassRight.delaySamples = delayInSamples (4.2f, rate, loopAllPassRight.size());

    // The mean of the two loop delays, leaving out the all-passes: at spread 1, (43 + 34) / 2 =
    // 38.5 ms.
    loopTimeSeconds = (rightLoopMilliseconds + leftLoopMilliseconds) * 0.001f * 0.5f;
}
