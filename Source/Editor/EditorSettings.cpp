/*
 * Reads and writes the editor's settings file, an XML document of named VALUE elements under one
 * root; only the window width is handled here. Every load and save reads the file again through
 * readSettings, so a save keeps entries it does not know and writes the whole document back.
 */
#include "Editor/EditorSettings.h"

#include "Presets/Model/PresetFiles.h"
#include "Processor/UntrustedXml.h"

namespace EditorSettings
{
namespace
{
const juce::String rootTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };
const juce::String nameAttribute { "name" };
const juce::String valueAttribute { "val" };
const juce::String windowWidthKey { "windowWidth" };

// The settings of the file; nullptr when there is no readable settings file.
std::unique_ptr<juce::XmlElement> readSettings()
{
    const auto file = PresetFiles::read (settingsFile(), maxFileBytes);

    // Any outcome other than a successful read gives no settings.
    if (file.outcome != PresetFiles::ReadOutcome::read)
        return nullptr;

    auto xml = UntrustedXml::parse (file.content);
    // A parsed document with another root tag is treated as unreadable too.
    return xml != nullptr && xml->hasTagName (rootTag) ? std::move (xml) : nullptr;
}

juce::XmlElement* findValue (juce::XmlElement& settings, const juce::String& name)
{
    // The first VALUE with the name wins; later duplicates are left untouched, and a save updates
    // only the first.
    for (auto* element : settings.getChildWithTagNameIterator (valueTag))
        if (element->getStringAttribute (nameAttribute) == name)
            return element;

    return nullptr;
}
} // namespace

juce::File settingsFile() { return PresetFiles::userDataFolder().getChildFile (fileName); }

int loadWindowWidth()
{
    const auto settings = readSettings();
    const auto* value = settings != nullptr ? findValue (*settings, windowWidthKey) : nullptr;
    return value != nullptr ? value->getStringAttribute (valueAttribute).getIntValue() : defaultWindowWidth;
}

void saveWindowWidth (int width)
{
    auto settings = readSettings();

    if (settings == nullptr)
        settings = std::make_unique<juce::XmlElement> (rootTag);

    auto* value = findValue (*settings, windowWidthKey);

    // An unchanged width skips the disk write entirely.
    if (value != nullptr && value->getStringAttribute (valueAttribute) == juce::String (width))
        return;

    if (value == nullptr)
    {
        value = settings->createNewChildElement (valueTag);
        value->setAttribute (nameAttribute, windowWidthKey);
    }

    value->setAttribute (valueAttribute, width);

    // Creating the folder also succeeds when it already exists; only a failure to make it stops
    // the save.
    if (! settingsFile().getParentDirectory().createDirectory())
        return;

    juce::MemoryOutputStream text;
    settings->writeTo (text);
    PresetFiles::replaceFileAtomically (settingsFile(), text.getMemoryBlock());
}
} // namespace EditorSettings
