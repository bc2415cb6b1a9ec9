/*
 * Colours for the dialog windows: black alert windows with white text, dark grey buttons,
 * near-black text fields with grey outlines, a white caret and light grey labels. Everything is
 * set once in the constructor. PresetQuestionWindows applies this look to each window before
 * adding its parts.
 */
#include "Presets/Bar/QuorvaneDialogLookAndFeel.h"

QuorvaneDialogLookAndFeel::QuorvaneDialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffffffff));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff333333));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff2a2a2a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111111));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    // The name field takes this outline because PresetQuestionWindows removes the outline colour
    // the alert window gives its text field.
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff444444));
    // A lighter outline marks the focused field, which is the name field when the dialog opens.
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff888888));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffffffff));
    setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
}
