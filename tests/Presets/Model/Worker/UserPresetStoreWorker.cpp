// A second process for the user store tests: saves, overwrites, copies and removes presets of its own in the
// store that it shares with another process doing the same, and writes down which of its presets the store
// must hold at the end (with the "mix" value last saved for each), which it must not, and which of them had
// gone missing from its own list on the way.
//
// Usage: parlotta_store_worker NAME OPERATIONS SEED REPORT_FILE
// The store is where the product keeps it under the HOME that the worker inherits from the test.

#include "Presets/Model/FactoryPresets.h"
#include "Presets/Model/PresetManager.h"
#include "Processor/PluginProcessor.h"

#include <map>
#include <random>
#include <set>

namespace
{
int indexOf (const PresetManager& manager, const juce::String& name)
{
    for (int index = manager.getNumFactoryPresets(); index < manager.getNumPresets(); ++index)
        if (manager.getPresetName (index) == name)
            return index;

    return -1;
}

int runOperations (const juce::String& workerName, int numOperations, std::uint32_t seed, const juce::File& report)
{
    ParlottaAudioProcessor processor;
    PresetManager manager (processor.parameters, processor.stateLock, "Parlotta");
    registerFactoryPresets (manager);
    auto* mix = processor.parameters.getParameter ("mix");

    std::map<juce::String, float> kept; // name -> mix value last saved
    std::set<juce::String> removed, missing;
    int failures = 0;
    std::mt19937 random (seed);

    for (int operation = 0; operation < numOperations; ++operation)
    {
        const auto newName = workerName + "-" + juce::String (operation);
        const auto mixValue = (float) (operation % 1000) / 10.0f;
        const auto action = kept.empty() ? 0u : random() % 4;
        bool done = false;

        if (action == 0)
        {
            mix->setValueNotifyingHost (mix->convertTo0to1 (mixValue));
            if ((done = manager.saveAsNewPreset (newName)))
                kept[newName] = mixValue;

            failures += done ? 0 : 1;
            continue;
        }

        auto chosen = kept.begin();
        std::advance (chosen, (long) (random() % kept.size()));
        const auto name = chosen->first;
        const auto index = indexOf (manager, name);

        if (index < 0)
        {
            missing.insert (name);
            kept.erase (chosen);
            continue;
        }

        if (action == 1)
        {
            manager.loadPreset (index);
            mix->setValueNotifyingHost (mix->convertTo0to1 (mixValue));
            if ((done = manager.saveCurrentPreset()))
                kept[name] = mixValue;
        }
        else if (action == 2)
        {
            if ((done = manager.copyPreset (index, newName)))
                kept[newName] = kept[name];
        }
        else if ((done = manager.deleteUserPreset (index)))
        {
            kept.erase (name);
            removed.insert (name);
        }

        failures += done ? 0 : 1;
    }

    juce::String text;
    for (const auto& [name, value] : kept)
        text << "kept\t" << name << "\t" << value << "\n";
    for (const auto& name : removed)
        text << "removed\t" << name << "\n";
    for (const auto& name : missing)
        text << "missing\t" << name << "\n";
    text << "failures\t" << failures << "\n";

    return report.replaceWithText (text) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
        return 2;

    const juce::ScopedJuceInitialiser_GUI framework;
    return runOperations (argv[1], juce::String (argv[2]).getIntValue(),
                          (std::uint32_t) juce::String (argv[3]).getLargeIntValue(),
                          juce::File (juce::String (argv[4])));
}
