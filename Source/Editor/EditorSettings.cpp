#include "Editor/EditorSettings.h"

namespace EditorSettings
{
namespace
{
const juce::String windowWidthKey { "windowWidth" };
const juce::String folderName { "Quorvane" };
const juce::String applicationName { "Parlotta" };
const juce::String filenameSuffix { "settings" };

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = filenameSuffix;
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

// The framework's own choice of folder on Windows; on other systems it would not be the presets' folder.
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (folderName)
        .getChildFile (applicationName + "." + filenameSuffix);
}
} // namespace

std::unique_ptr<juce::PropertiesFile> openEditorSettings()
{
    return std::make_unique<juce::PropertiesFile> (settingsFile(), settingsOptions());
}

int loadWindowWidth()
{
    return openEditorSettings()->getIntValue (windowWidthKey, defaultWindowWidth);
}

void saveWindowWidth (int width)
{
    const auto settings = openEditorSettings();
    settings->setValue (windowWidthKey, width);
    settings->saveIfNeeded();
}
} // namespace EditorSettings
