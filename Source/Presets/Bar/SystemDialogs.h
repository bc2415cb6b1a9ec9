#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The system's dialogs that the preset bar uses: file choosers and warning boxes. The product shows the native
// ones (NativeSystemDialogs); tests answer them themselves.
class SystemDialogs
{
public:
    using FileCallback = std::function<void (const juce::File&)>;

    virtual ~SystemDialogs() = default;

    // Lets the user pick one existing file matching the pattern, starting in the folder given (none when it is
    // juce::File()). onChosen runs later on the message thread with the file, or with juce::File() when the user
    // cancelled; never after this object is destroyed. A new request replaces one still open.
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& startingFolder,
                                   const juce::String& pattern, FileCallback onChosen) = 0;

    // Lets the user name a file to write, suggesting one; asks before an existing file is chosen. Otherwise as
    // chooseFileToOpen.
    virtual void chooseFileToSave (const juce::String& title, const juce::File& suggestedFile,
                                   const juce::String& pattern, FileCallback onChosen) = 0;

    // A warning with one "OK" button; returns at once.
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;
};
