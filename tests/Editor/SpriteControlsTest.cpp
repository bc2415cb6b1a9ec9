/*
 * Checks how the editor's picture-sheet controls choose which frame of a sheet to draw. Each
 * drawing call paints into an offscreen image, and the red channel of the centre pixel is read
 * back as the frame number. numberedSheet builds the sheets, drawnFrame runs any drawing call on a
 * cleared canvas and turns the result into a number, and knobFrame wraps a rotary-slider draw for
 * the knob tests. Further tests cover controls without a picture, the mouse wheel on a toggle, and
 * how often a lamp asks to be repainted.
 */
#include "Editor/SpriteControls.h"

#include "EditorTestSupport.h"

#include <limits>

namespace
{
// A sheet of solid frames whose red channel is the frame number, so a drawn pixel tells which frame was copied.
juce::Image numberedSheet (int columns, int rows, int frameWidth, int frameHeight)
{
    juce::Image sheet (juce::Image::ARGB, columns * frameWidth, rows * frameHeight, true);
    juce::Graphics g (sheet);

    // Frames run row by row: with 5 columns, frame 7 sits in column 2 of row 1. Red holds the
    // frame number as a uint8, so a sheet stays within 256 frames.
    for (int frame = 0; frame < columns * rows; ++frame)
    {
        g.setColour (juce::Colour ((juce::uint8) frame, 100, 200));
        g.fillRect (frameWidth * (frame % columns), frameHeight * (frame / columns), frameWidth, frameHeight);
    }

    return sheet;
}

// The frame that a drawing call copied, read from the middle of the drawn area; -1 when nothing was drawn.
template <typename Draw>
int drawnFrame (int width, int height, Draw&& draw)
{
    // The canvas starts transparent, so a call that draws nothing leaves the centre pixel at alpha
    // 0, which becomes -1 below.
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    {
        // The Graphics is scoped so that it is gone before the pixel is read.
        juce::Graphics g (canvas);
        draw (g);
    }
    const auto pixel = canvas.getPixelAt (width / 2, height / 2);
    return pixel.getAlpha() == 0 ? -1 : pixel.getRed();
}

int knobFrame (SpriteKnobLookAndFeel& look, float position)
{
    juce::Slider slider;
    // The range is passed as 0 to 1, so the position is already the fraction of the knob's travel.
    return drawnFrame (
        90, 90, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 90, 90, position, 0.0f, 1.0f, slider); });
}
} // namespace

TEST (SpriteControls, KnobShowsTheNearestFrameWithHalvesToEven)
{
    SpriteKnobLookAndFeel knob;
    // 25 frames on a 5 by 5 grid, with 24 as the highest frame the cases expect, so the frame is
    // the position times 24, rounded.
    knob.setSprite (numberedSheet (5, 5, 180, 180), 5, 5, 24);

    // Worked cases: 0.0625 × 24 = 1.5 rounds to 2, and 0.1875 × 24 = 4.5 rounds to 4, both to the
    // even neighbour; 0.02 × 24 = 0.48 gives 0.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 },  { 0.02f, 0 }, { 0.0625f, 2 }, { 0.1875f, 4 },
        { 0.5f, 12 }, { 1.0f, 24 }, { -0.5f, 0 },   { 1.5f, 24 }, // beyond the range: the end frames
    };

    for (const auto& [position, frame] : cases)
        EXPECT_EQ (knobFrame (knob, position), frame) << "position " << position;
}

TEST (SpriteControls, CutSwitchShowsOneFrameForEachOfItsFourChoices)
{
    SpriteKnobLookAndFeel cutSwitch;
    // Four frames in one row with 3 as the highest, so each choice / 3 lands exactly on its own
    // frame.
    cutSwitch.setSprite (numberedSheet (4, 1, 95, 104), 4, 1, 3);

    for (int choice = 0; choice < 4; ++choice)
        EXPECT_EQ (knobFrame (cutSwitch, (float) choice / 3.0f), choice);
}

TEST (SpriteControls, SheetsThatCannotBeDrawnDrawNothing)
{
    SpriteKnobLookAndFeel withoutPicture;
    // With no sheet set nothing is drawn, and the helper reports -1.
    EXPECT_EQ (knobFrame (withoutPicture, 0.5f), -1);

    // Columns and rows below 1 count as one frame: the whole sheet.
    SpriteKnobLookAndFeel oneFrame;
    // Zero columns and negative rows fall back to a single frame, so position 0.7 still draws
    // frame 0.
    oneFrame.setSprite (numberedSheet (1, 1, 50, 50), 0, -3, 0);
    EXPECT_EQ (knobFrame (oneFrame, 0.7f), 0);

    SpriteButtonLookAndFeel toggleWithoutPicture;
    juce::ToggleButton button;
    button.setSize (75, 75);
    // The toggle is drawn with no highlight and no press.
    EXPECT_EQ (drawnFrame (75, 75,
                           [&] (juce::Graphics& g)
                           { toggleWithoutPicture.drawToggleButton (g, button, false, false); }),
               -1);

    PilotLight lampWithoutPicture;
    lampWithoutPicture.setSize (81, 81);
    // Lit, so the lamp would draw something if it had a picture.
    lampWithoutPicture.setLit (true);
    EXPECT_EQ (drawnFrame (81, 81, [&] (juce::Graphics& g) { lampWithoutPicture.paint (g); }), -1);
}

