#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a rotary slider as one frame of a sheet of pre-rendered frames, numbered row by row: the frame nearest
// to the slider's position, so the rotation lives in the pictures. Everything else is the version 4 look.
class SpriteKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Columns and rows below 1 count as 1; the last frame is taken as given.
    void setSprite (const juce::Image& sheet, int numColumns, int numRows, int lastFrameIndex);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::Image sprite;
    int columns = 1;
    int rows = 1;
    int firstFrame = 0;
    int lastFrame = 0;
};

// Draws a toggle button as one half of a two-frame strip: the left frame when on, the right one when off.
class SpriteButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    juce::Image sprite;
};

// A toggle button that the mouse wheel also switches: up for on, down for off. The wheel never scrolls a parent.
class WheelToggleButton : public juce::ToggleButton
{
public:
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
};

// A lamp drawn from a two-frame strip: the left frame dark, the right one lit. Starts dark.
class PilotLight : public juce::Component
{
public:
    // Repaints only when the state changes.
    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    void paint (juce::Graphics& g) override;

    juce::Image sprite;

private:
    bool lit = false;
};
