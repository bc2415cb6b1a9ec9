/*
 * Factory rows become vectors of parameter values, which are either written straight into the
 * parameter tree or handed to the preset manager, one entry per row.
 */
#include "Presets/Model/FactoryPresets.h"

#include "Presets/Model/PresetManager.h"

namespace
{
// The vector form is what both applyPlainValues and addFactoryPreset take.
std::vector<PresetParameterValue> plainValuesOf (const FactoryPresetValues& preset)
{
    const auto values = parameterValuesOf (preset);
    return { values.begin(), values.end() };
}
} // namespace

void applyPlainValues (juce::AudioProcessorValueTreeState& parameters, const std::vector<PresetParameterValue>& values)
{
    for (const auto& [parameterId, plainValue] : values)
        if (auto* parameter = parameters.getParameter (parameterId))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPresetValues& preset)
{
    applyPlainValues (parameters, plainValuesOf (preset));
}

void registerFactoryPresets (PresetManager& manager)
{
    for (const auto& preset : factoryPresetTable)
        manager.addFactoryPreset (preset.name, plainValuesOf (preset));
}
