#include "Processor/ParameterLayout.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, 0 };

    switch (spec.kind)
    {
        case ParameterKind::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, juce::StringArray::fromTokens (spec.choiceNames, false),
                                                                 (int) spec.defaultValue);
        case ParameterKind::onOff:
            return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue > 0.5f);
        case ParameterKind::continuous:
            break;
    }

    return std::make_unique<juce::AudioParameterFloat> (id, spec.name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step),
                                                        spec.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterSpecs)
        layout.add (makeParameter (spec));

    return layout;
}
