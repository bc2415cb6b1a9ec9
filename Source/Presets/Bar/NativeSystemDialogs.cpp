/*
 * Implements the dialog interface with juce's asynchronous file chooser and with warning boxes
 * held in an OwnedAlertWindows. Open and save share one launch path, which keeps only the latest
 * chooser alive.
 */
#include "Presets/Bar/NativeSystemDialogs.h"

void NativeSystemDialogs::chooseFileToOpen (const juce::String& title, const juce::File& startingFolder,
                                            const juce::String& pattern, FileCallback onChosen)
{
    launch (title, startingFolder, pattern,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (onChosen));
}

void NativeSystemDialogs::chooseFileToSave (const juce::String& title, const juce::File& suggestedFile,
                                            const juce::String& pattern, FileCallback onChosen)
{
    // In save mode the chooser itself asks before overwriting an existing file.
    launch (title, suggestedFile, pattern,
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (onChosen));
}

void NativeSystemDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    auto box = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon);
    // A single OK button, answered by Return or Escape alike; closing the box needs no action, so
    // the close callback is empty.
    box->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    warnings.show (std::move (box), [] (juce::AlertWindow&, int) {});
}

void NativeSystemDialogs::launch (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                  int flags, FileCallback onChosen)
{
    // Replacing the previous chooser drops any callback it still had; the last argument asks for
    // the system's own dialog.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, pattern, true);
    fileChooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                              { onChosen (chooser.getResult()); });
}
