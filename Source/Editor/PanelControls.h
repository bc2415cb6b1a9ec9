#pragma once

#include "Editor/SpriteControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// What the panel's controls report to the panel: the start and end of each edit the user makes with them
// (never a change the host or the parameter makes), a request for the control's menu, and the mouse entering
// or leaving.
class PanelControlListener
{
public:
    virtual ~PanelControlListener() = default;

    virtual void editStarted (juce::Component& control) = 0;
    virtual void editEnded (juce::Component& control) = 0;
    virtual void menuRequested (juce::Component& control, juce::Point<int> position) = 0;
    virtual void hoverChanged (juce::Component& control, bool isOver) = 0;
};

// The normalised value a key moves a control to, or nothing for a key that does not move it. Arrows move by a
// hundredth of the range (a tenth of that with Shift), Page Up and Down by a tenth, Home and End to the ends;
// a control of at most ten positions moves one position for each. Keys held with Ctrl, Alt or Cmd move nothing.
std::optional<float> keyTarget (const juce::KeyPress& key, float normalisedValue, int numPositions);

// Draws the ring that shows which control the keyboard moves.
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, bool round);

// A rotary control of the panel over its parameter (which may be missing). Beyond the slider it is: a drag
// with Shift moves a tenth as fast, a Ctrl-click (Cmd on macOS) resets like a double-click or an Alt-click,
// a right-click asks for the control's menu, and the keys of keyTarget move it once it has keyboard focus,
// which a ring shows when it came from the keyboard.
class PanelKnob : public juce::Slider
{
public:
    static constexpr float fineDragFactor = 0.1f;

    PanelKnob (juce::RangedAudioParameter* parameter, PanelControlListener& listener);

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

private:
    void startedDragging() override;
    void stoppedDragging() override;

    juce::RangedAudioParameter* parameter;
    PanelControlListener& listener;
    juce::Point<float> lastMousePosition, draggedPosition;
    bool menuClick = false;
    bool focusFromKeyboard = false;
};

// A toggle switch of the panel over its parameter (which may be missing): clicks, the wheel, and with keyboard
// focus the keys of keyTarget, Space and Return switch it; a right-click asks for its menu.
class PanelSwitch : public WheelToggleButton
{
public:
    PanelSwitch (juce::RangedAudioParameter* parameter, PanelControlListener& listener);

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

private:
    juce::RangedAudioParameter* parameter;
    PanelControlListener& listener;
    bool menuClick = false;
    bool focusFromKeyboard = false;
};
