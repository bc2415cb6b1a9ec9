#pragma once

#include "Presets/Bar/OwnedAlertWindows.h"
#include "Presets/Bar/PresetQuestions.h"
#include "Presets/Bar/QuorvaneDialogLookAndFeel.h"

// The preset bar's questions as modal dark alert windows. Both return at once; the action runs later, and only
// if the user agreed. Dialogs still open when this object goes are closed without acting.
class PresetQuestionWindows final : public PresetQuestions
{
public:
    // The text editor that holds the name in the name dialog.
    static constexpr const char* nameEditorName = "name";

    // A window with the prompt, a text field holding the default text, "OK" (also Return) and "Cancel" (also
    // Escape). onOk gets the entered name without surrounding white space; a name that is then empty does nothing.
    void askForName (const juce::String& title, const juce::String& prompt, const juce::String& defaultText,
                     std::function<void (const juce::String&)> onOk) override;

    // A window with the message, a confirming button (also Return) and "Cancel" (also Escape).
    void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmButtonText,
                  std::function<void()> onConfirm) override;

private:
    std::unique_ptr<juce::AlertWindow> makeWindow (const juce::String& title, const juce::String& message);

    QuorvaneDialogLookAndFeel lookAndFeel;
    OwnedAlertWindows openWindows;
};
