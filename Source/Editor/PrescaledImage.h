#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture drawn stretched over an area from a copy scaled once to the area's size in physical pixels, so that
// drawing it is a plain copy and a partial repaint gives the same pixels as a full one. Halving steps before the
// last one average the pixels, so a large picture shrinks without aliasing.
class PrescaledImage
{
public:
    explicit PrescaledImage (juce::Image picture);

    const juce::Image& getSource() const noexcept { return source; }

    // Nothing is drawn when the picture is not valid.
    void draw (juce::Graphics& g, juce::Rectangle<int> area);

private:
    juce::Image source;
    juce::Image scaled;
};
