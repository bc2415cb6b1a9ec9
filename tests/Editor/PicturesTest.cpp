/*
 * Checks the editor's embedded pictures by loading each from BinaryData through the image cache,
 * cutting sprite sheets into equal frames and measuring their pixels. Frame copies one rectangle
 * as premultiplied values, and framesOf slices a sheet into Frames row by row. pointerAngles
 * compares each frame with the per-pixel median of all frames to find where a knob or switch
 * pointer lies. The tests check sizes and alpha, that knob and switch frames turn clockwise in
 * order, that the lamp's second frame is brighter, that the toggle's first frame has the lever up,
 * and that the needle stands centred on its bottom edge.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Decodes through juce::ImageCache; data that cannot be decoded yields an invalid image, which the
// size test catches with isValid before checking anything else.
juce::Image picture (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

juce::Image knobSheet() { return picture (BinaryData::knobs_png, BinaryData::knobs_pngSize); }
juce::Image cutSwitchStrip() { return picture (BinaryData::switch4way_png, BinaryData::switch4way_pngSize); }
juce::Image toggleStrip() { return picture (BinaryData::onoff150x75_png, BinaryData::onoff150x75_pngSize); }
juce::Image lampStrip() { return picture (BinaryData::pilotlight_png, BinaryData::pilotlight_pngSize); }
juce::Image needle() { return picture (BinaryData::vuneedle_png, BinaryData::vuneedle_pngSize); }

// A frame's pixels as premultiplied red, green, blue and alpha, row by row.
struct Frame
{
    // Premultiplying by alpha makes a fully transparent pixel read as zero in every channel,
    // whatever colour it stores, so hidden colour never counts towards differences or brightness.
    Frame (const juce::Image& sheet, juce::Rectangle<int> area) : width (area.getWidth()), height (area.getHeight())
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = sheet.getPixelAt (x, y);
                const auto alpha = pixel.getFloatAlpha();
                // Four floats per pixel, in the order red, green, blue, alpha, so pixel p starts
                // at index p * 4 and its alpha sits at p * 4 + 3.
                values.insert (values.end(), { pixel.getFloatRed() * alpha, pixel.getFloatGreen() * alpha,
                                               pixel.getFloatBlue() * alpha, alpha });
            }
        }
    }

    // The mean brightness, dark and transparent pixels counting as black.
    float brightness() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < values.size(); i += 4)
            sum += values[i] + values[i + 1] + values[i + 2];
        // Divides by the pixel count times three channels: an all-black or all-transparent frame
        // gives 0 and opaque white gives 1. The area must not be empty.
        return (float) (sum / (3.0 * (double) (width * height)));
    }

    int width, height;
    std::vector<float> values;
};

// Frames are numbered along each row first: with 5 columns, index 7 is column 2, row 1. Integer
// division drops leftover pixels at the right and bottom, so a 900-pixel sheet in 5 columns gives
// 180-pixel frames.
std::vector<Frame> framesOf (const juce::Image& sheet, int columns, int rows)
{
    const auto width = sheet.getWidth() / columns;
    const auto height = sheet.getHeight() / rows;
    std::vector<Frame> frames;

    for (int index = 0; index < columns * rows; ++index)
        frames.emplace_back (
            sheet, juce::Rectangle<int> (width * (index % columns), height * (index / columns), width, height));

    return frames;
}

// The direction, in degrees clockwise from straight up, in which each frame differs most from what all the
// frames share: where a knob's pointer points. The shared part (body, shading) is the per-pixel median.
std::vector<float> pointerAngles (const std::vector<Frame>& frames)
{
    const auto& first = frames.front();
    const auto numValues = first.values.size();
    std::vector<float> median (numValues);
    std::vector<float> column (frames.size());

    // All frames must share one size, since every frame is read at each value index of the first.
    for (size_t i = 0; i < numValues; ++i)
    {
        for (size_t f = 0; f < frames.size(); ++f)
            column[f] = frames[f].values[i];

        std::sort (column.begin(), column.end());
        // With an odd frame count both indexes land on the middle value (25 frames: 12 and 12).
        // With an even count the two middle values are averaged (4 frames: 1 and 2).
        median[i] = (column[(column.size() - 1) / 2] + column[column.size() / 2]) * 0.5f;
    }

    std::vector<float> angles;

    for (const auto& frame : frames)
    {
        // Each pixel's difference is the sum of its four absolute channel differences from the
        // median.
        std::vector<float> difference ((size_t) (frame.width * frame.height));

        for (size_t p = 0; p < difference.size(); ++p)
            for (size_t c = 0; c < 4; ++c)
                difference[p] += std::abs (frame.values[p * 4 + c] - median[p * 4 + c]);

        // Only the strongest differences: the pointer, not the noise of shading.
        const auto threshold = *std::max_element (difference.begin(), difference.end()) * 0.5f;
        // The weighted sums measure offsets from the frame's centre, with each pixel taken at its
        // own centre, x + 0.5.
        double sumX = 0.0, sumY = 0.0;

        for (int y = 0; y < frame.height; ++y)
        {
            for (int x = 0; x < frame.width; ++x)
            {
                const auto weight = difference[(size_t) (y * frame.width + x)];
                if (weight < threshold)
                    continue;
                sumX += weight * ((x + 0.5) - frame.width * 0.5);
                sumY += weight * ((y + 0.5) - frame.height * 0.5);
            }
        }

        // Image y grows downward, so -sumY points up. A pointer straight up gives atan2 (0,
        // positive) = 0, one to the right 90, one to the left -90, and one at lower left about
        // -135.
        angles.push_back ((float) juce::radiansToDegrees (std::atan2 (sumX, -sumY)));
    }

    return angles;
}
} // namespace

TEST (Pictures, EveryPictureHasItsSizeAndTheSpritesHaveTransparency)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        int width, height;
    };

    const Case cases[] = {
        { "panel", picture (BinaryData::parlottabg_jpg, BinaryData::parlottabg_jpgSize), 2000, 815 },
        { "knobs", knobSheet(), 900, 900 },
        { "cut switch", cutSwitchStrip(), 380, 104 },
        { "toggle", toggleStrip(), 150, 75 },
        { "lamp", lampStrip(), 162, 81 },
        { "needle", needle(), 31, 166 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.image.isValid()) << c.name;
        EXPECT_EQ (c.image.getWidth(), c.width) << c.name;
        EXPECT_EQ (c.image.getHeight(), c.height) << c.name;

        // Only the panel is 2000 wide. It is a JPEG, which has no alpha channel, so only the
        // sprites are checked for transparency.
        if (c.width != 2000)
        {
            EXPECT_TRUE (c.image.hasAlphaChannel()) << c.name;
        }
    }
}

TEST (Pictures, KnobFramesTurnClockwiseFromLowerLeftThroughUprightToLowerRight)
{
    // The 900-square sheet cuts into 25 frames of 180 by 180.
    const auto angles = pointerAngles (framesOf (knobSheet(), 5, 5));
    ASSERT_EQ (angles.size(), 25u);

    for (size_t frame = 1; frame < angles.size(); ++frame)
        EXPECT_GT (angles[frame], angles[frame - 1]) << "frame " << frame;

    // Below -90 and above 90 mean the first and last pointers sit below the horizontal, on the
    // left and right.
    EXPECT_LT (angles.front(), -90.0f);
    // Frame 12 is the middle of the 25 and must point straight up, within 10 degrees.
    EXPECT_NEAR (angles[12], 0.0f, 10.0f);
    EXPECT_GT (angles.back(), 90.0f);
}

TEST (Pictures, CutSwitchFramesTurnClockwiseFromLeftToRight)
{
    // 380 by 104 in 4 columns gives 95-pixel-wide frames. Only the order of their angles is
    // checked, not where they start or end.
    const auto angles = pointerAngles (framesOf (cutSwitchStrip(), 4, 1));
    ASSERT_EQ (angles.size(), 4u);

    for (size_t frame = 1; frame < angles.size(); ++frame)
        EXPECT_GT (angles[frame], angles[frame - 1]) << "frame " << frame;
}

TEST (Pictures, LampsLitFrameIsTheBrighterOne)
{
    // The 162 by 81 strip halves into two 81-square frames; the lit second frame must be more than
    // 20% brighter than the first.
    const auto frames = framesOf (lampStrip(), 2, 1);
    EXPECT_GT (frames[1].brightness(), frames[0].brightness() * 1.2f);
}

TEST (Pictures, TogglesOnFrameHasTheLeverUp)
{
    // The lever is opaque where the other frame shows the transparent background: what a frame covers and the
    // other does not lies above the middle in the on frame and below it in the off frame.
    const auto frames = framesOf (toggleStrip(), 2, 1);

    // Takes the alpha-only centroid of what this frame covers beyond the other, measured from the
    // middle, so a negative result means above. With no exclusive cover it returns 0, which fails
    // both checks.
    const auto heightOfOwnCover = [&] (const Frame& frame, const Frame& other)
    {
        double sumY = 0.0, mass = 0.0;

        for (int y = 0; y < frame.height; ++y)
        {
            for (int x = 0; x < frame.width; ++x)
            {
                const auto index = (size_t) (y * frame.width + x) * 4 + 3;
                const auto cover = std::max (0.0f, frame.values[index] - other.values[index]);
                sumY += cover * ((y + 0.5) - frame.height * 0.5);
                mass += cover;
            }
        }

        return mass > 0.0 ? sumY / mass : 0.0;
    };

    // With 75-pixel frames the margin is 7.5 pixels on either side of the middle.
    EXPECT_LT (heightOfOwnCover (frames[0], frames[1]), -frames[0].height * 0.1) << "on frame";
    EXPECT_GT (heightOfOwnCover (frames[1], frames[0]), frames[0].height * 0.1) << "off frame";
}

TEST (Pictures, NeedleStandsUprightOnTheMiddleOfItsBottomEdge)
{
    // The needle is a single picture, so the whole image is one frame.
    const Frame frame (needle(), needle().getBounds());
    double sumX = 0.0, sumY = 0.0, mass = 0.0;
    int top = frame.height;

    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < frame.width; ++x)
        {
            const auto alpha = frame.values[(size_t) (y * frame.width + x) * 4 + 3];
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
            mass += alpha;
            // top is the first row with a mostly opaque pixel. If no pixel passes, it stays at the
            // frame height and the top check fails.
            if (alpha > 0.5f)
                top = std::min (top, y);
        }
    }

    ASSERT_GT (mass, 0.0);
    // 31 pixels wide puts the centre at 15.5.
    EXPECT_NEAR (sumX / mass, frame.width * 0.5, 1.5); // centred
    // 166 / 10 is 16 by integer division, so an opaque pixel must appear in rows 0 to 15.
    EXPECT_LT (top, frame.height / 10); // reaches the top
    // The alpha centroid must lie below 0.3 × 166 = 49.8, so more of the needle's mass sits lower
    // down.
    EXPECT_GT (sumY / mass, frame.height * 0.3); // and stands on the bottom edge
}
