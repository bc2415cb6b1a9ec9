#include "Presets/Bar/PresetQuestionWindows.h"

namespace
{
constexpr int okResult = 1;
constexpr int cancelResult = 0;
} // namespace

void PresetQuestionWindows::askForName (const juce::String& title, const juce::String& prompt,
                                        const juce::String& defaultText, std::function<void (const juce::String&)> onOk)
{
    auto window = makeWindow (title, prompt);
    window->addTextEditor (nameEditorName, defaultText, {}, false);
    auto* editor = window->getTextEditor (nameEditorName);
    // The outline of the dialog's look, rather than the one the window gives its text fields.
    editor->removeColour (juce::TextEditor::outlineColourId);
    // The window puts its buttons first in the focus order; the name comes before them (it lies above them), so
    // the name is focused, and selected, when the window opens and can be typed over at once.
    editor->setExplicitFocusOrder (1);
    window->addButton ("OK", okResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    openWindows.show (std::move (window),
                      [onOk = std::move (onOk)] (juce::AlertWindow& closed, int result)
                      {
                          closed.setLookAndFeel (nullptr);

                          if (result != okResult)
                              return;

                          const auto* field = closed.getTextEditor (nameEditorName);
                          const auto name = field != nullptr ? field->getText().trim() : juce::String();

                          if (name.isNotEmpty())
                              onOk (name);
                      });
}

void PresetQuestionWindows::confirm (const juce::String& title, const juce::String& message,
                                     const juce::String& confirmButtonText, std::function<void()> onConfirm)
{
    auto window = makeWindow (title, message);
    window->addButton (confirmButtonText, okResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    openWindows.show (std::move (window),
                      [onConfirm = std::move (onConfirm)] (juce::AlertWindow& closed, int result)
                      {
                          closed.setLookAndFeel (nullptr);

                          if (result == okResult)
                              onConfirm();
                      });
}

// No associated component, so the framework centres the window; the look is set before anything is added, as
// the window takes fonts for its parts from the look it has then.
std::unique_ptr<juce::AlertWindow> PresetQuestionWindows::makeWindow (const juce::String& title,
                                                                      const juce::String& message)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon);
    window->setLookAndFeel (&lookAndFeel);
    return window;
}
