/*
 * A value plate that is hidden, shows a value, is open as a text field, or shows a message after
 * an unreadable entry. The field's visibility marks entry mode, showingMessage marks the message,
 * and the timer ends a message by hiding the plate. showValue and hideValue give way to both entry
 * and message, so a value update cannot cover what the user is typing or reading.
 */
#include "Editor/ValueReadout.h"

namespace
{
const juce::Colour plateColour { 0xff1b1714 };
const juce::Colour rimColour { 0xff990000 };
const juce::Colour textColour { 0xfff3e9d2 };
const juce::Colour messageColour { 0xffff8a6a };
} // namespace

ValueReadout::ValueReadout()
{
    setInterceptsMouseClicks (true, true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setTitle ("Value");

    field.setJustification (juce::Justification::centred);
    field.setColour (juce::TextEditor::backgroundColourId, plateColour);
    field.setColour (juce::TextEditor::textColourId, textColour);
    field.setColour (juce::TextEditor::outlineColourId, rimColour);
    field.setColour (juce::TextEditor::focusedOutlineColourId, rimColour);
    field.setColour (juce::TextEditor::highlightColourId, rimColour.withAlpha (0.6f));
    field.setColour (juce::CaretComponent::caretColourId, textColour);
    field.setSelectAllWhenFocused (true);
    field.setTitle ("Enter value");
    field.onReturnKey = [this]
    {
        commitEntry();
    };
    field.onEscapeKey = [this]
    {
        cancelEntry();
    };
    // Clicking elsewhere takes the focus away, which abandons the entry just as Escape does.
    field.onFocusLost = [this]
    {
        cancelEntry();
    };
    addChildComponent (field);
    setVisible (false);
}

juce::Font ValueReadout::fontFor (juce::Rectangle<int> area) const
{
    return juce::Font (0.52f * (float) area.getHeight(), juce::Font::bold);
}

void ValueReadout::showValue (const juce::String& newText, juce::Rectangle<int> area)
{
    if (isEntering() || showingMessage)
        return;

    // Only a change of text, area or visibility repaints, so calling this on every value update
    // costs little.
    if (newText != text || area != getBounds() || ! isVisible())
    {
        text = newText;
        setBounds (area);
        setVisible (true);
        repaint();
    }
}

void ValueReadout::hideValue()
{
    if (isEntering() || showingMessage)
        return;

    setVisible (false);
}

void ValueReadout::startEntry (const juce::String& currentText, juce::Rectangle<int> area)
{
    // A message still on the plate is dropped, and its timer is stopped so that it cannot hide the
    // new field.
    stopTimer();
    showingMessage = false;
    text = currentText;
    setBounds (area);
    setVisible (true);
    field.setFont (fontFor (area));
    // The vertical indent centres the text: at height 40 the font is 20.8, rounded to 21, so the
    // indent is (40 - 21) / 2 = 9.
    field.setIndents (4, juce::jmax (0, (area.getHeight() - juce::roundToInt (fontFor (area).getHeight())) / 2));
    field.setText (currentText, false);
    field.setVisible (true);
    field.grabKeyboardFocus();
    field.selectAll();
}

void ValueReadout::commitEntry()
{
    if (! isEntering())
        return;

    const auto typed = field.getText();
    // The field is hidden before onEntered runs, so isEntering() is already false inside it; with
    // no onEntered set, any text counts as unreadable.
    field.setVisible (false);
    const auto read = onEntered != nullptr && onEntered (typed);

    if (read)
    {
        setVisible (false);
        return;
    }

    // The value stays; the plate says why for a moment.
    text = typed.trim().isEmpty() ? juce::String ("No value typed") : "\"" + typed.trim() + "\" is not a value";
    showingMessage = true;
    repaint();
    startTimer (messageMilliseconds);
}

void ValueReadout::cancelEntry()
{
    // The guard also makes this a no-op once the field is hidden, as it is after a commit.
    if (! isEntering())
        return;

    field.setVisible (false);
    setVisible (false);
}

void ValueReadout::timerCallback()
{
    stopTimer();
    showingMessage = false;
    setVisible (false);
}

void ValueReadout::resized() { field.setBounds (getLocalBounds()); }

void ValueReadout::mouseDown (const juce::MouseEvent&)
{
    if (! isEntering() && ! showingMessage && onClicked != nullptr)
        onClicked();
}

void ValueReadout::paint (juce::Graphics& g)
{
    if (isEntering())
        return;

    const auto area = getLocalBounds().toFloat();
    // At height 40 the rim is 1.6 and the corners 7.2. The rim never goes below one pixel, and the
    // stroke is inset by half its width so it stays inside the plate.
    const auto rim = juce::jmax (1.0f, area.getHeight() * 0.04f);
    const auto corner = area.getHeight() * 0.18f;
    g.setColour (plateColour);
    g.fillRoundedRectangle (area, corner);
    g.setColour (rimColour);
    g.drawRoundedRectangle (area.reduced (rim * 0.5f), corner, rim);

    auto font = fontFor (getLocalBounds());
    const auto textArea = getLocalBounds().reduced (juce::roundToInt (area.getHeight() * 0.2f), 0);

    if (showingMessage)
        font.setHeight (font.getHeight() * 0.62f);

    g.setFont (font);
    g.setColour (showingMessage ? messageColour : textColour);
    g.drawFittedText (text, textArea, juce::Justification::centred, showingMessage ? 2 : 1, 0.8f);
}
