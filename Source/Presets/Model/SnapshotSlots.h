#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Two slots, A and B, for comparing two settings by clicking between them. The active slot is the one the
// present parameters belong to: clicking the other slot stores the present parameters into the slot left and
// brings back what the clicked slot holds (an empty slot takes the present parameters). Clicking the active
// slot changes nothing. The slots live only as long as this object.
class SnapshotSlots
{
public:
    static constexpr int numSlots = 2;

    void click (int slot, juce::AudioProcessorValueTreeState& parameters);

    // Makes the slot that is not active hold the present parameters too; nothing while no slot is active.
    void copyActiveToOther (juce::AudioProcessorValueTreeState& parameters);

    // -1 while no slot has been clicked.
    int getActiveSlot() const noexcept;

private:
    // Moves every parameter to its value in the snapshot, as the controls would, so the preset model sees the
    // recall as an edit. A snapshot that is not a state of this product changes nothing.
    static void recall (const juce::String& snapshot, juce::AudioProcessorValueTreeState& parameters);

    std::array<juce::String, numSlots> snapshots;
    int activeSlot = -1;
};
