#pragma once

#include "Presets/Model/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The menu of every preset: a section of factory presets, then one of user presets, the current one ticked.
// An item's ID is its preset index plus one, so 0 stays free for a dismissed menu.
namespace PresetMenu
{
juce::PopupMenu build (const PresetManager& manager);

// The preset index an item ID stands for; -1 for 0, the result of a dismissed menu.
int presetIndexFor (int itemId);
} // namespace PresetMenu
