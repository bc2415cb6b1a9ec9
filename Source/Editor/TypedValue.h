#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Reads a value typed for a parameter, as the parameter's normalised value: a number in the parameter's units,
// with or without the unit after it ("4", "4 s", "4.0s", "-3 dB"; a comma may stand for the decimal point).
// A number beyond the range gives the range's end; a choice is named by its number ("-10"). Anything else
// (no number, words after it, another unit, an unknown choice, NaN or infinity) reads as nothing.
std::optional<float> readTypedValue (const juce::RangedAudioParameter& parameter, const juce::String& text);
