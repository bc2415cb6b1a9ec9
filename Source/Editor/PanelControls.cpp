/*
 * Turns mouse, wheel and key input on the panel's knobs and switches into value changes. Each user
 * edit is bracketed by editStarted and editEnded on the listener. A right-click goes to the menu
 * instead and is swallowed together with its drag and release. keyTarget is the one mapping from
 * keys to normalised targets that both controls use, and drawFocusRing draws the keyboard-focus
 * ring that each control paints over itself.
 */
#include "Editor/PanelControls.h"

namespace
{
const juce::Colour focusColour { 0xffe8a33d };

// A control with at most this many positions moves a whole position per key; one with more moves
// by fractions of the range.
constexpr int maxPositionsStepped = 10;

// Rebuilds a mouse event with other modifier keys, every other field copied, and marks it as not
// dragged, as a press is.
juce::MouseEvent withModifiers (const juce::MouseEvent& event, juce::ModifierKeys modifiers)
{
    return { event.source,
             event.position,
             modifiers,
             event.pressure,
             event.orientation,
             event.rotation,
             event.tiltX,
             event.tiltY,
             event.eventComponent,
             event.originalComponent,
             event.eventTime,
             event.mouseDownPosition,
             event.mouseDownTime,
             event.getNumberOfClicks(),
             false };
}
} // namespace

std::optional<float> keyTarget (const juce::KeyPress& key, float value, int numPositions)
{
    const auto modifiers = key.getModifiers();

    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return std::nullopt;

    const auto stepped = numPositions >= 2 && numPositions <= maxPositionsStepped;
    // For 5 positions a step is 1 / 4 = 0.25, so Up from 0.5 gives 0.75; 0 or 1 positions, or more
    // than ten, fall back to the continuous steps.
    const auto position = stepped ? 1.0f / (float) (numPositions - 1) : 0.0f;
    // Shift refines only continuous controls; a stepped control always moves one position.
    const auto arrowStep = stepped ? position : (modifiers.isShiftDown() ? 0.001f : 0.01f);
    const auto pageStep = stepped ? position : 0.1f;

    const auto code = key.getKeyCode();
    auto target = value;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target += arrowStep;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target -= arrowStep;
    else if (code == juce::KeyPress::pageUpKey)
        target += pageStep;
    else if (code == juce::KeyPress::pageDownKey)
        target -= pageStep;
    else if (code == juce::KeyPress::homeKey)
        target = 0.0f;
    else if (code == juce::KeyPress::endKey)
        target = 1.0f;
    else
        return std::nullopt;

    // Clamping keeps a step past either end in range; for example, 0.995 plus 0.01 gives 1.
    return juce::jlimit (0.0f, 1.0f, target);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, bool round)
{
    // The ring grows with the control, 2.5 % of its width but at least 1.5 px; a 100 px knob gets
    // 2.5 px.
    const auto thickness = juce::jmax (1.5f, area.getWidth() * 0.025f);
    // The ring is inset by half the stroke, so the whole stroke stays inside the area.
    const auto ring = area.reduced (thickness * 0.5f);
    g.setColour (focusColour.withAlpha (0.9f));

    if (round)
        g.drawEllipse (ring, thickness);
    else
        g.drawRoundedRectangle (ring, thickness * 2.0f, thickness);
}

PanelKnob::PanelKnob (juce::RangedAudioParameter* parameterToEdit, PanelControlListener& listenerToTell)
    : PanelControl (parameterToEdit, listenerToTell)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // A plain drag always moves in proportion to the mouse; the framework's speed-dependent mode stays off.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

