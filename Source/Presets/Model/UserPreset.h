#pragma once

#include <juce_core/juce_core.h>

// A snapshot of the parameter tree's state, kept as XML text under a name that need not be unique: an entry of
// the user preset store, and the content of an exchange file.
struct UserPreset
{
    juce::String name;
    juce::String state;
};
