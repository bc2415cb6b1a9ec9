#pragma once

#include "Presets/Model/FactoryPresetTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class PresetManager;

// Writes plain values through the parameter objects, so the host is told of every change. A parameter ID that
// the tree does not have is skipped.
void applyPlainValues (juce::AudioProcessorValueTreeState& parameters, const std::vector<PresetParameterValue>& values);

// A factory preset's eleven values, applied as above.
void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPresetValues& preset);

// Adds the whole factory bank to the manager, in table order.
void registerFactoryPresets (PresetManager& manager);
