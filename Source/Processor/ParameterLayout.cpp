/*
 * Turns each row of parameterDefinitions into the framework parameter class that its kind calls
 * for, and adds the parameters to a layout in table order.
 */
#include "Processor/ParameterLayout.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDefinition& definition)
{
    // Every parameter uses version hint 0.
    const juce::ParameterID id { definition.id, 0 };

    switch (definition.kind)
    {
        case ParameterKind::choice:
            // The names come from splitting the space-separated string, so "0 -4 -10 -16" gives
            // four choices, and the default is read as an index into them.
            return std::make_unique<juce::AudioParameterChoice> (
                id, definition.name, juce::StringArray::fromTokens (definition.choiceNames, false),
                (int) definition.defaultValue);
        case ParameterKind::onOff:
            // The switch defaults to on when its default value is above 0.5.
            return std::make_unique<juce::AudioParameterBool> (id, definition.name, definition.defaultValue > 0.5f);
        // A continuous parameter falls through to the float parameter below, which uses the step
        // as its range interval.
        case ParameterKind::continuous: break;
    }

    return std::make_unique<juce::AudioParameterFloat> (
        id, definition.name, juce::NormalisableRange<float> (definition.minimum, definition.maximum, definition.step),
        definition.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& definition : parameterDefinitions)
        layout.add (makeParameter (definition));

    return layout;
}
