#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

struct FactoryPreset
{
    juce::String name;
    std::function<void (juce::AudioProcessorValueTreeState&)> apply;
};

// A snapshot of the parameter tree's state, kept as XML text under a name that need not be unique.
struct UserPreset
{
    juce::String name;
    juce::String state;
};

// The preset list of one editor: the factory bank followed by the user presets of the store file, in one
// index space, with the current preset and whether the parameters have changed since it was selected. The name
// of the preset loaded last lives in the parameter tree ("currentPreset"), so it travels with the project.
// Every change to the list, the current index or the modified flag is broadcast asynchronously.
// Message thread only.
class PresetManager : public juce::ChangeBroadcaster, public juce::ValueTree::Listener
{
public:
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

    void loadPreset (int index);
    // Selects the preset that "currentPreset" names (the lowest index of that exact name) without applying it.
    void restoreCurrentPresetFromState();

    void saveCurrentPreset();
    void saveAsNewPreset (const juce::String& name);
    // Applies the stored version of preset index, then adds the result as a new user preset.
    void copyPreset (int index, const juce::String& newName);
    void deleteUserPreset (int index);

    bool exportPreset (int index, const juce::File& file);
    // Adds the file's preset as the current user preset under a unique name; applies nothing.
    bool importPreset (const juce::File& file);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    bool isUserIndex (int index) const;
    bool isValidIndex (int index) const;
    int findPresetNamed (const juce::String& name) const;
    juce::String makeUniqueName (const juce::String& name) const;

    void applyPreset (int index);
    void applyPresetUntracked (int index);
    void applyStateSnapshot (const juce::String& snapshot);
    juce::String captureStateXml();
    void appendUserPreset (UserPreset preset);

    juce::File getUserPresetFile() const;
    juce::MemoryBlock readStoreFile() const;
    void loadUserPresets();
    int reloadUserPresetsIfStoreChanged (int indexToFollow = -1);
    void saveUserPresets();

    juce::AudioProcessorValueTreeState& parameters;
    juce::String productName;
    std::vector<FactoryPreset> factoryPresets;
    std::vector<UserPreset> userPresets;
    int currentIndex = 0;
    bool modified = false;
    bool applying = false;
    // The store file's bytes as this manager last read or wrote them; other instances may rewrite the file.
    juce::MemoryBlock storeContentSeen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
