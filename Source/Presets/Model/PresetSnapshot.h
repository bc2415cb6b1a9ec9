#pragma once

#include "Presets/Model/FactoryPresetTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// A snapshot is the XML text of a copy of the parameter tree's state (a whole document, the eleven values and
// the "currentPreset" property): what user presets, exchange files and the snapshot slots keep.
namespace PresetSnapshot
{
// The snapshot of the present parameters. Taking it first writes the values that the tree has not recorded
// yet into the live tree (as the tree's own timer would a little later), which its listeners see as changes.
juce::String capture (juce::AudioProcessorValueTreeState& parameters);

// The snapshot that capture would give once the parameters held these plain values, taken without changing
// them. Parameters the values leave out keep their present values.
juce::String withValues (juce::AudioProcessorValueTreeState& parameters,
                         const std::vector<PresetParameterValue>& values);

// Restores a snapshot with the checks of a host's state; one that is not a state of this product changes nothing.
void apply (juce::AudioProcessorValueTreeState& parameters, const juce::String& snapshot);

// Whether apply would take the snapshot.
bool isUsable (const juce::String& snapshot);
} // namespace PresetSnapshot
