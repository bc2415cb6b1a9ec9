#pragma once

#include <juce_core/juce_core.h>

// The editor's per-user settings file, "Parlotta.settings" in the folder "Quorvane" of the user's application
// data, beside the user presets: "PROPERTIES" holding one "VALUE" element per setting, with "name" and "val".
// It holds the window width ("windowWidth"), which every instance shares. Each read or write opens the file,
// uses it and closes it, so the last writer among several instances wins, and a write replaces the file in one
// step or not at all.
//
// The file comes from disk like a preset file, so it is read like one: only a regular file of at most
// maxFileBytes, without waiting on anything else, as XML that the checked reader admits. Anything else reads
// as no settings.
namespace EditorSettings
{
inline constexpr int defaultWindowWidth = 1000;
inline constexpr juce::int64 maxFileBytes = 64 * 1024;
inline constexpr const char* fileName = "Parlotta.settings";

juce::File settingsFile();

// The stored width read by its leading digits (text without digits reads as 0); the default when none is stored
// or the file cannot be read.
int loadWindowWidth();

// Writes the file only when the stored width differs, keeping the other settings of a readable file. A failed
// write is not reported; the next one tries again.
void saveWindowWidth (int width);
} // namespace EditorSettings
