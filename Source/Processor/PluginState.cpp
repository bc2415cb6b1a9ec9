#include "Processor/PluginState.h"

#include "Processor/UntrustedXml.h"

#include <cmath>
#include <cstring>

namespace PluginState
{
namespace
{
constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!" read little-endian
constexpr int headerSize = 8;

bool isFiniteNumberText (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE") || ! trimmed.containsAnyOf ("0123456789"))
        return false;

    return std::isfinite (static_cast<float> (trimmed.getDoubleValue()));
}

void dropValuesThatAreNoNumbers (juce::ValueTree& state)
{
    for (auto child : state)
    {
        if (child.hasType (parameterType) && child.hasProperty (valueProperty)
            && ! isFiniteNumberText (child.getProperty (valueProperty).toString()))
            child.removeProperty (valueProperty, nullptr);
    }
}

// A parameter that the restored tree does not mention keeps its present value rather than falling back to its
// default, so its child is added with that value before the tree is swapped in.
void addChildrenForParametersNotMentioned (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();

        if (! state.getChildWithProperty (idProperty, id).isValid())
            state.appendChild (juce::ValueTree (parameterType, { { idProperty, id },
                                                                 { valueProperty, parameters.getRawParameterValue (id)->load() } }),
                               nullptr);
    }
}

juce::ValueTree stateFromXml (const juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->hasTagName (treeType.toString()))
        return {};

    auto state = juce::ValueTree::fromXml (*xml);

    if (state.isValid())
        dropValuesThatAreNoNumbers (state);

    return state;
}
} // namespace

void save (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    destination.reset();

    if (const auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != blobMagic)
        return;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (textLength <= 0)
        return;

    // The text ends at the data's end or at its terminating zero byte, whichever comes first.
    const auto* text = static_cast<const char*> (data) + headerSize;
    const auto available = (size_t) std::min (sizeInBytes - headerSize, textLength);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
    auto state = readStateXml (juce::MemoryBlock (text, zero != nullptr ? (size_t) (zero - text) : available));

    if (state.isValid())
        replaceState (parameters, std::move (state));
}

juce::ValueTree readStateXml (const juce::MemoryBlock& utf8Text)
{
    return stateFromXml (UntrustedXml::parse (utf8Text).get());
}

juce::ValueTree readStateXml (const juce::String& text)
{
    return stateFromXml (UntrustedXml::parse (text).get());
}

void replaceState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree state)
{
    addChildrenForParametersNotMentioned (state, parameters);
    parameters.replaceState (state);
}
} // namespace PluginState
