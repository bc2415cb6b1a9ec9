/*
 * Keeps one index space over the factory presets, which come first, and the user presets of a
 * UserPresetStore, which follow them, along with the current index and whether the parameters were
 * edited since. Presets are applied with the applying flag set, so the tree notifications they
 * cause are ignored; every other property change marks the current preset modified. Each change to
 * the user presets opens a UserPresetStore::Update and first lets followStoreChanges move
 * currentIndex past what other instances changed. It then edits the update's list and commits it,
 * usually through writeStore, which makes the written preset current and broadcasts.
 */
#include "Presets/PresetManager.h"

#include "Presets/PresetExchangeFile.h"
#include "Presets/PresetSnapshot.h"
#include "Processor/PluginState.h"

#include <algorithm>

namespace
{
// The name under which the present parameters are exported when no preset is current.
const juce::String untitledPresetName { "Untitled" };
} // namespace

// The store file is chosen from the product name, and the listener added here is how
// valueTreePropertyChanged learns of edits.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse, const juce::String& productNameToUse)
    : parameters (parametersToUse), productName (productNameToUse), userPresets (UserPresetStore::fileFor (productName))
{
    parameters.state.addListener (this);
}

PresetManager::~PresetManager()
{
    // Removed here so that the tree keeps no pointer to this object once it is destroyed.
    parameters.state.removeListener (this);
}

void PresetManager::addFactoryPreset (const juce::String& name, std::function<void (juce::AudioProcessorValueTreeState&)> apply)
{
    // Factory presets take indices in the order they are added, so each one added shifts every
    // user preset index up by one.
    factoryPresets.push_back ({ name, std::move (apply) });
}

int PresetManager::getNumFactoryPresets() const { return (int) factoryPresets.size(); }
int PresetManager::getNumUserPresets() const { return (int) userPresets.getPresets().size(); }
int PresetManager::getNumPresets() const { return getNumFactoryPresets() + getNumUserPresets(); }

juce::String PresetManager::getPresetName (int index) const
{
    if (index < 0 || index >= getNumPresets())
        return {};

    // User indices map into the store's list by subtracting the factory count: with 3 factory
    // presets, index 4 is the store's second preset. An index out of range, such as -1 for no
    // current preset, gives an empty name.
    return index < getNumFactoryPresets() ? factoryPresets[(size_t) index].name
                                          : userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())].name;
}

int PresetManager::getCurrentPresetIndex() const { return currentIndex; }
juce::String PresetManager::getCurrentPresetName() const { return getPresetName (currentIndex); }
bool PresetManager::isCurrentPresetModified() const { return modified; }
juce::AudioProcessorValueTreeState& PresetManager::getParameters() const noexcept { return parameters; }

void PresetManager::loadPreset (int index)
{
    if (! isValidIndex (index))
        return;

    {
        // With applying set, the notifications from the preset's values and from the currentPreset
        // property do not count as edits.
        const juce::ScopedValueSetter<bool> untracked (applying, true);
        applyPreset (index);
        currentIndex = index;
        parameters.state.setProperty (PluginState::currentPresetProperty, getPresetName (index), nullptr);
    }

    // This runs outside the scope above, because catchUpUntracked sets applying itself. Only after
    // it is modified cleared.
    catchUpUntracked();
    modified = false;
    sendChangeMessage();
}

void PresetManager::restoreCurrentPresetFromState()
{
    catchUpUntracked();
    // The lowest index with the stored name becomes current, or -1 when no preset has that name,
    // for example a user preset deleted since the project was saved.
    currentIndex = findPresetNamed (parameters.state.getProperty (PluginState::currentPresetProperty).toString());
    // No preset of that name: nothing says what the parameters were stored as.
    modified = currentIndex < 0;
    sendChangeMessage();
}

bool PresetManager::saveCurrentPreset()
{
    // With a factory preset or no preset current, there is nothing to overwrite, and the call
    // reports success.
    if (! isUserIndex (currentIndex))
        return true;

    // The name is read before the update is followed, so it is the name of the preset as it was
    // loaded.
    const UserPreset preset { getCurrentPresetName(), PresetSnapshot::capture (parameters) };
    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);

    // Removed by another instance meanwhile: the save becomes a preset of its own.
    if (! isUserIndex (currentIndex))
        return addUserPreset (update, preset);

    // Only the state is replaced and the name is kept: with 3 factory presets and currentIndex 5,
    // the store's third preset is overwritten.
    update.presets()[(size_t) (currentIndex - getNumFactoryPresets())].state = preset.state;
    return writeStore (update, currentIndex);
}

bool PresetManager::saveAsNewPreset (const juce::String& name)
{
    const UserPreset preset { name, PresetSnapshot::capture (parameters) };
    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);
    return addUserPreset (update, preset);
}

bool PresetManager::copyPreset (int index, const juce::String& newName)
{
    // Applying untracked leaves the modified flag alone. saveAsNewPreset then captures these
    // values and, once the store is written, makes the copy current and unmodified.
    applyPresetUntracked (index);
    return saveAsNewPreset (newName);
}

