#pragma once

#include "Presets/Bar/PresetBarLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

// What the preset bar shows at one moment.
struct PresetBarView
{
    juce::String category; // "FACTORY" or "USER"; empty when no preset is current, and the bar says so
    juce::String presetName; // empty when no preset is current
    bool modified = false; // the parameters differ from the current preset
    PresetBarZone hoverZone = PresetBarZone::none;
    int activeSnapshot = -1; // 0 for A, 1 for B, -1 for neither
    juce::Colour accent;
    std::vector<PresetBarZone> disabledZones; // drawn dimmed: clicking them does nothing now

    bool isDisabled (PresetBarZone zone) const
    {
        return std::find (disabledZones.begin(), disabledZones.end(), zone) != disabledZones.end();
    }
};

// Draws the preset bar. Every size derives from the bar's height; texts are in the default sans-serif face.
namespace PresetBarPainter
{
void paint (juce::Graphics& g, const PresetBarLayout& layout, int height, const PresetBarView& view);

// The name as it fits the width: a name that is too wide loses characters from its end, never below four
// characters, until it fits with "..." appended.
juce::String fitName (const juce::String& name, const juce::Font& font, int availableWidth);
} // namespace PresetBarPainter
