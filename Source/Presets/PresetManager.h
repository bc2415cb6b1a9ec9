#pragma once

#include "Presets/UserPresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

struct FactoryPreset
{
    juce::String name;
    std::function<void (juce::AudioProcessorValueTreeState&)> apply;
};

// The preset list of one editor: the factory bank followed by the user presets of the store file, in one
// index space, with the current preset and whether the parameters have been edited since it was loaded,
// saved or imported. The name of the preset loaded last lives in the parameter tree ("currentPreset"), so it
// travels with the project. Every change to the list, the current index or the modified flag is broadcast
// asynchronously. Message thread only.
class PresetManager : public juce::ChangeBroadcaster, public juce::ValueTree::Listener
{
public:
    enum class ImportResult
    {
        imported,
        notAPreset,     // the file is no preset file this product can apply; nothing changed
        storeNotWritten // the preset could not be added to the store; the list is as it was
    };

    PresetManager (juce::AudioProcessorValueTreeState& parameters, const juce::String& productName);
    ~PresetManager() override;

    void addFactoryPreset (const juce::String& name, std::function<void (juce::AudioProcessorValueTreeState&)> apply);

    int getNumFactoryPresets() const;
    int getNumUserPresets() const;
    int getNumPresets() const;
    juce::String getPresetName (int index) const;
    int getCurrentPresetIndex() const;
    juce::String getCurrentPresetName() const;
    bool isCurrentPresetModified() const;
    // The parameters the presets are applied to.
    juce::AudioProcessorValueTreeState& getParameters() const noexcept;

    void loadPreset (int index);
    // Selects the preset that "currentPreset" names (the lowest index of that exact name) without applying it.
    void restoreCurrentPresetFromState();

    // The operations that change the user presets return false when the store could not be written or the
    // change was refused (the store would grow past what it reads back); the list then holds what the store
    // holds, without the change. True otherwise, also when there was nothing to do.
    bool saveCurrentPreset();
    bool saveAsNewPreset (const juce::String& name);
    // Applies the stored version of preset index, then adds the result as a new user preset.
    bool copyPreset (int index, const juce::String& newName);
    // The current preset stays the same preset; when it is the one removed, the one after it becomes current
    // (the one before it when it was the last).
    bool deleteUserPreset (int index);

    // Writes preset index (for a negative index the present parameters, as "Untitled") without touching the
    // parameters. False when nothing, or nothing complete, was written.
    bool exportPreset (int index, const juce::File& file);
    // Adds the file's preset as the current user preset under a unique name; applies nothing.
    ImportResult importPreset (const juce::File& file);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    bool isUserIndex (int index) const;
    bool isValidIndex (int index) const;
    int findPresetNamed (const juce::String& name) const;
    juce::String makeUniqueName (const juce::String& name) const;

    void applyPreset (int index);
    void applyPresetUntracked (int index);
    void catchUpUntracked();

    int followedIndex (const UserPresetStore::Update& update, int index) const;
    void followStoreChanges (const UserPresetStore::Update& update);
    bool addUserPreset (UserPresetStore::Update& update, UserPreset preset);
    bool writeStore (UserPresetStore::Update& update, int currentIndexAfterwards);

    juce::AudioProcessorValueTreeState& parameters;
    juce::String productName;
    std::vector<FactoryPreset> factoryPresets;
    UserPresetStore userPresets;
    int currentIndex = 0;
    bool modified = false;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
