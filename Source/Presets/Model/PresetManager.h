#pragma once

#include "Presets/Model/FactoryPresetTable.h"
#include "Presets/Model/UserPresetStore.h"
#include "Processor/PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

struct FactoryPreset
{
    juce::String name;
    std::vector<PresetParameterValue> values;
};

// The preset list of one editor: the factory bank followed by the user presets of the store file, in one
// index space, with the current preset. The current preset counts as modified whenever the parameters differ
// from its stored values, so what the bar shows never depends on what this object saw happen. The name of the
// preset whose values were loaded last lives in the parameter tree ("currentPreset"), so it travels with the
// project. Every change to the list, the current index or the parameters is broadcast asynchronously.
// Message thread only; the host's state calls may come on any thread. Every touch of the parameter tree's state
// holds the state lock that those calls hold, and when the host restores a state the selection follows on the
// message thread.
class PresetManager : public juce::ChangeBroadcaster, public juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    enum class ImportResult
    {
        imported,
        notAPreset, // the file is no preset file this product can apply; nothing changed
        storeNotWritten // the preset could not be added to the store; the list is as it was
    };

    // Whether a name can be given to a new user preset.
    enum class NameCheck
    {
        usable,
        empty, // nothing but white space
        factoryName, // a factory preset's name
        userName // a user preset's name: usable only to replace that preset
    };

    PresetManager (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
                   const juce::String& productName);
    ~PresetManager() override;

    void addFactoryPreset (const juce::String& name, std::vector<PresetParameterValue> plainValues);

    int getNumFactoryPresets() const;
    int getNumUserPresets() const;
    int getNumPresets() const;
    bool isFactoryIndex (int index) const;
    bool isUserIndex (int index) const;
    juce::String getPresetName (int index) const;
    // -1 when no preset is current.
    int getCurrentPresetIndex() const;
    juce::String getCurrentPresetName() const;
    // True while no preset is current, or the parameters differ from the current preset's stored values.
    bool isCurrentPresetModified() const;
    // The parameters the presets are applied to.
    juce::AudioProcessorValueTreeState& getParameters() const noexcept;

    // The name trimmed of surrounding white space, as the store operations take it.
    NameCheck checkNewPresetName (const juce::String& name) const;

    // What a new editor shows: the preset that the project names, or for an instance still at its first values
    // that names none, the first preset loaded.
    void selectPresetOnOpening();
    void loadPreset (int index);
    // Selects the preset that "currentPreset" names, without applying it. Where several presets have that name
    // (stores of older versions allowed it), the first whose values the parameters hold, else the first.
    void restoreCurrentPresetFromState();

    // The operations that change the user presets return false when the name was refused or the store could
    // not be written or would grow past what it reads back; the list then holds what the store holds, without
    // the change. True otherwise, also when there was nothing to do. A preset they store becomes current.
    bool saveCurrentPreset();
    // Stores the present parameters under a new name. The name of a user preset is refused, or with
    // replaceExisting, names the preset that takes the parameters in place.
    bool saveAsNewPreset (const juce::String& name, bool replaceExisting = false);
    // Stores the stored version of preset index under a new name, as saveAsNewPreset does; the parameters keep
    // what they hold, edits included.
    bool copyPreset (int index, const juce::String& newName, bool replaceExisting = false);
    // A current preset that is removed leaves no preset current and the parameters as they are.
    bool deleteUserPreset (int index);

    // Writes preset index (for a negative index the present parameters, as "Untitled") without touching the
    // parameters. False when nothing, or nothing complete, was written.
    bool exportPreset (int index, const juce::File& file);
    // Adds the file's preset as a user preset under a unique name and loads it.
    ImportResult importPreset (const juce::File& file);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

private:
    void handleAsyncUpdate() override;

    bool isValidIndex (int index) const;
    int findUserPresetNamed (const juce::String& name) const;
    juce::String makeUniqueName (const juce::String& name) const;

    juce::String capturePresent();
    juce::String storedSnapshotOf (int index);
    std::vector<PluginState::ParameterValue> storedValuesOf (int index);
    bool parametersHold (const std::vector<PluginState::ParameterValue>& values) const;

    void select (int index);
    juce::String nameInState() const;
    void nameInState (const juce::String& name);
    void applyPreset (int index);

    int followedIndex (const UserPresetStore::Update& update, int index) const;
    void followStoreChanges (const UserPresetStore::Update& update);
    bool storeNamed (const juce::String& name, const juce::String& snapshot, bool replaceExisting);
    bool writePreset (UserPresetStore::Update& update, int index, UserPreset preset, bool load);

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& stateLock;
    juce::String productName;
    std::vector<FactoryPreset> factoryPresets;
    UserPresetStore userPresets;
    int currentIndex = 0;
    // The current preset's stored values; empty when none is current or its snapshot is unusable.
    std::vector<PluginState::ParameterValue> currentPresetValues;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
