#include "StoredEditorWidth.h"

#include "Editor/EditorSettings.h"
#include "Presets/Model/PresetFiles.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
#ifndef _WIN32
// What a signal handler needs to put the file back when the user interrupts the tool (Ctrl+C) or it is told to
// end: plain copies, used only with calls that are safe in a signal handler.
struct Restoration
{
    std::string file, folder;
    std::vector<char> content;
    bool fileExisted = false, folderExisted = false;
};

Restoration restoration;
const int restoredSignals[] { SIGINT, SIGTERM, SIGHUP };

extern "C" void restoreAndEnd (int signalNumber)
{
    if (restoration.fileExisted)
    {
        const auto descriptor = ::open (restoration.file.c_str(), O_WRONLY | O_TRUNC);

        if (descriptor >= 0)
        {
            [[maybe_unused]] const auto written =
                ::write (descriptor, restoration.content.data(), restoration.content.size());
            ::close (descriptor);
        }
    }
    else
    {
        ::unlink (restoration.file.c_str());

        if (! restoration.folderExisted)
            ::rmdir (restoration.folder.c_str()); // only when empty
    }

    // Ends as the signal would have ended the tool.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
#endif

juce::File settingsFile() { return PresetFiles::userDataFolder().getChildFile (EditorSettings::fileName); }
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

#ifndef _WIN32
    // From here on an interrupt puts the file back.
    restoration.file = saved->file.getFullPathName().toStdString();
    restoration.folder = saved->file.getParentDirectory().getFullPathName().toStdString();
    restoration.fileExisted = saved->content.has_value();
    restoration.folderExisted = saved->folderExisted;

    if (saved->content.has_value())
        restoration.content.assign (static_cast<const char*> (saved->content->getData()),
                                    static_cast<const char*> (saved->content->getData()) + saved->content->getSize());

    for (const auto signalNumber : restoredSignals)
        std::signal (signalNumber, restoreAndEnd);
#endif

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
#ifndef _WIN32
    for (const auto signalNumber : restoredSignals)
        std::signal (signalNumber, SIG_DFL);
#endif

    if (saved->content.has_value())
    {
        saved->file.replaceWithData (saved->content->getData(), saved->content->getSize());
        return;
    }

    saved->file.deleteFile();

    if (! saved->folderExisted)
        saved->file.getParentDirectory().deleteFile(); // only when empty
}
