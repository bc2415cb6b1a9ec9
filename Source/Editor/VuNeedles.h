#pragma once

#include <juce_graphics/juce_graphics.h>

// The two meter needles: a VU scale from the published RMS levels to needle angles, the needles' ballistics
// and their drawing. Angles are in radians, 0 upright, positive clockwise on the screen; the travel is
// -0.93 .. 0.93. Their faces and scales are part of the panel picture.
namespace VuNeedles
{
inline constexpr float restAngle = -0.93f;

// A linear RMS level (1 is full scale) on the VU scale, 0 VU being 14 dB below full scale. Levels at or below
// 0.0001, and levels that are not numbers, give the rest angle.
float levelToNeedleAngle (float level) noexcept;

// One timer tick of the needle moving towards its target: 0.28 of the distance rising, 0.18 falling.
float stepTowards (float angle, float target) noexcept;

// The needle picture standing upright on its pivot, in an editor of the given size; the pivot is the middle of
// the picture's bottom edge. Pivots are given in design units.
struct Placement
{
    juce::Point<float> pivot;
    juce::Rectangle<float> upright;
};

Placement place (const juce::Image& needle, juce::Point<float> designPivot, int editorWidth, int editorHeight);

// Draws the needle picture turned by the angle about its pivot; nothing when the picture is not valid.
void drawNeedle (juce::Graphics& g, const juce::Image& needle, float angle, juce::Point<float> designPivot,
                 int editorWidth, int editorHeight);

// Every pixel that drawNeedle may touch.
juce::Rectangle<int> needleBounds (const juce::Image& needle, float angle, juce::Point<float> designPivot,
                                   int editorWidth, int editorHeight);
} // namespace VuNeedles
