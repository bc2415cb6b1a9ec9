/*
 * Tests the VU-meter needle arithmetic: how a linear level maps to a needle angle in radians, how
 * the needle eases toward a target on each step, and where the needle picture lands and how far it
 * spreads as the editor is resized. whiteNeedle supplies an opaque 31 by 166 picture. drawnArea
 * draws that picture through drawNeedle onto a clear canvas of a given size and returns the box of
 * pixels at or above an alpha threshold, which the tests compare with place and needleBounds.
 * Every call passes the pivot (811, 370), which comes back unchanged at 2000 by 815.
 */
#include "Editor/VuNeedles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A needle picture of the real size: opaque white on transparent.
juce::Image whiteNeedle()
{
    juce::Image needle (juce::Image::ARGB, 31, 166, true);
    juce::Graphics (needle).fillAll (juce::Colours::white);
    return needle;
}

// The area of the pixels that the needle covered by at least the given alpha, in an editor of the given size.
juce::Rectangle<int> drawnArea (float angle, int width, int height, int minimumAlpha = 128)
{
    // The canvas starts transparent, so only the needle's own pixels pass the alpha test.
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (canvas);
        VuNeedles::drawNeedle (g, whiteNeedle(), angle, { 811.0f, 370.0f }, width, height);
    }

    juce::Rectangle<int> area;

    // The first hit starts the area on its own instead of being joined to the empty default
    // rectangle.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.getPixelAt (x, y).getAlpha() >= minimumAlpha)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}
} // namespace

TEST (VuNeedles, LevelsMapOntoTheVuScale)
{
    // Levels from full scale down to 0.3163 pin the needle at the top stop, 0.93. Zero, negative
    // and NaN levels rest at the bottom stop, -0.93, and infinity counts as loud. 0.1995262 is
    // 10^(-14/20); by the pairing of -44 dB with -30 VU below, that reads 0 VU, at 0.525.
    const std::pair<float, float> cases[] = {
        { 1.0f, 0.93f },
        { 0.5f, 0.93f },
        { 0.3163f, 0.93f },
        { 0.1995262f, 0.525f },
        { 0.1f, -0.1268f },
        { 0.01f, -0.6242f },
        { 0.001f, -0.8854f },
        { 0.0001f, -0.93f },
        { 0.0f, -0.93f },
        { -0.5f, -0.93f },
        { std::numeric_limits<float>::quiet_NaN(), -0.93f },
        { std::numeric_limits<float>::infinity(), 0.93f },
    };

    for (const auto& [level, angle] : cases)
        EXPECT_NEAR (VuNeedles::levelToNeedleAngle (level), angle, 1.0e-4f) << "level " << level;
}

TEST (VuNeedles, ScalePointsGiveTheirOwnAnglesAndTheScaleRisesBetweenThem)
{
    // Levels whose VU readings fall on the table's points: -30, -5, +3 VU.
    const std::pair<float, float> points[] = { { -44.0f, -0.707f }, { -19.0f, -0.086f }, { -11.0f, 0.904f } };

    for (const auto& [db, angle] : points)
        EXPECT_NEAR (VuNeedles::levelToNeedleAngle (std::pow (10.0f, db / 20.0f)), angle, 1.0e-4f) << db << " dB";

    // Starting from the reading at silence, each quarter-decibel step from -70 dB to 0 dB may hold
    // or rise but never fall.
    auto previous = VuNeedles::levelToNeedleAngle (0.0f);

    for (float db = -70.0f; db <= 0.0f; db += 0.25f)
    {
        const auto angle = VuNeedles::levelToNeedleAngle (std::pow (10.0f, db / 20.0f));
        EXPECT_GE (angle, previous) << db << " dB";
        previous = angle;
    }
}

TEST (VuNeedles, NeedlesRiseFasterThanTheyFall)
{
    // Rising covers 0.28 of the gap per step and falling covers 0.18. From -0.93 toward 0.525 the
    // gap is 1.455, so one step up lands near -0.523, and one step back down from 0.525 lands near
    // 0.263.
    EXPECT_NEAR (VuNeedles::stepTowards (-0.93f, 0.525f), -0.93f + 1.455f * 0.28f, 1.0e-6f);
    EXPECT_NEAR (VuNeedles::stepTowards (0.525f, -0.93f), 0.525f - 1.455f * 0.18f, 1.0e-6f);
    // With no gap the value comes back unchanged, compared exactly.
    EXPECT_EQ (VuNeedles::stepTowards (0.2f, 0.2f), 0.2f);
}

