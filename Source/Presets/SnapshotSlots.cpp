#include "Presets/SnapshotSlots.h"

#include "Presets/PresetSnapshot.h"
#include "Processor/PluginState.h"

void SnapshotSlots::click (int slot, juce::AudioProcessorValueTreeState& parameters)
{
    if (slot < 0 || slot >= numSlots)
        return;

    auto& snapshot = snapshots[(size_t) slot];

    if (slot == activeSlot && snapshot.isNotEmpty())
        recall (snapshot, parameters);
    else if (const auto present = PresetSnapshot::capture (parameters); present.isNotEmpty())
        snapshot = present;

    activeSlot = slot;
}

int SnapshotSlots::getActiveSlot() const noexcept
{
    return activeSlot;
}

void SnapshotSlots::recall (const juce::String& snapshot, juce::AudioProcessorValueTreeState& parameters)
{
    const auto state = PluginState::readStateXml (snapshot);

    if (! state.isValid())
        return;

    // As when a state is restored, only the first entry of each parameter counts.
    juce::StringArray written;

    for (const auto& child : state)
    {
        const auto id = child[PluginState::idProperty].toString();

        if (! child.hasType (PluginState::parameterType) || ! child.hasProperty (PluginState::valueProperty) || written.contains (id))
            continue;

        if (auto* parameter = parameters.getParameter (id))
        {
            // Only what changes is written, so the host hears of no change that did not happen.
            if (const auto value = parameter->convertTo0to1 ((float) child[PluginState::valueProperty]); value != parameter->getValue())
                parameter->setValueNotifyingHost (value);

            written.add (id);
        }
    }
}
