#include "Presets/Model/FactoryPresets.h"

#include "Presets/Model/PresetManager.h"

void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPresetValues& preset)
{
    for (const auto& [parameterId, plainValue] : parameterValuesOf (preset))
        if (auto* parameter = parameters.getParameter (parameterId))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void registerFactoryPresets (PresetManager& manager)
{
    for (const auto& preset : factoryPresetTable)
        manager.addFactoryPreset (preset.name,
                                  [&preset] (juce::AudioProcessorValueTreeState& parameters) { applyFactoryPreset (parameters, preset); });
}
