/*
 * Checks PresetBarLayout::forSize against fixed expectations. It compares every zone's rectangle
 * and the three separator positions at two bar sizes, requires each element to be at least one
 * pixel wide on a tiny bar, and tests zoneAt's edge rules at the default size. Every zone spans
 * the bar's full height from y 0, so each expectation needs only an x position and a width.
 */
#include "Presets/Bar/PresetBarLayout.h"

#include <gtest/gtest.h>

namespace
{
using Zone = PresetBarZone;

// Expected x and width for a zone; y is 0 and the height is the case's height.
struct ZoneArea
{
    Zone zone;
    int x, width;
};

struct SizeCase
{
    int width, height;
    std::vector<ZoneArea> expected;
    std::array<int, 3> separators;
};

// At the editor's default size (1000 by 407) the bar is 984 by 22: lengths scale by 0.5 and halves go to the
// even neighbour (s(5) = 2, s(8) = 4).
TEST (PresetBarLayoutTest, ZonesAtTheDefaultAndTheDesignSize)
{
    // The second case is the design size, twice the default width. At the default, widths halve:
    // 620 to 310, 92 to 46, and 45 to 22, the even neighbour of 22.5.
    const SizeCase cases[] {
        { 984,
          22,
          { { Zone::previousPreset, 4, 22 },
            { Zone::presetName, 28, 310 },
            { Zone::nextPreset, 340, 22 },
            { Zone::snapshotA, 675, 18 },
            { Zone::snapshotB, 695, 18 },
            { Zone::save, 722, 34 },
            { Zone::saveAs, 758, 46 },
            { Zone::copy, 806, 34 },
            { Zone::deletePreset, 842, 39 },
            { Zone::importPreset, 890, 44 },
            { Zone::exportPreset, 936, 44 } },
          { 518, 717, 885 } },
        { 1968,
          45,
          { { Zone::previousPreset, 8, 45 },
            { Zone::presetName, 58, 620 },
            { Zone::nextPreset, 683, 45 },
            { Zone::snapshotA, 1345, 36 },
            { Zone::snapshotB, 1386, 36 },
            { Zone::save, 1440, 68 },
            { Zone::saveAs, 1513, 92 },
            { Zone::copy, 1610, 68 },
            { Zone::deletePreset, 1683, 78 },
            { Zone::importPreset, 1779, 88 },
            { Zone::exportPreset, 1872, 88 } },
          { 1036, 1431, 1770 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = PresetBarLayout::forSize (c.width, c.height);
        // Each case must list every zone, so adding a zone fails here until its expectation is
        // written.
        ASSERT_EQ (c.expected.size(), (size_t) PresetBarLayout::numZones);

        for (const auto& e : c.expected)
            EXPECT_EQ (layout.area (e.zone), juce::Rectangle<int> (e.x, 0, e.width, c.height))
                << c.width << " wide, zone " << (int) e.zone << ": " << layout.area (e.zone).toString();

        EXPECT_EQ (layout.separatorXs(), c.separators) << c.width << " wide";
    }
}

TEST (PresetBarLayoutTest, TinyBarsKeepEveryElementAtLeastOnePixelWide)
{
    const auto layout = PresetBarLayout::forSize (20, 4);

    // The loop casts 1 through numZones to zones and checks each one's width.
    for (int zone = 1; zone <= PresetBarLayout::numZones; ++zone)
        EXPECT_GE (layout.area ((Zone) zone).getWidth(), 1) << zone;
}

// Left and top edges belong to an element, right and bottom edges do not; the gaps belong to none.
TEST (PresetBarLayoutTest, HitTestEdges)
{
    struct Case
    {
        int x, y;
        Zone expected;
    };
    // previousPreset covers x 4 to 25 and y 0 to 21, so 26, y 22 and y -1 lie outside it. x 500
    // falls in the gap between nextPreset, which ends at 361, and snapshotA, which starts at 675.
    const Case cases[] {
        { 3, 10, Zone::none },           { 4, 0, Zone::previousPreset },  { 25, 21, Zone::previousPreset },
        { 26, 10, Zone::none },          { 27, 10, Zone::none },          { 28, 10, Zone::presetName },
        { 337, 10, Zone::presetName },   { 338, 10, Zone::none },         { 340, 10, Zone::nextPreset },
        { 361, 10, Zone::nextPreset },   { 362, 10, Zone::none },         { 674, 10, Zone::none },
        { 675, 10, Zone::snapshotA },    { 692, 10, Zone::snapshotA },    { 693, 10, Zone::none },
        { 695, 10, Zone::snapshotB },    { 721, 10, Zone::none },         { 722, 10, Zone::save },
        { 841, 10, Zone::none },         { 842, 10, Zone::deletePreset }, { 880, 10, Zone::deletePreset },
        { 881, 10, Zone::none },         { 889, 10, Zone::none },         { 890, 10, Zone::importPreset },
        { 979, 21, Zone::exportPreset }, { 980, 10, Zone::none },         { 979, 22, Zone::none },
        { 100, -1, Zone::none },         { 500, 10, Zone::none },
    };

    // The hit tests use the 984 by 22 default bar, the same layout as the first zone case.
    const auto layout = PresetBarLayout::forSize (984, 22);

    for (const auto& c : cases)
        EXPECT_EQ (layout.zoneAt ({ c.x, c.y }), c.expected) << c.x << ", " << c.y;
}
} // namespace
