#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The editor's per-user settings file, "Parlotta.settings" in the folder "Quorvane" of the user's application
// data, beside the user presets. It holds the window width ("windowWidth"), which every instance shares. No
// settings object lives between calls: each read or write opens the file, uses it and closes it, so the last
// writer among several instances wins and a write happens at once or not at all.
namespace EditorSettings
{
inline constexpr int defaultWindowWidth = 1000;

std::unique_ptr<juce::PropertiesFile> openEditorSettings();

// The stored width read by its leading digits (text without digits reads as 0); the default when none is stored
// or the file cannot be read.
int loadWindowWidth();

// Writes the file only when the stored width differs. A failed write is not reported; the next one tries again.
void saveWindowWidth (int width);
} // namespace EditorSettings
