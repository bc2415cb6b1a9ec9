/*
 * Paints sprite-sheet controls: a rotary slider shows one frame picked from a grid sheet, while a
 * toggle button and a pilot lamp each show one half of a two-frame strip. Each paint call returns
 * without drawing while its picture is not valid, and the chosen frame is stretched over the whole
 * target area.
 */
#include "Editor/SpriteControls.h"

void SpriteKnobLookAndFeel::setSprite (const juce::Image& sheet, int numColumns, int numRows, int lastFrameIndex)
{
    sprite = sheet;
    firstFrame = 0;
    columns = juce::jmax (1, numColumns);
    rows = juce::jmax (1, numRows);
    lastFrame = lastFrameIndex;
}

void SpriteKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPosProportional, float, float, juce::Slider&)
{
    if (! sprite.isValid())
        return;

    // Integer division: a sheet whose size is not a multiple of the grid leaves its leftover edge
    // pixels unused.
    const auto frameWidth = sprite.getWidth() / columns;
    const auto frameHeight = sprite.getHeight() / rows;
    // Nearest frame, an exact half going to the even one.
    const auto frame =
        juce::jlimit (firstFrame, lastFrame,
                      firstFrame + juce::roundToInt ((float) (lastFrame - firstFrame) * sliderPosProportional));

    // Frames run row by row: with 8 columns, frame 10 sits in column 10 % 8 = 2 of row 10 / 8 = 1.
    g.drawImage (sprite, x, y, width, height, frameWidth * (frame % columns), frameHeight * (frame / columns),
                 frameWidth, frameHeight);
}

void SpriteButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    if (! sprite.isValid())
        return;

    const auto frameWidth = sprite.getWidth() / 2;
    g.drawImage (sprite, 0, 0, button.getWidth(), button.getHeight(), button.getToggleState() ? 0 : frameWidth, 0,
                 frameWidth, sprite.getHeight());
}

void WheelToggleButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A zero vertical delta, as from a purely sideways scroll, leaves the state alone.
    if (wheel.deltaY == 0.0f)
        return;

    // A delta that is not a number compares false, so it switches off.
    setToggleState (wheel.deltaY > 0.0f, juce::sendNotificationSync);
}

void PilotLight::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;

    lit = shouldBeLit;
    repaint();
}

void PilotLight::paint (juce::Graphics& g)
{
    if (! sprite.isValid())
        return;

    const auto frameWidth = sprite.getWidth() / 2;
    g.drawImage (sprite, 0, 0, getWidth(), getHeight(), lit ? frameWidth : 0, 0, frameWidth, sprite.getHeight());
}
