#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The elements of the preset bar, numbered as they are laid out from left to right.
enum class PresetBarZone
{
    none,
    previousPreset,
    presetName,
    nextPreset,
    snapshotA,
    snapshotB,
    save,
    saveAs,
    copy,
    deletePreset,
    importPreset,
    exportPreset
};

// Where the preset bar's elements are at a given size. Every length is designed for a bar of 1968 by 45 pixels
// and scaled by the bar's width; every element spans the full height, and the arrows are square.
struct PresetBarLayout
{
    static constexpr int numZones = 11;
    static constexpr int designWidth = 1968;

    static PresetBarLayout forSize (int width, int height);

    juce::Rectangle<int> area (PresetBarZone zone) const;

    // The first element whose area holds the point (left and top edges inside, right and bottom edges outside).
    PresetBarZone zoneAt (juce::Point<int> point) const;

    // The x of the thin lines between the groups: after the next arrow, after B and after "DELETE".
    std::array<int, 3> separatorXs() const;

    std::array<juce::Rectangle<int>, numZones> areas; // in zone order, from previousPreset
};