void PanelKnob::mouseDown (const juce::MouseEvent& event)
{
    if (isMenuClick (event))
        return;

    // Both positions start at the press, and mouseDrag accumulates the scaled movement from here.
    lastMousePosition = draggedPosition = event.position;

    // The slider resets on an Alt-click; a Ctrl-click (Cmd on macOS) is taken for one.
    if (event.mods.isCommandDown())
        juce::Slider::mouseDown (withModifiers (
            event, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
    else
        juce::Slider::mouseDown (event);
}

void PanelKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (inMenuClick())
        return;

    // The slider sees a mouse that moves a tenth as far while Shift is held, so letting go of Shift (or
    // pressing it) mid-drag moves on from where the knob is.
    const auto movement = event.position - lastMousePosition;
    lastMousePosition = event.position;
    // With Shift, a 20 px move of the mouse adds 2 px to the position the slider sees.
    draggedPosition += movement * (event.mods.isShiftDown() ? fineDragFactor : 1.0f);
    juce::Slider::mouseDrag (event.withNewPosition (draggedPosition));
}

void PanelKnob::mouseUp (const juce::MouseEvent& event)
{
    // The release is passed the scaled position too, so the slider sees the same point as the last
    // drag.
    if (! endsMenuClick())
        juce::Slider::mouseUp (event.withNewPosition (draggedPosition));
}

void PanelKnob::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
    listener.hoverChanged (*this, true);
}

void PanelKnob::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);
    listener.hoverChanged (*this, false);
}

bool PanelKnob::keyPressed (const juce::KeyPress& key)
{
    // A missing parameter gives 0 positions, which keyTarget treats as a continuous control.
    const auto positions = parameter != nullptr ? parameter->getNumSteps() : 0;
    // The target is worked out in proportions of the slider's length, so that a skewed range steps
    // evenly along the knob's travel.
    const auto target = keyTarget (key, (float) valueToProportionOfLength (getValue()), positions);

    if (! target.has_value())
        return false;

    // Marks the focus as coming from the keyboard, so the ring shows once a key has moved the
    // control.
    keyboardMovedIt();
    listener.editStarted (*this);

    // The key's change is a host gesture of its own, nested inside editStarted and editEnded.
    if (parameter != nullptr)
        parameter->beginChangeGesture();

    // Synchronous notification delivers the change before the gesture and the edit are closed.
    setValue (proportionOfLengthToValue (*target), juce::sendNotificationSync);

    if (parameter != nullptr)
        parameter->endChangeGesture();

    listener.editEnded (*this);
    return true;
}

void PanelKnob::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    paintFocusRing (g, true);
}

void PanelKnob::startedDragging() { listener.editStarted (*this); }

void PanelKnob::stoppedDragging() { listener.editEnded (*this); }

void PanelSwitch::mouseDown (const juce::MouseEvent& event)
{
    if (isMenuClick (event))
        return;

    // The edit is opened before the button handles the press, so whatever the click changes falls
    // inside it.
    listener.editStarted (*this);
    WheelToggleButton::mouseDown (event);
}

void PanelSwitch::mouseUp (const juce::MouseEvent& event)
{
    if (endsMenuClick())
        return;

    WheelToggleButton::mouseUp (event);
    // The edit closes only after the button has handled the release, where a click takes effect.
    listener.editEnded (*this);
}

void PanelSwitch::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Each wheel move is an edit of its own.
    listener.editStarted (*this);
    WheelToggleButton::mouseWheelMove (event, wheel);
    listener.editEnded (*this);
}

bool PanelSwitch::keyPressed (const juce::KeyPress& key)
{
    std::optional<float> target;

    // Space and Return flip the switch. Other keys go through keyTarget as a two-position control,
    // so Up, Right, Page Up and End switch it on, and Down, Left, Page Down and Home switch it
    // off.
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
        target = getToggleState() ? 0.0f : 1.0f;
    else
        target = keyTarget (key, getToggleState() ? 1.0f : 0.0f, 2);

    if (! target.has_value())
        return false;

    keyboardMovedIt();
    listener.editStarted (*this);
    // keyTarget gives only 0 or 1 here, and the half-way test turns the target into the state.
    setToggleState (*target > 0.5f, juce::sendNotificationSync);
    listener.editEnded (*this);
    return true;
}

void PanelSwitch::paint (juce::Graphics& g)
{
    WheelToggleButton::paint (g);
    paintFocusRing (g, false);
}
