#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading and writing the preset files, which come from disk and from other people.
namespace PresetFiles
{
// The file's bytes, or nothing when it is not an existing readable file or holds more than maxBytes.
// Never reads more than maxBytes + 1 bytes, so a huge file or a device is not taken into memory.
std::optional<juce::MemoryBlock> readFileUpTo (const juce::File& file, juce::int64 maxBytes);

// Writes the content to a temporary file beside the target and then moves it over the target in one step,
// so a crash or a full disk leaves either the old file or the new one. False, with the target untouched,
// when any step fails (also when the target is a folder).
bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& content);
} // namespace PresetFiles
