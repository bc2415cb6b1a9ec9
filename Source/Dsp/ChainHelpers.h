#pragma once

#include "Dsp/PortableMaths.h"

// A level in decibels as a linear gain; -100 dB or below is silence.
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? portable::powerOfTen (decibels * 0.05f) : 0.0f;
}

// Asymmetric soft clipper: small signals pass with gain 0.85 when positive and 1.05 when negative,
// the output stays within +-4. Both drives are free of branches, so loops over them vectorise.
inline float tubeDrive (float input) noexcept
{
    const float scaled = input * 0.25f;
    return portable::tanh (portable::select (scaled >= 0.0f, scaled * 0.85f, scaled * 1.05f)) * 4.0f;
}

// Symmetric soft clipper: small signals pass with gain 1, the output stays within +-5.2.
inline float solidStateDrive (float input) noexcept
{
    const float scaled = input / 5.2f;
    return portable::tanh (scaled * scaled * scaled + scaled) * 5.2f;
}

// Feedback coefficient of a DC blocker with its corner near 5 Hz.
inline float dcBlockerCoefficient (double sampleRate) noexcept
{
    return 1.0f - 31.415928f / static_cast<float> (sampleRate);
}

// One step of the DC blocker output = input - previousInput + coefficient * previousOutput.
inline float blockDc (float input, float coefficient, float& previousInput, float& previousOutput) noexcept
{
    const float output = previousOutput * coefficient + (input - previousInput);
    previousInput = input;
    previousOutput = output;
    return output;
}
