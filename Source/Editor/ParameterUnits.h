#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The unit that follows a parameter's value text on the panel ("2.50" reads "2.50 s"): the parameter's own label
// when it has one, else the unit of its values; empty for switches.
juce::String unitOf (const juce::RangedAudioParameter& parameter);
