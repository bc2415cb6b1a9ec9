#include "Processor/PluginState.h"

#include "Processor/UntrustedXml.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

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
bool isKnownParameterChild (const juce::ValueTree& child, juce::AudioProcessorValueTreeState& parameters)
{
    return child.hasType (parameterType)
           && parameters.getParameter (child.getProperty (idProperty).toString()) != nullptr;
}

// Hosts save the state again and again (autosave, undo), so one damaged or hostile state must not grow every
// later save. Only the first child of each parameter counts (it is the one the parameter tree reads), so later
// ones go, in one pass: the children kept are put back in their order.
void dropRepeatedParameterChildren (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    std::set<juce::String> seen;
    std::vector<juce::ValueTree> kept;

    for (const auto& child : state)
        if (! isKnownParameterChild (child, parameters) || seen.insert (child[idProperty].toString()).second)
            kept.push_back (child);

    if (kept.size() == (size_t) state.getNumChildren())
        return;

    state.removeAllChildren (nullptr);

    for (const auto& child : kept)
        state.appendChild (child, nullptr);
}

std::size_t textSizeOf (const juce::ValueTree& tree)
{
    auto size = (std::size_t) tree.getType().toString().getNumBytesAsUTF8();

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        size +=
            (std::size_t) name.toString().getNumBytesAsUTF8() + (std::size_t) tree[name].toString().getNumBytesAsUTF8();
    }

    for (const auto& child : tree)
        size += textSizeOf (child);

    return size;
}

bool isKnownProperty (const juce::ValueTree& tree, const juce::Identifier& name)
{
    return tree.hasType (parameterType) ? (name == idProperty || name == valueProperty) : name == currentPresetProperty;
}

std::size_t unknownPropertyBytes (const juce::ValueTree& tree)
{
    std::size_t size = 0;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (const auto name = tree.getPropertyName (i); ! isKnownProperty (tree, name))
            size += (std::size_t) name.toString().getNumBytesAsUTF8()
                    + (std::size_t) tree[name].toString().getNumBytesAsUTF8();

    return size;
}

void removeUnknownProperties (juce::ValueTree& tree)
{
    for (int i = tree.getNumProperties(); --i >= 0;)
        if (const auto name = tree.getPropertyName (i); ! isKnownProperty (tree, name))
            tree.removeProperty (name, nullptr);
}

// Properties and children that a later version may have added are kept, but only up to maxUnknownContentBytes
// in all; beyond that they all go, and the parameters and "currentPreset" are restored without them.
void boundUnknownContent (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    auto unknownBytes = unknownPropertyBytes (state);

    for (const auto& child : state)
        unknownBytes += isKnownParameterChild (child, parameters) ? unknownPropertyBytes (child) : textSizeOf (child);

    if (unknownBytes <= maxUnknownContentBytes)
        return;

    removeUnknownProperties (state);

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);

        if (isKnownParameterChild (child, parameters))
            removeUnknownProperties (child);
        else
            state.removeChild (i, nullptr);
    }
}

// A preset name runs to a few dozen characters; a longer one is cut rather than carried into every save.
void boundPresetName (juce::ValueTree& state)
{
    const auto name = state[currentPresetProperty].toString();

    if (name.length() > maxPresetNameLength)
        state.setProperty (currentPresetProperty, name.substring (0, maxPresetNameLength), nullptr);
}

// A parameter that the restored tree does not mention, or mentions without a usable value, keeps its present
// value rather than falling back to its default: its child is added, or given that value, before the tree is
// swapped in.
void giveEveryParameterAValue (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    std::map<juce::String, juce::ValueTree> childrenById;

    for (const auto& child : state)
        if (isKnownParameterChild (child, parameters))
            childrenById.emplace (child[idProperty].toString(), child);

    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        const auto presentValue = parameters.getRawParameterValue (id)->load();

        if (const auto found = childrenById.find (id); found == childrenById.end())
            state.appendChild (juce::ValueTree (parameterType, { { idProperty, id }, { valueProperty, presentValue } }),
                               nullptr);
        else if (auto child = found->second; ! child.hasProperty (valueProperty))
            child.setProperty (valueProperty, presentValue, nullptr);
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

juce::ValueTree readStateXml (const juce::String& text) { return stateFromXml (UntrustedXml::parse (text).get()); }

void replaceState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree state)
{
    dropRepeatedParameterChildren (state, parameters);
    boundUnknownContent (state, parameters);
    boundPresetName (state);
    giveEveryParameterAValue (state, parameters);
    parameters.replaceState (state);
}

std::vector<ParameterValue> parameterValues (const juce::ValueTree& state,
                                             juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<ParameterValue> values;

    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        for (const auto& child : state)
        {
            if (child.hasType (parameterType) && child[idProperty].toString() == ranged->getParameterID())
            {
                values.push_back ({ ranged, child.hasProperty (valueProperty)
                                                ? (float) child[valueProperty]
                                                : ranged->convertFrom0to1 (ranged->getValue()) });
                break;
            }
        }
    }

    return values;
}

std::vector<ParameterValue> parameterValues (const juce::String& stateText,
                                             juce::AudioProcessorValueTreeState& parameters)
{
    const auto state = readStateXml (stateText);
    return state.isValid() ? parameterValues (state, parameters) : std::vector<ParameterValue>();
}

void setParameterValue (juce::ValueTree& state, const juce::String& parameterId, float plainValue)
{
    for (auto child : state)
    {
        if (child.hasType (parameterType) && child[idProperty].toString() == parameterId)
        {
            child.setProperty (valueProperty, plainValue, nullptr);
            return;
        }
    }
}
} // namespace PluginState
