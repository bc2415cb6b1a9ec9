#include "Processor/ParameterLayout.h"

namespace
{
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end, float step, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                        juce::NormalisableRange<float> (start, end, step), defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParameterIds;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeFloat (input, "Input", -12.0f, 12.0f, 0.01f, 0.0f),
                makeFloat (predelay, "Predelay", 0.0f, ParameterRanges::maxPredelayMs, 0.1f, 0.0f),
                makeFloat (decay, "Decay", 0.5f, ParameterRanges::maxDecaySeconds, 0.01f, 2.5f),
                makeFloat (tone, "Tone", 0.0f, 100.0f, 0.1f, 50.0f),
                makeFloat (spread, "Spread", 0.0f, 100.0f, 0.1f, 100.0f),
                makeFloat (mix, "Mix", 0.0f, 100.0f, 0.1f, 35.0f),
                makeFloat (output, "Output", -12.0f, 12.0f, 0.01f, 0.0f),
                std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { cut80, 0 }, "80Hz Cut",
                                                              juce::StringArray { "0", "-4", "-10", "-16" }, 0),
                makeSwitch (character, "Character", true),
                makeSwitch (vu, "VU", false),
                makeSwitch (power, "Power", true));
    return layout;
}
