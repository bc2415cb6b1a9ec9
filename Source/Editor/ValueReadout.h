#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small plate in the panel's colours that shows a control's value with its unit, sized with the window.
// A click on it (or startEntry) turns it into a text field holding the value: Return hands the text to
// onEntered, Escape or a click elsewhere closes it unchanged. A text the owner cannot read is shown back,
// marked as such, for a moment.
class ValueReadout : public juce::Component, private juce::Timer
{
public:
    static constexpr int messageMilliseconds = 2500;

    ValueReadout();

    // Shows the text over the area (in the parent's coordinates) until hidden; nothing changes while a value
    // is being typed or a message is showing.
    void showValue (const juce::String& text, juce::Rectangle<int> area);
    void hideValue();
    bool isShowingValue() const noexcept { return isVisible() && ! isEntering(); }
    juce::String getText() const { return text; }

    // Opens the text field over the area with the present value selected.
    void startEntry (const juce::String& currentText, juce::Rectangle<int> area);
    bool isEntering() const noexcept { return field.isVisible(); }
    // For tests and keyboard users: what Return and Escape do in the field.
    void commitEntry();
    void cancelEntry();

    // The owner reads the text and returns whether it was a value.
    std::function<bool (const juce::String&)> onEntered;
    // A click on the plate while it shows a value.
    std::function<void()> onClicked;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void timerCallback() override;
    juce::Font fontFor (juce::Rectangle<int> area) const;

    juce::TextEditor field;
    juce::String text;
    bool showingMessage = false;
};
