#include "StoredEditorWidth.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace
{
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane")
        .getChildFile ("Parlotta.settings");
}
} // namespace

struct StoredEditorWidth::Saved
{
    juce::File file = settingsFile();
    bool folderExisted = file.getParentDirectory().isDirectory();
    std::optional<juce::MemoryBlock> content; // none: there was no file
};

StoredEditorWidth::StoredEditorWidth (int width) : saved (std::make_unique<Saved>())
{
    if (saved->file.existsAsFile())
    {
        juce::MemoryBlock content;

        if (! saved->file.loadFileAsData (content))
            throw HostError ("cannot read " + saved->file.getFullPathName().toStdString());

        saved->content = std::move (content);
    }

    // Other keys of an existing file are kept, in the framework's properties format that the plug-in reads.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile properties (saved->file, options);
    properties.setValue ("windowWidth", width);

    if (! properties.save())
        throw HostError ("cannot write " + saved->file.getFullPathName().toStdString());
}

StoredEditorWidth::~StoredEditorWidth()
{
    if (saved->content.has_value())
    {
        saved->file.replaceWithData (saved->content->getData(), saved->content->getSize());
        return;
    }

    saved->file.deleteFile();

    if (! saved->folderExisted)
        saved->file.getParentDirectory().deleteFile(); // only when empty
}
