#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The preset bar's questions to the user: a name for a preset, and a yes or no before something is replaced or
// destroyed. The product asks them in its own dialog windows (PresetQuestionWindows); tests answer them themselves.
class PresetQuestions
{
public:
    virtual ~PresetQuestions() = default;

    // Asks for a name, offering defaultText. onOk runs later with the entered name without surrounding white
    // space, when the user confirmed and the name is not empty; never after this object is gone.
    virtual void askForName (const juce::String& title, const juce::String& prompt, const juce::String& defaultText,
                             std::function<void (const juce::String&)> onOk) = 0;

    // Asks for a yes or no; onConfirm runs later, only if the user agreed, and never after this object is gone.
    virtual void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmButtonText,
                          std::function<void()> onConfirm) = 0;
};
