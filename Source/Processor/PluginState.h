#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The plug-in state a host stores with its project: the parameter tree's state as single-line XML behind the
// framework's binary header ("VC2!", little-endian text length, text, zero byte).
namespace PluginState
{
inline const juce::Identifier treeType { "Parlotta" };
inline const juce::Identifier parameterType { "PARAM" };
inline const juce::Identifier idProperty { "id" };
inline const juce::Identifier valueProperty { "value" };
inline const juce::Identifier currentPresetProperty { "currentPreset" };

// Content of a restored state that this version does not use is kept up to this many bytes of text, and
// dropped in whole beyond; a "currentPreset" longer than maxPresetNameLength characters is cut there.
inline constexpr std::size_t maxUnknownContentBytes = 64 * 1024;
inline constexpr int maxPresetNameLength = 1024;

void save (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination);

// Replaces the parameter tree's state when the data holds an acceptable state; otherwise changes nothing.
// Only the first child of each parameter is kept. A parameter without a child, or whose child has no "value"
// that is a finite number, keeps its present value. Linear in the size of the state.
void restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);

// The state tree in the XML text of a state (as in the blob, or as preset snapshots keep it), with the same
// checks as restore: an invalid tree when the text is not plain XML or its root is not this product's state.
juce::ValueTree readStateXml (const juce::MemoryBlock& utf8Text);
juce::ValueTree readStateXml (const juce::String& text);

// Makes a tree from readStateXml the parameter tree's state, as restore does with the tree of a blob.
void replaceState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree state);

struct ParameterValue
{
    juce::RangedAudioParameter* parameter;
    float plainValue;
};

// The value that replaceState gives each parameter the tree mentions: its first child's "value", or its present
// value where that child has none. A parameter that the tree does not mention keeps its value and is left out.
std::vector<ParameterValue> parameterValues (const juce::ValueTree& state,
                                             juce::AudioProcessorValueTreeState& parameters);
// The same for the XML text of a state (a preset snapshot): none when readStateXml does not take the text.
std::vector<ParameterValue> parameterValues (const juce::String& stateText,
                                             juce::AudioProcessorValueTreeState& parameters);

// Records a parameter's plain value in a state tree, in the child that the parameter tree keeps for it; a tree
// without such a child is left as it is.
void setParameterValue (juce::ValueTree& state, const juce::String& parameterId, float plainValue);

} // namespace PluginState
