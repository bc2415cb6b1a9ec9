#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Two slots, A and B, for comparing settings: clicking a slot stores the present parameters into it, except
// when it is the active slot and holds a snapshot, which is then recalled. Either way the slot becomes active.
// The slots live only as long as this object.
class SnapshotSlots
{
public:
    static constexpr int numSlots = 2;

    void click (int slot, juce::AudioProcessorValueTreeState& parameters);

    int getActiveSlot() const noexcept;

private:
    // Moves every parameter to its value in the snapshot, as the controls would, so the preset model sees the
    // recall as an edit. A snapshot that is not a state of this product changes nothing.
    static void recall (const juce::String& snapshot, juce::AudioProcessorValueTreeState& parameters);

    std::array<juce::String, numSlots> snapshots;
    int activeSlot = -1;
};
