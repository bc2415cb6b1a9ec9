#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stands in for a window's drawing of a component: collects the areas that the component and its children ask to
// have repainted, and repaints only those, clipped to them, into an image that it keeps, as a window does.
// Installed with Component::setCachedComponentImage, which hands it over to the component.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& componentToDraw) : component (componentToDraw) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (component.getLocalBounds()));
        return true;
    }

    void releaseResources() override {}

    // Repaints what was asked for since the last call and returns the number of pixels repainted.
    int repaintDirtyAreas()
    {
        if (image.getBounds() != component.getLocalBounds())
            image = juce::Image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

        int pixels = 0;

        for (const auto& area : dirty)
        {
            image.clear (area);
            pixels += area.getWidth() * area.getHeight();
        }

        if (! dirty.isEmpty())
        {
            juce::Graphics g (image);
            g.reduceClipRegion (dirty);
            component.paintEntireComponent (g, true);
        }

        dirty.clear();
        return pixels;
    }

    const juce::Image& getImage() const noexcept { return image; }

private:
    juce::Component& component;
    juce::RectangleList<int> dirty;
    juce::Image image;
};
