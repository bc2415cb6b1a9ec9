/*
 * Keeps the A/B comparison. click first stores the present parameters into the slot being left,
 * then fills an empty clicked slot with them or recalls its snapshot, and only then makes that
 * slot active.
 */
#include "Presets/Model/SnapshotSlots.h"

#include "Presets/Model/PresetSnapshot.h"
#include "Processor/PluginState.h"

void SnapshotSlots::click (int slot, juce::AudioProcessorValueTreeState& parameters)
{
    if (slot < 0 || slot >= numSlots || slot == activeSlot)
        return;

    const auto present = PresetSnapshot::capture (parameters);

    // On the first click no slot is active (-1), so nothing is stored here.
    if (activeSlot >= 0)
        snapshots[(size_t) activeSlot] = present;

    // For example, clicking B first stores the present parameters in B; clicking A next stores
    // them in B again and, A being empty, in A too.
    if (auto& clicked = snapshots[(size_t) slot]; clicked.isEmpty())
        clicked = present;
    else
        recall (clicked, parameters);

    activeSlot = slot;
}

void SnapshotSlots::copyActiveToOther (juce::AudioProcessorValueTreeState& parameters)
{
    if (activeSlot >= 0)
        snapshots[(size_t) (1 - activeSlot)] = PresetSnapshot::capture (parameters);
}

int SnapshotSlots::getActiveSlot() const noexcept { return activeSlot; }

void SnapshotSlots::recall (const juce::String& snapshot, juce::AudioProcessorValueTreeState& parameters)
{
    // Only what changes is written, so the host hears of no change that did not happen.
    for (const auto& [parameter, plainValue] : PluginState::parameterValues (snapshot, parameters))
        if (const auto value = parameter->convertTo0to1 (plainValue); value != parameter->getValue())
            parameter->setValueNotifyingHost (value);
}
