/*
 * Paints a PresetBarView into an offscreen image through PresetBarPainter and checks the result by
 * pixels and by fitted names. render lays the bar out for the image size before painting, and
 * viewOf builds a plain factory view, so each test states only what differs from it. The tests
 * cover cutting long names to an ellipsis, the colour at chosen points of each element, and
 * keeping a long name clear of the modified dot.
 */
#include "Presets/Bar/PresetBarPainter.h"

#include <gtest/gtest.h>

namespace
{
// Its green channel is zero, which the long-name test uses to tell white text apart from the dot.
const juce::Colour accent { 0xff990000 };

// Defaults to the full bar size; the image starts cleared, so unpainted pixels read as transparent
// black.
juce::Image render (const PresetBarView& view, int width = 1968, int height = 45)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    PresetBarPainter::paint (g, PresetBarLayout::forSize (width, height), height, view);
    return image;
}

// The defaults give an unmodified view with nothing hovered and activeSnapshot -1, meaning no slot
// is active.
PresetBarView viewOf (const juce::String& name, bool modified = false, PresetBarZone hover = PresetBarZone::none,
                      int activeSnapshot = -1)
{
    return { "FACTORY", name, modified, hover, activeSnapshot, accent, {} };
}

// The 200-pixel width is far below the long name's width, so fitName has to cut.
TEST (PresetBarPainterTest, NamesThatDoNotFitLoseTheirEndToAnEllipsis)
{
    const juce::Font font (20.0f, juce::Font::bold);
    const juce::String longName ("A Very Long Preset Name That Goes On And On");
    const auto width = 200;

    EXPECT_EQ (PresetBarPainter::fitName ("Hall", font, width), "Hall");
    EXPECT_EQ (PresetBarPainter::fitName (longName, font, font.getStringWidth (longName)), longName)
        << "an exact fit stays whole";

    const auto fitted = PresetBarPainter::fitName (longName, font, width);
    ASSERT_TRUE (fitted.endsWith ("..."));
    const auto kept = fitted.dropLastCharacters (3);
    EXPECT_TRUE (longName.startsWith (kept));
    EXPECT_LE (font.getStringWidth (fitted), width);
    // Keeping one more character than fitName did would overflow, so the result is the longest
    // prefix that fits.
    EXPECT_GT (font.getStringWidth (longName.substring (0, kept.length() + 1) + "..."), width)
        << "no more is dropped than needed";

    // Never fewer than three characters before the ellipsis, however narrow.
    EXPECT_EQ (PresetBarPainter::fitName ("ABCDEFG", font, 1), "ABC...");
    // A four-letter name is cut as well, so the three-character minimum applies even one character
    // past it.
    EXPECT_EQ (PresetBarPainter::fitName ("ABCD", font, 1), "ABC...");
}

// Each case samples one pixel and allows 2 per colour channel for antialiasing; alpha is not
// compared.
TEST (PresetBarPainterTest, ColoursOfTheElements)
{
    struct Case
    {
        const char* what;
        PresetBarView view;
        int x, y;
        juce::uint32 expected;
    };
    // Points away from any text: the name box's lower edge area, the button rims, the dot centres.
    const Case cases[] {
        { "background", viewOf ("Hall"), 2, 2, 0xff000000 },
        { "name box", viewOf ("Hall"), 600, 30, 0xff121212 },
        { "name box hovered", viewOf ("Hall", false, PresetBarZone::presetName), 600, 30, 0xff181818 },
        { "name box outline", viewOf ("Hall"), 600, 8, 0xff333333 },
        { "modified dot", viewOf ("Hall", true), 58 + 620 - 12 + 3, 22, 0xff990000 },
        { "no modified dot", viewOf ("Hall", false), 58 + 620 - 12 + 3, 22, 0xff121212 },
        { "separator after the next arrow", viewOf ("Hall"), 1036, 22, 0xff2a2a2a },
        { "hovered arrow", viewOf ("Hall", false, PresetBarZone::nextPreset), 684, 2,
          juce::Colours::black.interpolatedWith (accent, 26.0f / 255.0f).getARGB() },
        { "active slot", viewOf ("Hall", false, PresetBarZone::none, 1), 1388, 10,
          juce::Colours::black.interpolatedWith (accent, 217.0f / 255.0f).getARGB() },
        { "inactive slot", viewOf ("Hall", false, PresetBarZone::none, 1), 1347, 10, 0xff000000 },
        { "hovered button rim", viewOf ("Hall", false, PresetBarZone::copy), 1612, 44, 0xff444444 },
    };

    for (const auto& c : cases)
    {
        const auto pixel = render (c.view).getPixelAt (c.x, c.y);
        const juce::Colour expected (c.expected);
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 2) << c.what;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2) << c.what;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 2) << c.what;
    }
}

// The name never runs into the room kept for the modified dot, nor past the box without it.
TEST (PresetBarPainterTest, ALongNameStopsBeforeTheModifiedDot)
{
    const juce::String longName ("An Extremely Long Preset Name Made To Overflow The Box Of The Bar Many Times Over");

    // The first bound shows the name was cut close to the limit and not far short of it. The
    // second shows it stops before the 12 pixels kept for the dot, or at the box edge without the
    // dot.
    for (const auto modified : { false, true })
    {
        const auto image = render (viewOf (longName, modified));
        const auto boxRight = 58 + 620;
        const auto room = modified ? 12 : 0;
        int rightmostText = 0;

        // Scans rows 12 to 33 between the box's left edge at 58 and its right edge at 678.
        for (int x = 58; x < boxRight; ++x)
            for (int y = 12; y < 34; ++y)
                if (image.getPixelAt (x, y).getGreen() > 128) // white text; the accent has no green
                    rightmostText = x;

        EXPECT_GT (rightmostText, boxRight - room - 40) << "the name fills the box";
        EXPECT_LT (rightmostText, boxRight - room) << "modified " << modified;
    }
}
} // namespace
