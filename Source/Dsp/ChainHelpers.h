#pragma once

#include "Dsp/PortableMaths.h"

// A level in decibels as a linear gain; -100 dB or below is silence.
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? portable::powerOfTen (decibels * 0.05f) : 0.0f;
}

// The two drives are free of branches, so loops over them vectorise. With moderate set, an input must stay
// within the drive's moderateInput, which keeps its tanh within the range of the faster moderateTanh.
template <bool moderate>
float driveTanh (float x) noexcept
{
    if constexpr (moderate)
        return portable::moderateTanh (x);
    else
        return portable::tanh (x);
}

// Asymmetric soft clipper: small signals pass with gain 0.85 when positive and 1.05 when negative,
// the output stays within +-4.
struct TubeDrive
{
    static constexpr float moderateInput = 29.0f; // at most 29 * 0.25 * 1.05 = 7.6125 for the tanh

    template <bool moderate = false>
    static float apply (float input) noexcept
    {
        const float scaled = input * 0.25f;
        return driveTanh<moderate> (portable::select (scaled >= 0.0f, scaled * 0.85f, scaled * 1.05f)) * 4.0f;
    }
};

// Symmetric soft clipper: small signals pass with gain 1, the output stays within +-5.2.
struct SolidStateDrive
{
    static constexpr float moderateInput = 9.2f; // u = 9.2 / 5.2 gives at most u^3 + u = 7.31 for the tanh

    template <bool moderate = false>
    static float apply (float input) noexcept
    {
        const float scaled = input / 5.2f;
        return driveTanh<moderate> (scaled * scaled * scaled + scaled) * 5.2f;
    }
};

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
