#include "Presets/Model/PresetSnapshot.h"

#include "Processor/PluginState.h"

namespace PresetSnapshot
{
namespace
{
juce::String snapshotOf (const juce::ValueTree& state)
{
    if (! state.isValid())
        return {};

    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

// Float parameters with the IDs, ranges and present values of another processor's parameters: the framework's
// choice and switch parameters turn values into steps through their ranges, so floats with the same ranges
// end up with the same plain values.
juce::AudioProcessorValueTreeState::ParameterLayout copiesOfParameters (const juce::AudioProcessor& processor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ranged->getParameterID(), ranged->getVersionHint() },
                                                                     ranged->getName (64), ranged->getNormalisableRange(),
                                                                     ranged->convertFrom0to1 (ranged->getValue())));

    return layout;
}

// A processor that only holds copies of another one's parameters, for a preset to run on out of the host's sight.
class ScratchProcessor final : public juce::AudioProcessor
{
public:
    explicit ScratchProcessor (const juce::AudioProcessorValueTreeState& original)
        : parameters (*this, nullptr, original.state.getType(), copiesOfParameters (original.processor))
    {
    }

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};
} // namespace

juce::String capture (juce::AudioProcessorValueTreeState& parameters)
{
    return snapshotOf (parameters.copyState());
}

juce::String captureApplied (juce::AudioProcessorValueTreeState& parameters,
                             const std::function<void (juce::AudioProcessorValueTreeState&)>& applyPreset)
{
    auto state = parameters.copyState();
    ScratchProcessor scratch (parameters);
    const auto& copies = scratch.getParameters();

    std::vector<float> valuesBefore;
    for (auto* copy : copies)
        valuesBefore.push_back (copy->getValue());

    applyPreset (scratch.parameters);

    // What the live tree would record: the plain value of each parameter the preset changed, written only where
    // it differs from the recorded number, as the tree's own catch-up copy does.
    for (int i = 0; i < copies.size(); ++i)
    {
        if (copies[i]->getValue() == valuesBefore[(size_t) i])
            continue;

        const auto id = dynamic_cast<juce::RangedAudioParameter*> (copies[i])->getParameterID();
        const auto value = scratch.parameters.getRawParameterValue (id)->load();

        for (auto child : state)
            if (child.hasType (PluginState::parameterType) && child[PluginState::idProperty].toString() == id
                && (! child.hasProperty (PluginState::valueProperty) || (float) child[PluginState::valueProperty] != value))
                child.setProperty (PluginState::valueProperty, value, nullptr);
    }

    return snapshotOf (state);
}

void apply (juce::AudioProcessorValueTreeState& parameters, const juce::String& snapshot)
{
    if (auto state = PluginState::readStateXml (snapshot); state.isValid())
        PluginState::replaceState (parameters, std::move (state));
}

bool isUsable (const juce::String& snapshot)
{
    return PluginState::readStateXml (snapshot).isValid();
}
} // namespace PresetSnapshot