TEST (VuNeedles, NeedleStandsOnItsPivotScaledWithTheWindow)
{
    struct Case
    {
        int width, height;
        juce::Point<float> pivot;
        juce::Rectangle<float> upright;
    };

    // At 2000 by 815 the pivot keeps its design coordinates, and the 31 by 166 picture stands with
    // its bottom centre on it, so its top-left corner is (795.5, 204). At 1000 by 407, x scales by
    // 0.5 and y by 407/815, giving the pivot (405.5, 184.77) and a picture 15.5 by 82.9.
    const Case cases[] = {
        { 1000, 407, { 405.5f, 184.77f }, { 397.75f, 101.87f, 15.5f, 82.9f } },
        { 2000, 815, { 811.0f, 370.0f }, { 795.5f, 204.0f, 31.0f, 166.0f } },
    };

    for (const auto& c : cases)
    {
        const auto placement = VuNeedles::place (whiteNeedle(), { 811.0f, 370.0f }, c.width, c.height);
        EXPECT_NEAR (placement.pivot.x, c.pivot.x, 0.01f);
        EXPECT_NEAR (placement.pivot.y, c.pivot.y, 0.01f);
        EXPECT_NEAR (placement.upright.getX(), c.upright.getX(), 0.01f);
        EXPECT_NEAR (placement.upright.getY(), c.upright.getY(), 0.01f);
        EXPECT_NEAR (placement.upright.getWidth(), c.upright.getWidth(), 0.01f);
        EXPECT_NEAR (placement.upright.getHeight(), c.upright.getHeight(), 0.01f);

        // Upright, the drawn pixels are those of the upright area; at an angle they stay inside the repaint bounds.
        const auto expected = c.upright.toNearestIntEdges();
        const auto drawn = drawnArea (0.0f, c.width, c.height);
        EXPECT_LE (std::abs (drawn.getX() - expected.getX()), 1) << drawn.toString();
        EXPECT_LE (std::abs (drawn.getRight() - expected.getRight()), 1) << drawn.toString();
        EXPECT_LE (std::abs (drawn.getY() - expected.getY()), 1) << drawn.toString();
        EXPECT_LE (std::abs (drawn.getBottom() - expected.getBottom()), 1) << drawn.toString();

        // needleBounds must contain every pixel with any coverage (alpha 1), not only the
        // half-opaque ones, at each angle across the needle's travel.
        for (const auto angle : { -0.93f, 0.0f, 0.4f, 0.93f })
        {
            const auto bounds = VuNeedles::needleBounds (whiteNeedle(), angle, { 811.0f, 370.0f }, c.width, c.height);
            EXPECT_TRUE (bounds.contains (drawnArea (angle, c.width, c.height, 1))) << angle;
        }

        // An empty picture gives empty bounds.
        EXPECT_TRUE (VuNeedles::needleBounds ({}, 0.0f, { 811.0f, 370.0f }, c.width, c.height).isEmpty());
    }
}

TEST (VuNeedles, PositiveAnglesTurnTheNeedleClockwiseAboutItsPivot)
{
    for (const auto angle : { -0.93f, -0.3f, 0.5f, 0.93f })
    {
        // Full design size, so the needle is 166 pixels long and the pivot sits unscaled at (811,
        // 370).
        const auto drawn = drawnArea (angle, 2000, 815);
        // The tip, 166 pixels from the pivot, lies at the angle measured clockwise from straight up.
        const auto tipX = 811.0f + 166.0f * std::sin (angle);
        const auto tipY = 370.0f - 166.0f * std::cos (angle);
        // At a positive angle the tip is the needle's rightmost point, and at a negative one its
        // leftmost. The tip is also its highest point; the 16-pixel tolerance allows for the
        // needle's width.
        EXPECT_NEAR ((float) (angle > 0.0f ? drawn.getRight() : drawn.getX()), tipX, 16.0f) << angle;
        EXPECT_NEAR ((float) drawn.getY(), tipY, 16.0f) << angle;
    }
}
