#pragma once

#include "Presets/Model/UserPreset.h"

#include <optional>

// One preset in a file of its own, for passing presets between machines and people: a "QuorvanePreset" element
// with the attributes "name", "product" and "state" (the snapshot's XML text), extension "qvpreset".
namespace PresetExchangeFile
{
// The extension that preset files carry.
inline const juce::String fileExtension { "qvpreset" };

// A snapshot takes a few kilobytes; anything far beyond is not a preset file.
inline constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

// Writes the file in one step (a temporary file, then a replace), so a failed write leaves what was there.
// False when the file was not, or not completely, written.
bool write (const juce::File& file, const UserPreset& preset, const juce::String& productName);

// The file's preset, or nothing when the file is no preset that this product can apply: missing, not a regular
// file, larger than maxFileBytes, not plain XML, a root tag other than exactly "QuorvanePreset", an empty or
// missing name or state, or a state that a host's state of this product could not be restored from.
// The "product" attribute is not checked.
std::optional<UserPreset> read (const juce::File& file);
} // namespace PresetExchangeFile
