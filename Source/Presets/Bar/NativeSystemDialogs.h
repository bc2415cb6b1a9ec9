#pragma once

#include "Presets/Bar/OwnedAlertWindows.h"
#include "Presets/Bar/SystemDialogs.h"

// The operating system's file dialogs and the framework's warning boxes. Whatever is still open when this object
// goes is closed, and its callback never runs.
class NativeSystemDialogs final : public SystemDialogs
{
public:
    void chooseFileToOpen (const juce::String& title, const juce::File& startingFolder, const juce::String& pattern,
                           FileCallback onChosen) override;
    void chooseFileToSave (const juce::String& title, const juce::File& suggestedFile, const juce::String& pattern,
                           FileCallback onChosen) override;
    void showWarning (const juce::String& title, const juce::String& message) override;

private:
    void launch (const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
                 FileCallback onChosen);

    OwnedAlertWindows warnings;
    // Destroying a chooser drops its callback.
    std::unique_ptr<juce::FileChooser> fileChooser;
};
