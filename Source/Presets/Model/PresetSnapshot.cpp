/*
 * Turns the parameter tree's state into XML text and back. capture and withValues both serialize a
 * copy of the state through snapshotOf; withValues writes its values into that copy only. apply
 * and isUsable both parse with PluginState::readStateXml, so any snapshot isUsable accepts is one
 * that apply restores.
 */
#include "Presets/Model/PresetSnapshot.h"

#include "Processor/PluginState.h"

namespace PresetSnapshot
{
namespace
{
juce::String snapshotOf (const juce::ValueTree& state)
{
    // A state that is not valid gives an empty string, as does one whose XML cannot be created.
    if (! state.isValid())
        return {};

    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

} // namespace

juce::String capture (juce::AudioProcessorValueTreeState& parameters) { return snapshotOf (parameters.copyState()); }

juce::String withValues (juce::AudioProcessorValueTreeState& parameters,
                         const std::vector<PresetParameterValue>& values)
{
    auto state = parameters.copyState();

    // Each value as the parameter holds it once set: within the range, on its steps.
    for (const auto& [parameterId, plainValue] : values)
        if (auto* parameter = parameters.getParameter (parameterId))
            PluginState::setParameterValue (state, parameterId,
                                            parameter->convertFrom0to1 (parameter->convertTo0to1 (plainValue)));

    return snapshotOf (state);
}

void apply (juce::AudioProcessorValueTreeState& parameters, const juce::String& snapshot)
{
    if (auto state = PluginState::readStateXml (snapshot); state.isValid())
        PluginState::replaceState (parameters, std::move (state));
}

bool isUsable (const juce::String& snapshot) { return PluginState::readStateXml (snapshot).isValid(); }
} // namespace PresetSnapshot
