#pragma once

#include "Editor/SpriteControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>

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

// What the panel's knobs and switches share: the parameter they edit (which may be missing), whom they tell
// of their edits, the right-click that asks for their menu, and the ring that shows the keyboard focus when it
// came from the keyboard.
template <typename ControlBase>
class PanelControl : public ControlBase
{
public:
    PanelControl (juce::RangedAudioParameter* parameterToEdit, PanelControlListener& listenerToTell)
        : parameter (parameterToEdit),
          listener (listenerToTell)
    {
        this->setWantsKeyboardFocus (true);
    }

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        focusFromKeyboard = cause == juce::Component::focusChangedByTabKey;
        this->repaint();
    }

    void focusLost (juce::Component::FocusChangeType) override
    {
        focusFromKeyboard = false;
        this->repaint();
    }

protected:
    // For a mouse press: true for a right-click, which asks for the menu and is not passed on, nor are the
    // drag and release that follow it.
    bool isMenuClick (const juce::MouseEvent& event)
    {
        focusFromKeyboard = false;
        menuClick = event.mods.isPopupMenu();

        if (menuClick)
            listener.menuRequested (*this, event.getPosition());

        return menuClick;
    }

    bool endsMenuClick() { return std::exchange (menuClick, false); }
    bool inMenuClick() const noexcept { return menuClick; }

    void keyboardMovedIt()
    {
        focusFromKeyboard = true;
        this->repaint();
    }

    void paintFocusRing (juce::Graphics& g, bool round)
    {
        if (focusFromKeyboard && this->hasKeyboardFocus (false))
            drawFocusRing (g, this->getLocalBounds().toFloat(), round);
    }

    juce::RangedAudioParameter* const parameter;
    PanelControlListener& listener;

private:
    bool menuClick = false;
    bool focusFromKeyboard = false;
};

// A rotary control of the panel. Beyond the slider it is: a drag with Shift moves a tenth as fast, a
// Ctrl-click (Cmd on macOS) resets like a double-click or an Alt-click, and the keys of keyTarget move it once
// it has keyboard focus.
class PanelKnob : public PanelControl<juce::Slider>
{
public:
    static constexpr float fineDragFactor = 0.1f;

    PanelKnob (juce::RangedAudioParameter* parameter, PanelControlListener& listener);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

private:
    void startedDragging() override;
    void stoppedDragging() override;

    juce::Point<float> lastMousePosition, draggedPosition;
};

// A toggle switch of the panel: clicks, the wheel, and with keyboard focus the keys of keyTarget, Space and
// Return switch it.
class PanelSwitch : public PanelControl<WheelToggleButton>
{
public:
    using PanelControl::PanelControl;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
};
