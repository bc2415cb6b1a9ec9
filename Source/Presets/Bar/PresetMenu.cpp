/*
 * Builds the popup menu from the manager's preset counts. Factory presets take indices 0 to
 * numFactory minus one and user presets run up to numPresets, each with item ID index plus one and
 * the current one ticked. presetIndexFor turns a chosen ID back into an index.
 */
#include "Presets/Bar/PresetMenu.h"

namespace PresetMenu
{
juce::PopupMenu build (const PresetManager& manager)
{
    juce::PopupMenu menu;
    const auto numFactory = manager.getNumFactoryPresets();
    const auto numPresets = manager.getNumPresets();
    const auto current = manager.getCurrentPresetIndex();

    const auto addPresets = [&] (int first, int end)
    {
        for (int index = first; index < end; ++index)
            menu.addItem (index + 1, manager.getPresetName (index), true, index == current);
    };

    if (numFactory > 0)
    {
        menu.addSectionHeader ("FACTORY PRESETS");
        addPresets (0, numFactory);
    }

    if (numPresets > numFactory)
    {
        // The separator appears only when both sections are present.
        if (numFactory > 0)
            menu.addSeparator();

        menu.addSectionHeader ("USER PRESETS");
        addPresets (numFactory, numPresets);
    }

    // With no presets, a single disabled item stands in, so nothing can be chosen.
    if (numPresets == 0)
        menu.addItem (1, "(no presets)", false, false);

    return menu;
}

// ID 3 gives index 2. Zero or a negative result gives -1.
int presetIndexFor (int itemId) { return itemId > 0 ? itemId - 1 : -1; }
} // namespace PresetMenu
