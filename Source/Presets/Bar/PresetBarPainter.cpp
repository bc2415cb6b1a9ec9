/*
 * Draws the whole bar from one PresetBarView over a PresetBarLayout. It paints the black
 * background, the two arrows, the name box, the three group separators, and then the eight text
 * buttons. A zone counts as hovered only when it is not disabled, and the button whose snapshot
 * number equals activeSnapshot is drawn filled. Every colour is fixed here except the accent,
 * which comes from the view. fitName shortens the preset name to the room the box leaves.
 */
#include "Presets/Bar/PresetBarPainter.h"

namespace PresetBarPainter
{
namespace
{
const juce::Colour background { 0xff000000 };
const juce::Colour nameBoxFill { 0xff121212 };
const juce::Colour nameBoxHoverFill { 0xff181818 };
const juce::Colour nameBoxOutline { 0xff333333 };
const juce::Colour categoryGrey { 0xff555555 };
const juce::Colour idleArrow { 0xff707070 };
const juce::Colour separatorGrey { 0xff2a2a2a };
const juce::Colour hoverEdge { 0xff444444 };
const juce::Colour idleCaption { 0xffaaaaaa };
const juce::Colour disabledCaption { 0xff3c3c3c };
const juce::Colour noPresetText { 0xff8a8a8a };

const juce::String noPresetCaption { "No preset" };

const juce::String ellipsis { "..." };

void paintArrow (juce::Graphics& g, juce::Rectangle<int> area, bool pointsRight, bool hovered, bool disabled,
                 juce::Colour accent)
{
    if (hovered)
    {
        // Alpha 26 of 255 gives a faint accent tint behind a hovered arrow.
        g.setColour (accent.withAlpha ((juce::uint8) 26));
        g.fillRect (area);
    }

    const auto d = (float) area.getHeight();
    const auto cx = (float) (area.getX() + area.getWidth() / 2);
    const auto cy = (float) (area.getY() + area.getHeight() / 2);
    // The sign of back decides the direction. For pointsRight the base sits at cx minus 0.06 of
    // the height and the tip at cx plus it, making the triangle 0.12 of the height wide and 0.2
    // tall.
    const auto back = (pointsRight ? -0.06f : 0.06f) * d;

    juce::Path arrow;
    arrow.addTriangle (cx + back, cy - 0.1f * d, cx - back, cy, cx + back, cy + 0.1f * d);
    // Disabled overrides hover when colouring the arrow.
    g.setColour (disabled ? disabledCaption : hovered ? juce::Colours::white : idleArrow);
    g.fillPath (arrow);
}

void paintTextButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption, bool hovered,
                      bool active, bool disabled, juce::Colour accent)
{
    if (active)
    {
        // The active state wins over hover and fills a band inset by 18 percent top and bottom. At
        // height 45 the inset is 8 pixels, which leaves a band 29 pixels high.
        g.setColour (accent.withAlpha ((juce::uint8) 217));
        g.fillRect (area.reduced (0, juce::roundToInt (0.18f * (float) area.getHeight())));
    }
    else if (hovered)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 31));
        g.fillRect (area);
        g.setColour (hoverEdge);
        // Hover adds one-pixel lines along the top and bottom edges.
        g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
        g.fillRect (area.getX(), area.getBottom() - 1, area.getWidth(), 1);
    }

    g.setColour (disabled ? disabledCaption : active || hovered ? juce::Colours::white : idleCaption);
    // The caption size is 38 percent of the element height.
    g.setFont (juce::Font (0.38f * (float) area.getHeight(), juce::Font::bold));
    g.drawText (caption, area, juce::Justification::centred, true);
}

