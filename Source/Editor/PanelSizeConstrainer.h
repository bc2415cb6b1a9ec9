#pragma once

#include "Editor/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iterator>

// Keeps the panel between its smallest and largest size at its aspect ratio, and lands a dragged size near
// one of the size steps exactly on it.
class PanelSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    PanelSizeConstrainer()
    {
        using namespace PanelLayout;
        setSizeLimits (minimumWidth, heightForWidth (minimumWidth), maximumWidth, heightForWidth (maximumWidth));
        setFixedAspectRatio ((double) ((float) designWidth / (float) designHeight));
    }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                      bool stretchingBottom, bool stretchingRight) override
    {
        // The width asked for decides, before the aspect ratio rounds it by a pixel or two.
        const auto asked = PanelLayout::snappedWidth (bounds.getWidth());
        const auto onStep = bounds.withSize (asked, PanelLayout::heightForWidth (asked));

        if (isStep (asked) && (limits.isEmpty() || limits.contains (onStep)))
        {
            bounds = onStep;
            return;
        }

        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                       stretchingBottom, stretchingRight);
    }

private:
    static bool isStep (int width)
    {
        return std::find (std::begin (PanelLayout::sizeSteps), std::end (PanelLayout::sizeSteps), width)
               != std::end (PanelLayout::sizeSteps);
    }
};
