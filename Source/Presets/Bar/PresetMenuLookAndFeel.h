#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark look of the preset menu: near-black with grey section headers, the highlighted item in the accent colour.
class PresetMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PresetMenuLookAndFeel (juce::Colour accent);

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;
};