// Category, separator dot, preset name and, for unsaved changes, the modified dot; with no preset current, only
// a note saying so and the dot.
void paintNameBox (juce::Graphics& g, juce::Rectangle<int> area, int height, const PresetBarView& view)
{
    const auto h = (float) height;

    const auto box = area.reduced (0, juce::roundToInt (0.18f * h));
    g.setColour (view.hoverZone == PresetBarZone::presetName ? nameBoxHoverFill : nameBoxFill);
    g.fillRect (box);
    g.setColour (nameBoxOutline);
    g.drawRect (box.toFloat(), 1.0f);

    // Whether a preset is current is judged by the category alone. A current preset with an empty
    // name shows "--".
    const auto noPreset = view.category.isEmpty();
    auto nameX = area.getX() + 8;

    if (! noPreset)
    {
        const juce::Font categoryFont (0.26f * h);
        // The category's measured width plus two pixels sets where the dot and name begin.
        const auto categoryWidth = juce::roundToInt (categoryFont.getStringWidthFloat (view.category)) + 2;
        g.setColour (categoryGrey);
        g.setFont (categoryFont);
        g.drawText (view.category, nameX, 0, categoryWidth, height, juce::Justification::centredLeft, true);

        const auto dotX = nameX + categoryWidth + 5;
        const auto dotDiameter = 0.09f * h;
        // The dot sits 5 pixels after the category, at 44 percent of the height. At height 45 its
        // diameter is 4.05, and the name starts 7 pixels after the dot's left edge.
        g.fillEllipse ((float) dotX, 0.44f * h, dotDiameter, dotDiameter);
        nameX = dotX + juce::roundToInt (0.16f * h);
    }

    const juce::Font nameFont (0.44f * h, noPreset ? juce::Font::italic : juce::Font::bold);
    // This reserves room at the right for the modified dot. At height 45 that is roundToInt
    // (11.7), which is 12 pixels.
    const auto modifiedRoom = view.modified ? juce::roundToInt (0.26f * h) : 0;
    // Four pixels of padding come off the right, and the width is clamped at zero so a crowded box
    // gets no negative width.
    const auto nameWidth = juce::jmax (0, area.getRight() - modifiedRoom - nameX - 4);
    const auto text = noPreset ? noPresetCaption : view.presetName.isEmpty() ? juce::String ("--") : view.presetName;
    const auto name = fitName (text, nameFont, nameWidth);
    g.setColour (noPreset ? noPresetText : juce::Colours::white);
    g.setFont (nameFont);
    g.drawText (name, nameX, 0, nameWidth, height, juce::Justification::centredLeft, true);

    if (view.modified)
    {
        const auto diameter = 0.13f * h;
        g.setColour (view.accent);
        // The modified dot starts at the left of the reserved room and is centred vertically.
        g.fillEllipse ((float) (area.getRight() - modifiedRoom), 0.5f * h - diameter / 2.0f, diameter, diameter);
    }
}
} // namespace

void paint (juce::Graphics& g, const PresetBarLayout& layout, int height, const PresetBarView& view)
{
    const auto hovered = [&view] (PresetBarZone zone)
    {
        return view.hoverZone == zone && ! view.isDisabled (zone);
    };

    g.fillAll (background);
    paintArrow (g, layout.area (PresetBarZone::previousPreset), false, hovered (PresetBarZone::previousPreset),
                view.isDisabled (PresetBarZone::previousPreset), view.accent);
    paintNameBox (g, layout.area (PresetBarZone::presetName), height, view);
    paintArrow (g, layout.area (PresetBarZone::nextPreset), true, hovered (PresetBarZone::nextPreset),
                view.isDisabled (PresetBarZone::nextPreset), view.accent);

    const auto top = 0.15f * (float) height;
    const auto bottom = 0.85f * (float) height;
    // The separators run from 15 to 85 percent of the height and are skipped when the height is
    // not positive.
    if (bottom > top)
    {
        g.setColour (separatorGrey);
        for (const auto x : layout.separatorXs())
            g.fillRect (juce::Rectangle<float> ((float) x, top, 1.0f, bottom - top));
    }

    struct TextButton
    {
        PresetBarZone zone;
        const char* caption;
        int snapshot;
    };
    // The snapshot number ties A to 0 and B to 1 for the active test. -1 never counts as active
    // because of the >= 0 check.
    const TextButton buttons[] {
        { PresetBarZone::snapshotA, "A", 0 },          { PresetBarZone::snapshotB, "B", 1 },
        { PresetBarZone::save, "SAVE", -1 },           { PresetBarZone::saveAs, "SAVE AS", -1 },
        { PresetBarZone::copy, "COPY", -1 },           { PresetBarZone::deletePreset, "DELETE", -1 },
        { PresetBarZone::importPreset, "IMPORT", -1 }, { PresetBarZone::exportPreset, "EXPORT", -1 },
    };

    for (const auto& button : buttons)
        paintTextButton (g, layout.area (button.zone), button.caption, hovered (button.zone),
                         button.snapshot >= 0 && button.snapshot == view.activeSnapshot, view.isDisabled (button.zone),
                         view.accent);
}

juce::String fitName (const juce::String& name, const juce::Font& font, int availableWidth)
{
    // A name that fits is returned unchanged, without an ellipsis.
    if (font.getStringWidth (name) <= availableWidth)
        return name;

    auto text = name;
    // Characters are dropped only while at least four remain, so the kept text stops at three
    // characters even if it still does not fit. For example, "Warm Bright Pad" loses characters
    // until, say, "Warm Br..." fits.
    while (text.length() >= 4 && font.getStringWidth (text + ellipsis) > availableWidth)
        text = text.dropLastCharacters (1);

    return text + ellipsis;
}
} // namespace PresetBarPainter
