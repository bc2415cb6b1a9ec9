/*
 * Maps meter levels to needle angles by linear interpolation over a dB table, eases each needle
 * toward its target, and places needle pictures scaled to the editor. place is shared by
 * drawNeedle and needleBounds, so the area given for repainting matches the area drawn.
 */
#include "Editor/VuNeedles.h"

#include "Editor/PanelLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace VuNeedles
{
namespace
{
// VU reading in dB and the needle angle that shows it, ascending.
constexpr std::array<std::pair<float, float>, 13> vuScale { {
    { -50.0f, -0.93f },
    { -30.0f, -0.707f },
    { -20.0f, -0.5f },
    { -10.0f, -0.29f },
    { -5.0f, -0.086f },
    { -3.0f, 0.077f },
    { -2.0f, 0.24f },
    { -1.0f, 0.4f },
    { 0.0f, 0.525f },
    { 1.0f, 0.648f },
    { 2.0f, 0.774f },
    { 3.0f, 0.904f },
    { 4.0f, 0.93f },
} };

constexpr float fullScaleVu = 14.0f; // the VU reading of a full-scale level
constexpr float floorDb = -80.0f;
constexpr float riseRate = 0.28f;
constexpr float fallRate = 0.18f;
} // namespace

float levelToNeedleAngle (float level) noexcept
{
    // Written so that a level that is not a number fails the comparison and reads as the floor.
    const auto db = level > 0.0001f ? std::max (20.0f * std::log10 (level), floorDb) : floorDb;
    // Worked through: a level of 0.2 is about -14 dB, so about 0 VU, which lands near 0.53,
    // between the 0 and +1 entries.
    const auto vu = db + fullScaleVu;

    if (vu <= vuScale.front().first)
        return vuScale.front().second;

    if (vu >= vuScale.back().first)
        return vuScale.back().second;

    // The ends were handled above, so the search starts at the second entry and stops at the first
    // entry not below the reading; it can never pass the last one.
    auto upper = vuScale.begin() + 1;

    while (upper->first < vu)
        ++upper;

    const auto [d0, a0] = *(upper - 1);
    const auto [d1, a1] = *upper;
    return (vu - d0) / (d1 - d0) * (a1 - a0) + a0;
}

float stepTowards (float angle, float target) noexcept
{
    // Moves a fixed share of the remaining gap, so it never overshoots: rising from 0 to 0.5 gives
    // 0.14, falling from 0.5 to 0 gives 0.41.
    return angle + (target - angle) * (target > angle ? riseRate : fallRate);
}

Placement place (const juce::Image& needle, juce::Point<float> designPivot, int editorWidth, int editorHeight)
{
    const auto scale = PanelLayout::scaleFactors (editorWidth, editorHeight);
    const juce::Point<float> pivot { scale.x * designPivot.x, scale.y * designPivot.y };
    const auto width = (float) needle.getWidth() * scale.x;
    const auto height = (float) needle.getHeight() * scale.y;
    // The upright rectangle is centred on the pivot and ends at it: a 10 by 100 picture at scale
    // 2, around a pivot at (300, 400), spans x 290 to 310 and y 200 to 400.
    return { pivot, { pivot.x - width * 0.5f, pivot.y - height, width, height } };
}

void drawNeedle (juce::Graphics& g, const juce::Image& needle, float angle, juce::Point<float> designPivot,
                 int editorWidth, int editorHeight)
{
    if (! needle.isValid())
        return;

    const auto placement = place (needle, designPivot, editorWidth, editorHeight);
    // The saved state restores the transform afterwards, so later drawing is not turned.
    juce::Graphics::ScopedSaveState savedState (g);
    g.addTransform (juce::AffineTransform::rotation (angle, placement.pivot.x, placement.pivot.y));
    g.drawImage (needle, placement.upright, juce::RectanglePlacement::stretchToFit);
}

juce::Rectangle<int> needleBounds (const juce::Image& needle, float angle, juce::Point<float> designPivot,
                                   int editorWidth, int editorHeight)
{
    if (! needle.isValid())
        return {};

    const auto placement = place (needle, designPivot, editorWidth, editorHeight);
    // A pixel of margin against rounding in the renderer's edge tables.
    return placement.upright
        .transformedBy (juce::AffineTransform::rotation (angle, placement.pivot.x, placement.pivot.y))
        .getSmallestIntegerContainer()
        .expanded (1);
}
} // namespace VuNeedles
