/*
 * A preset is written as one XML element whose attributes hold its name, the product name and the
 * snapshot text, and the file is replaced atomically. Reading runs the reverse path and returns a
 * preset only after a bounded read, a parse, a root-tag match and a snapshot check all pass.
 */
#include "Presets/Model/PresetExchangeFile.h"

#include "Presets/Model/PresetFiles.h"
#include "Presets/Model/PresetSnapshot.h"
#include "Processor/UntrustedXml.h"

namespace PresetExchangeFile
{
namespace
{
const juce::String rootTag { "QuorvanePreset" };
const juce::Identifier nameAttribute { "name" };
const juce::Identifier productAttribute { "product" };
const juce::Identifier stateAttribute { "state" };
} // namespace

bool write (const juce::File& file, const UserPreset& preset, const juce::String& productName)
{
    juce::XmlElement element (rootTag);
    element.setAttribute (nameAttribute, preset.name);
    element.setAttribute (productAttribute, productName);
    element.setAttribute (stateAttribute, preset.state);

    juce::MemoryOutputStream text;
    element.writeTo (text);
    return PresetFiles::replaceFileAtomically (file, text.getMemoryBlock());
}

std::optional<UserPreset> read (const juce::File& file)
{
    // The size cap and the file-type checks happen here, before any byte reaches the XML parser.
    const auto found = PresetFiles::read (file, maxFileBytes);

    if (found.outcome != PresetFiles::ReadOutcome::read)
        return std::nullopt;

    const auto root = UntrustedXml::parse (found.content);

    if (root == nullptr || root->getTagName() != rootTag)
        return std::nullopt;

    // Missing attributes read as empty strings, so the check below rejects them.
    UserPreset preset { root->getStringAttribute (nameAttribute), root->getStringAttribute (stateAttribute) };

    if (preset.name.isEmpty() || ! PresetSnapshot::isUsable (preset.state))
        return std::nullopt;

    return preset;
}
} // namespace PresetExchangeFile
