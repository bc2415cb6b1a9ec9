/*
 * Works out where each bar element sits at a given size, then answers hit tests and separator
 * positions from that. forSize scales every design length by width over designWidth. It places the
 * previous arrow, name box and next arrow inwards from the left margin, and the snapshot and text
 * buttons inwards from the right margin. Each rectangle is stored at its zone number minus one,
 * and area, zoneAt and separatorXs only read that array.
 */
#include "Presets/Bar/PresetBarLayout.h"

PresetBarLayout PresetBarLayout::forSize (int width, int height)
{
    const auto scale = (float) width / (float) designWidth;
    const auto scaled = [scale] (int designLength)
    {
        // Every length keeps at least one pixel. At width 984 the scale is 0.5, so scaled (8)
        // gives 4 and scaled (620) gives 310.
        return juce::jmax (1, juce::roundToInt ((float) designLength * scale));
    };

    const auto margin = scaled (8);
    const auto gap = scaled (5);
    const auto groupGap = scaled (18);

    PresetBarLayout layout;
    const auto place = [&layout, height] (PresetBarZone zone, int x, int w)
    {
        // previousPreset is zone 1, so the index is the zone minus one. Placing none would index
        // out of the array.
        layout.areas[(size_t) zone - 1] = { x, 0, w, height };
    };

    // From the left edge rightwards.
    auto x = margin;
    // Each arrow is as wide as the bar is high, so it stays square whatever the width scale.
    place (PresetBarZone::previousPreset, x, height);
    x += height + gap;
    place (PresetBarZone::presetName, x, scaled (620));
    x += scaled (620) + gap;
    place (PresetBarZone::nextPreset, x, height);

    // From the right edge leftwards, each element with the space that goes before it.
    struct RightElement
    {
        PresetBarZone zone;
        int designWidth;
        int spaceBefore;
    };
    // The elements are listed from right to left. spaceBefore is the space left of the element, so
    // groupGap falls between DELETE and IMPORT and between B and SAVE, and A, the last, needs
    // none.
    const RightElement rightGroup[] {
        { PresetBarZone::exportPreset, 88, gap }, { PresetBarZone::importPreset, 88, groupGap },
        { PresetBarZone::deletePreset, 78, gap }, { PresetBarZone::copy, 68, gap },
        { PresetBarZone::saveAs, 92, gap },       { PresetBarZone::save, 68, groupGap },
        { PresetBarZone::snapshotB, 36, gap },    { PresetBarZone::snapshotA, 36, 0 },
    };

    auto right = width - margin;
    for (const auto& element : rightGroup)
    {
        const auto w = scaled (element.designWidth);
        place (element.zone, right - w, w);
        // At width 1968, right starts at 1960, so EXPORT spans 1872 to 1960 and right moves to
        // 1867 for IMPORT.
        right -= w + element.spaceBefore;
    }

    return layout;
}

juce::Rectangle<int> PresetBarLayout::area (PresetBarZone zone) const
{
    // none gets an empty rectangle rather than an array read.
    return zone == PresetBarZone::none ? juce::Rectangle<int>() : areas[(size_t) zone - 1];
}

PresetBarZone PresetBarLayout::zoneAt (juce::Point<int> point) const
{
    // Areas are scanned in zone order, so where two overlap the lower-numbered zone wins.
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].contains (point))
            return (PresetBarZone) (i + 1);

    return PresetBarZone::none;
}

std::array<int, 3> PresetBarLayout::separatorXs() const
{
    const auto middle = [this] (PresetBarZone left, PresetBarZone right)
    {
        const auto leftEdge = area (left).getRight();
        // This is the midpoint of the gap, with integer division. A right edge at 700 and a next x
        // of 711 give 705.
        return leftEdge + (area (right).getX() - leftEdge) / 2;
    };

    return { middle (PresetBarZone::nextPreset, PresetBarZone::snapshotA),
             middle (PresetBarZone::snapshotB, PresetBarZone::save),
             middle (PresetBarZone::deletePreset, PresetBarZone::importPreset) };
}
