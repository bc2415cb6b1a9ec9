#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// Every place on the panel is given in one design space, the pixel size of the panel picture, and scaled to the
// window: x by width / 2000 and y by height / 815, in single precision.
namespace PanelLayout
{
inline constexpr int designWidth = 2000;
inline constexpr int designHeight = 815;

inline constexpr int minimumWidth = 800;
inline constexpr int maximumWidth = designWidth;

// The widths the panel's size menu offers (80, 100, 150 and 200 %); a dragged width this close to one, as a
// fraction of it, lands on it.
inline constexpr int sizeSteps[] = { 800, 1000, 1500, 2000 };
inline constexpr double sizeStepSnap = 0.01;

// The size step a width lands on, or the width itself when none is near enough.
constexpr int snappedWidth (int width)
{
    for (const auto step : sizeSteps)
        if ((double) (width > step ? width - step : step - width) <= sizeStepSnap * step)
            return step;

    return width;
}

// The window height for a width, keeping the panel's aspect ratio (truncated).
constexpr int heightForWidth (int width) { return width * designHeight / designWidth; }

// The width a window opens at: the stored width within the panel's limits and, as far as the minimum allows,
// within the screen's work area (its width, and its height at the panel's aspect ratio), so that the whole
// window and its resize corner can be reached.
constexpr int openingWidth (int storedWidth, int workAreaWidth, int workAreaHeight)
{
    const auto fitting = std::min (workAreaWidth, (int) ((juce::int64) workAreaHeight * designWidth / designHeight));
    const auto largest = std::clamp (fitting, minimumWidth, maximumWidth);
    return std::clamp (storedWidth, minimumWidth, largest);
}

inline juce::Point<float> scaleFactors (int windowWidth, int windowHeight)
{
    return { (float) windowWidth / (float) designWidth, (float) windowHeight / (float) designHeight };
}

// Position and size are rounded separately (to the nearest, an exact half to the even neighbour), so
// neighbouring controls may differ by a pixel in their gaps.
inline juce::Rectangle<int> toWindow (juce::Rectangle<int> design, int windowWidth, int windowHeight)
{
    const auto scale = scaleFactors (windowWidth, windowHeight);
    return { juce::roundToInt ((float) design.getX() * scale.x), juce::roundToInt ((float) design.getY() * scale.y),
             juce::roundToInt ((float) design.getWidth() * scale.x),
             juce::roundToInt ((float) design.getHeight() * scale.y) };
}

inline juce::Point<int> toDesign (juce::Point<int> window, int windowWidth, int windowHeight)
{
    return { juce::roundToInt ((float) designWidth / (float) windowWidth * (float) window.x),
             juce::roundToInt ((float) designHeight / (float) windowHeight * (float) window.y) };
}

inline const juce::Rectangle<int> pilotLightArea { 144, 289, 81, 81 };
// In the black strip across the top of the panel.
inline const juce::Rectangle<int> presetBarArea { 16, 18, 1968, 45 };
// The title block: a click opens the documentation page. Left and top edges inside, right and bottom outside.
inline const juce::Rectangle<int> helpLinkArea { 1655, 193, 325, 55 };

// Where a control's value readout sits: over the caption above a knob, or over the one below the cut switch.
// Both lie outside every control, so the readout never hides a pointer.
inline juce::Rectangle<int> readoutAbove (juce::Rectangle<int> control)
{
    return { control.getCentreX() - 105, control.getY() - 88, 210, 62 };
}

inline juce::Rectangle<int> readoutBelow (juce::Rectangle<int> control)
{
    return { control.getCentreX() - 105, control.getBottom() + 10, 210, 62 };
}

inline constexpr juce::Point<float> leftNeedlePivot { 811.0f, 370.0f };
inline constexpr juce::Point<float> rightNeedlePivot { 1188.0f, 370.0f };
} // namespace PanelLayout