bool PresetManager::deleteUserPreset (int index)
{
    if (! isUserIndex (index))
        return true;

    UserPresetStore::Update update (userPresets);
    const auto indexNow = followedIndex (update, index);
    followStoreChanges (update);

    // Already removed by another instance.
    if (indexNow < 0)
    {
        sendChangeMessage();
        return true;
    }

    auto& presets = update.presets();
    presets.erase (presets.begin() + (indexNow - getNumFactoryPresets()));
    const auto written = update.commit();

    if (written)
    {
        // lastIndex is taken after the commit, so it counts the list without the removed preset
        // and is never below 0.
        const auto lastIndex = std::max (getNumPresets() - 1, 0);

        // With 2 factory presets, current 5 and index 3 deleted, current becomes 4, which is the
        // same preset. Deleting the current preset keeps its index, which now holds the next
        // preset, or clamps it to the last index. No current preset makes index 0 current.
        if (currentIndex < 0)
            currentIndex = 0;
        else if (currentIndex > indexNow)
            --currentIndex;
        else
            currentIndex = std::min (currentIndex, lastIndex);
    }

    sendChangeMessage();
    return written;
}

bool PresetManager::exportPreset (int index, const juce::File& file)
{
    if (index >= getNumPresets())
        return false;

    UserPreset preset;

    // Factory presets exist only as functions, so their state comes from captureApplied, which
    // leaves the parameters untouched. User presets are written as stored, not as the parameters
    // are now.
    if (index < 0)
        preset = { untitledPresetName, PresetSnapshot::capture (parameters) };
    else if (index < getNumFactoryPresets())
        preset = { getPresetName (index), PresetSnapshot::captureApplied (parameters, factoryPresets[(size_t) index].apply) };
    else
        preset = userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())];

    return PresetExchangeFile::write (file, preset, productName);
}

PresetManager::ImportResult PresetManager::importPreset (const juce::File& file)
{
    const auto preset = PresetExchangeFile::read (file);

    if (! preset.has_value())
        return ImportResult::notAPreset;

    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);
    // The name is made unique against factory and user names alike, so a second import of "Warm"
    // is added as "Warm (2)".
    return addUserPreset (update, { makeUniqueName (preset->name), preset->state }) ? ImportResult::imported
                                                                                    : ImportResult::storeNotWritten;
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Any other property change, from a control, automation or the host, counts as an edit of the
    // current preset.
    if (applying)
        return;

    modified = true;
    sendChangeMessage();
}

bool PresetManager::isUserIndex (int index) const
{
    return index >= getNumFactoryPresets() && index < getNumPresets();
}

bool PresetManager::isValidIndex (int index) const
{
    return index >= 0 && index < getNumPresets();
}

int PresetManager::findPresetNamed (const juce::String& name) const
{
    // Factory names are searched before user names, so a user preset named like a factory preset
    // is never found by name.
    for (int index = 0; index < getNumPresets(); ++index)
        if (getPresetName (index) == name)
            return index;

    return -1;
}

juce::String PresetManager::makeUniqueName (const juce::String& name) const
{
    auto candidate = name;

    // A name that is still free is kept as it is. Otherwise numbering starts at 2 and counts up
    // until a name is free.
    for (int number = 2; findPresetNamed (candidate) >= 0; ++number)
        candidate = name + " (" + juce::String (number) + ")";

    return candidate;
}

void PresetManager::applyPreset (int index)
{
    // Indices outside both ranges, including -1, apply nothing.
    if (index >= 0 && index < getNumFactoryPresets())
        factoryPresets[(size_t) index].apply (parameters);
    else if (isUserIndex (index))
        PresetSnapshot::apply (parameters, userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())].state);
}

// Applies a preset without the resulting tree notifications counting as user edits.
void PresetManager::applyPresetUntracked (int index)
{
    const juce::ScopedValueSetter<bool> untracked (applying, true);
    applyPreset (index);
}

// Makes the tree record the parameters' values now rather than on its timer, where values set before (by a
// preset just applied, say) would arrive a little later and count as edits.
void PresetManager::catchUpUntracked()
{
    const juce::ScopedValueSetter<bool> untracked (applying, true);
    parameters.copyState();
}

// Where the preset at index is after the update took in other instances' changes; -1 when it is gone.
int PresetManager::followedIndex (const UserPresetStore::Update& update, int index) const
{
    // Factory indices, and -1 for no current preset, are unaffected by store changes and come back
    // as they were.
    if (index < getNumFactoryPresets())
        return index;

    const auto position = update.whereIsNow (index - getNumFactoryPresets());
    return position < 0 ? -1 : getNumFactoryPresets() + position;
}

// The current preset moves with its preset; one that another instance removed leaves no preset current.
void PresetManager::followStoreChanges (const UserPresetStore::Update& update)
{
    const auto indexNow = followedIndex (update, currentIndex);

    // Only a preset that was current and is now gone marks the parameters modified. With no preset
    // current, the flag stays as it was.
    if (indexNow < 0 && currentIndex >= 0)
        modified = true;

    currentIndex = indexNow;
}

bool PresetManager::addUserPreset (UserPresetStore::Update& update, UserPreset preset)
{
    update.presets().push_back (std::move (preset));
    // The appended preset's index is the factory count plus the new user count minus one: with 3
    // factory presets and 4 user presets after the push, it is 6.
    return writeStore (update, getNumFactoryPresets() + (int) update.presets().size() - 1);
}

// Writes the store; once it is written, the preset at currentIndexAfterwards is current and unmodified.
// Broadcasts either way, as the update may have taken in other instances' changes.
bool PresetManager::writeStore (UserPresetStore::Update& update, int currentIndexAfterwards)
{
    const auto written = update.commit();

    if (written)
    {
        currentIndex = currentIndexAfterwards;
        // Values captured or applied just before the write reach the tree before modified is
        // cleared, so they do not set it again.
        catchUpUntracked();
        modified = false;
    }

    sendChangeMessage();
    return written;
}
