/*
 * Dark popup-menu look. The constructor sets the menu colours, taking the accent only as the
 * highlighted-item background, fixed at construction. The overrides paint the background with an
 * outline, draw section headers on their own darker strip, and fix the item font and border size.
 */
#include "Presets/Bar/PresetMenuLookAndFeel.h"

PresetMenuLookAndFeel::PresetMenuLookAndFeel (juce::Colour accent)
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0e0e0e));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff777777));
}

void PresetMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill uses the background colour set in the constructor, then a one-pixel grey outline is
    // drawn just inside the edges.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0xff333333));
    g.drawRect (0, 0, width, height, 1);
}

void PresetMenuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                        const juce::String& sectionName)
{
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRect (area);
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Headers use a fixed 10-point bold font that does not follow getPopupMenuFont, with text
    // indented 10 pixels.
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (sectionName, area.withTrimmedLeft (10), juce::Justification::centredLeft, true);
}

juce::Font PresetMenuLookAndFeel::getPopupMenuFont() { return juce::Font (13.0f); }

// A one-pixel border matches the one-pixel outline drawn by drawPopupMenuBackground.
int PresetMenuLookAndFeel::getPopupMenuBorderSize() { return 1; }