TEST (SpriteControls, ToggleShowsTheLeftFrameWhenOnAndLampTheRightFrameWhenLit)
{
    SpriteButtonLookAndFeel toggleLook;
    // Two 75-pixel frames side by side, numbered 0 and 1: the toggle shows frame 0 when on and
    // frame 1 when off.
    toggleLook.sprite = numberedSheet (2, 1, 75, 75);
    juce::ToggleButton button;
    button.setSize (40, 40); // drawn scaled into the button

    PilotLight lamp;
    // The lamp's sheet has the same layout but the opposite order: lit shows frame 1.
    lamp.sprite = numberedSheet (2, 1, 81, 81);
    lamp.setSize (40, 40);

    // Both states run in turn on the same objects, so a frame left over from the first pass would
    // fail the second.
    for (const auto on : { true, false })
    {
        button.setToggleState (on, juce::dontSendNotification);
        lamp.setLit (on);
        EXPECT_EQ (
            drawnFrame (40, 40, [&] (juce::Graphics& g) { toggleLook.drawToggleButton (g, button, true, true); }),
            on ? 0 : 1);
        EXPECT_EQ (drawnFrame (40, 40, [&] (juce::Graphics& g) { lamp.paint (g); }), on ? 1 : 0);
        EXPECT_EQ (lamp.isLit(), on);
    }
}

TEST (SpriteControls, WheelSwitchesTheToggleUpOnDownOffAndNeverScrollsItsParent)
{
    struct Case
    {
        bool before;
        float deltaY, deltaX;
        bool after;
        int clicks;
    };

    // A positive deltaY turns the toggle on and a negative one turns it off, and a click is
    // reported only when the state changes. A NaN deltaY counts as downward, and a purely
    // horizontal wheel does nothing.
    const Case cases[] = {
        { false, 0.1f, 0.0f, true, 1 },
        { true, 0.1f, 0.0f, true, 0 }, // already on: nothing happens
        { true, -0.3f, 0.0f, false, 1 },
        { false, -0.3f, 0.0f, false, 0 },
        { true, 0.0f, 0.5f, true, 0 }, // purely horizontal
        { true, std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 1 },
    };

    // A parent that would scroll if the wheel reached it.
    struct Parent : juce::Component
    {
        // Counts the wheel events that reach the parent; every case expects none, whether or not
        // the toggle changed.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
        int wheelEvents = 0;
    };

    for (const auto& c : cases)
    {
        Parent parent;
        // A fresh parent and button for each case, so no state carries over.
        WheelToggleButton button;
        parent.addAndMakeVisible (button);
        button.setToggleState (c.before, juce::dontSendNotification);
        int clicks = 0;
        button.onClick = [&clicks]
        {
            ++clicks;
        };

        button.mouseWheelMove (mouseEventAt (button, {}), wheelDelta (c.deltaY, c.deltaX));

        EXPECT_EQ (button.getToggleState(), c.after) << c.before << ' ' << c.deltaY;
        EXPECT_EQ (clicks, c.clicks) << c.before << ' ' << c.deltaY;
        EXPECT_EQ (parent.wheelEvents, 0);
    }
}

TEST (SpriteControls, LampRepaintsOnlyWhenItsStateChanges)
{
    // Records the areas that the lamp asks to have repainted.
    struct RepaintRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++repaints;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++repaints;
            return true;
        }
        void releaseResources() override {}
        int repaints = 0;
    };

    PilotLight lamp;
    lamp.setSize (81, 81);
    lamp.setVisible (true);
    // setCachedComponentImage hands ownership of the recorder to the component, so it is not
    // deleted here.
    auto* recorder = new RepaintRecorder();
    lamp.setCachedComponentImage (recorder);
    // Installing the recorder may itself trigger an invalidation, so the count restarts from zero
    // before the steps.
    recorder->repaints = 0;

    // Running totals: the lamp starts unlit, so setting it unlit adds nothing. Lit adds one, lit
    // again adds nothing, and unlit again adds one more, ending at 2.
    const std::pair<bool, int> steps[] = { { false, 0 }, { true, 1 }, { true, 1 }, { false, 2 } };

    for (const auto& [lit, repaints] : steps)
    {
        lamp.setLit (lit);
        EXPECT_EQ (recorder->repaints, repaints);
    }
}
