#pragma once

#include "AudioFile.h"

#include <optional>
#include <string>

// Stereo test inputs, the same on both channels: a full-scale one-sample impulse at the start, white noise
// and a 440 Hz sine at -6 dBFS peak, or digital silence.
enum class TestSignal
{
    impulse,
    noise,
    sine,
    silence
};

std::optional<TestSignal> testSignalNamed (const std::string& name);

AudioData makeTestSignal (TestSignal signal, double sampleRate, double seconds);
