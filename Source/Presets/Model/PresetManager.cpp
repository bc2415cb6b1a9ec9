#include "Presets/Model/PresetManager.h"

#include "Presets/Model/FactoryPresets.h"
#include "Presets/Model/PresetExchangeFile.h"
#include "Presets/Model/PresetSnapshot.h"

#include <algorithm>
#include <cmath>

namespace
{
// The name under which the present parameters are exported when no preset is current.
const juce::String untitledPresetName { "Untitled" };

// The name an imported preset takes when its file gives none.
const juce::String importedPresetName { "Imported" };

// How far apart two normalised values may lie and still count as the same setting: far below any step of a
// control, and above the rounding of a value's way through the stored text.
constexpr float sameValueTolerance = 1.0e-6f;

// A normalised value as the parameter uses it (a switch is on or off, a choice one of its steps).
float legalised (const juce::RangedAudioParameter& parameter, float normalisedValue)
{
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (normalisedValue));
}

bool allParametersAtDefault (const juce::AudioProcessor& processor)
{
    for (const auto* parameter : processor.getParameters())
        if (parameter->getValue() != parameter->getDefaultValue())
            return false;

    return true;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse,
                              juce::CriticalSection& stateLockToUse, const juce::String& productNameToUse)
    : parameters (parametersToUse),
      stateLock (stateLockToUse),
      productName (productNameToUse),
      userPresets (UserPresetStore::fileFor (productName))
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.addListener (this);
}

PresetManager::~PresetManager()
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.removeListener (this);
}

void PresetManager::addFactoryPreset (const juce::String& name, std::vector<PresetParameterValue> plainValues)
{
    factoryPresets.push_back ({ name, std::move (plainValues) });
}

int PresetManager::getNumFactoryPresets() const { return (int) factoryPresets.size(); }
int PresetManager::getNumUserPresets() const { return (int) userPresets.getPresets().size(); }
int PresetManager::getNumPresets() const { return getNumFactoryPresets() + getNumUserPresets(); }
bool PresetManager::isFactoryIndex (int index) const { return index >= 0 && index < getNumFactoryPresets(); }
bool PresetManager::isUserIndex (int index) const { return index >= getNumFactoryPresets() && index < getNumPresets(); }
bool PresetManager::isValidIndex (int index) const { return index >= 0 && index < getNumPresets(); }

juce::String PresetManager::getPresetName (int index) const
{
    if (! isValidIndex (index))
        return {};

    return isFactoryIndex (index) ? factoryPresets[(size_t) index].name
                                  : userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())].name;
}

int PresetManager::getCurrentPresetIndex() const { return currentIndex; }
juce::String PresetManager::getCurrentPresetName() const { return getPresetName (currentIndex); }
juce::AudioProcessorValueTreeState& PresetManager::getParameters() const noexcept { return parameters; }

bool PresetManager::isCurrentPresetModified() const
{
    return currentIndex < 0 || ! parametersHold (currentPresetValues);
}

PresetManager::NameCheck PresetManager::checkNewPresetName (const juce::String& name) const
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return NameCheck::empty;

    for (const auto& preset : factoryPresets)
        if (preset.name == trimmed)
            return NameCheck::factoryName;

    return findUserPresetNamed (trimmed) >= 0 ? NameCheck::userName : NameCheck::usable;
}

void PresetManager::selectPresetOnOpening()
{
    const auto named = nameInState();

    // Values that the host or its automation set before the editor was ever opened are kept.
    if (named.isEmpty() && allParametersAtDefault (parameters.processor) && getNumPresets() > 0)
        loadPreset (0);
    else
        restoreCurrentPresetFromState();
}

void PresetManager::loadPreset (int index)
{
    if (! isValidIndex (index))
        return;

    applyPreset (index);
    select (index);
    nameInState (getPresetName (index));
    sendChangeMessage();
}

void PresetManager::restoreCurrentPresetFromState()
{
    const auto name = nameInState();
    auto chosen = -1;

    for (int index = 0; index < getNumPresets() && name.isNotEmpty(); ++index)
    {
        if (getPresetName (index) != name)
            continue;

        if (chosen < 0)
            chosen = index;

        if (parametersHold (storedValuesOf (index)))
        {
            chosen = index;
            break;
        }
    }

    select (chosen);
    sendChangeMessage();
}

bool PresetManager::saveCurrentPreset()
{
    if (! isUserIndex (currentIndex))
        return true;

    const UserPreset preset { getCurrentPresetName(), capturePresent() };
    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);

    // Removed by another instance meanwhile: the save becomes a preset of its own.
    if (! isUserIndex (currentIndex))
        return writePreset (update, -1, { makeUniqueName (preset.name), preset.state }, false);

    return writePreset (update, currentIndex, preset, false);
}

bool PresetManager::saveAsNewPreset (const juce::String& name, bool replaceExisting)
{
    return storeNamed (name, capturePresent(), replaceExisting);
}

bool PresetManager::copyPreset (int index, const juce::String& newName, bool replaceExisting)
{
    if (! isValidIndex (index))
        return false;

    return storeNamed (newName, storedSnapshotOf (index), replaceExisting);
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

    const auto currentWasRemoved = currentIndex == indexNow;
    const auto currentAfterwards = currentWasRemoved ? -1 : currentIndex > indexNow ? currentIndex - 1 : currentIndex;
    auto& presets = update.presets();
    presets.erase (presets.begin() + (indexNow - getNumFactoryPresets()));
    const auto written = update.commit();

    if (written)
    {
        select (currentAfterwards);

        if (currentWasRemoved)
            nameInState ({});
    }

    sendChangeMessage();
    return written;
}

bool PresetManager::exportPreset (int index, const juce::File& file)
{
    if (index >= getNumPresets())
        return false;

    const auto preset = index < 0 ? UserPreset { untitledPresetName, capturePresent() }
                                  : UserPreset { getPresetName (index), storedSnapshotOf (index) };
    return PresetExchangeFile::write (file, preset, productName);
}

PresetManager::ImportResult PresetManager::importPreset (const juce::File& file)
{
    const auto preset = PresetExchangeFile::read (file);

    if (! preset.has_value())
        return ImportResult::notAPreset;

    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);
    const auto name = preset->name.trim().isEmpty() ? importedPresetName : preset->name.trim();
    return writePreset (update, -1, { makeUniqueName (name), preset->state }, true) ? ImportResult::imported
                                                                                    : ImportResult::storeNotWritten;
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) { sendChangeMessage(); }

// The host restored a state: its preset name and values are the project's. The parameters take the restored
// values from the tree after this call, and the host may restore on any thread, so the selection follows on the
// message thread once they have.
void PresetManager::valueTreeRedirected (juce::ValueTree&)
{
    if (! applying)
        triggerAsyncUpdate();
}

void PresetManager::handleAsyncUpdate() { restoreCurrentPresetFromState(); }

int PresetManager::findUserPresetNamed (const juce::String& name) const
{
    for (int index = getNumFactoryPresets(); index < getNumPresets(); ++index)
        if (getPresetName (index) == name)
            return index;

    return -1;
}

juce::String PresetManager::makeUniqueName (const juce::String& name) const
{
    auto candidate = name;

    for (int number = 2; checkNewPresetName (candidate) != NameCheck::usable; ++number)
        candidate = name + " (" + juce::String (number) + ")";

    return candidate;
}

juce::String PresetManager::storedSnapshotOf (int index)
{
    if (isFactoryIndex (index))
    {
        const juce::ScopedLock lock (stateLock);
        return PresetSnapshot::withValues (parameters, factoryPresets[(size_t) index].values);
    }

    return isUserIndex (index) ? userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())].state
                               : juce::String();
}

std::vector<PluginState::ParameterValue> PresetManager::storedValuesOf (int index)
{
    return PluginState::parameterValues (storedSnapshotOf (index), parameters);
}

bool PresetManager::parametersHold (const std::vector<PluginState::ParameterValue>& values) const
{
    if (values.empty())
        return false;

    return std::all_of (values.begin(), values.end(),
                        [] (const PluginState::ParameterValue& value)
                        {
                            const auto& parameter = *value.parameter;
                            const auto stored = legalised (parameter, parameter.convertTo0to1 (value.plainValue));
                            return std::abs (legalised (parameter, parameter.getValue()) - stored)
                                   <= sameValueTolerance;
                        });
}

void PresetManager::select (int index)
{
    currentIndex = isValidIndex (index) ? index : -1;
    currentPresetValues = storedValuesOf (currentIndex);
}

juce::String PresetManager::capturePresent()
{
    const juce::ScopedLock lock (stateLock);
    return PresetSnapshot::capture (parameters);
}

juce::String PresetManager::nameInState() const
{
    const juce::ScopedLock lock (stateLock);
    return parameters.state.getProperty (PluginState::currentPresetProperty).toString();
}

void PresetManager::nameInState (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.setProperty (PluginState::currentPresetProperty, name, nullptr);
}

// Applies a preset; the state tree that a user preset brings is this object's doing, not a host's restore.
void PresetManager::applyPreset (int index)
{
    const juce::ScopedLock lock (stateLock);
    const juce::ScopedValueSetter<bool> ownChange (applying, true);

    if (isFactoryIndex (index))
        applyPlainValues (parameters, factoryPresets[(size_t) index].values);
    else if (isUserIndex (index))
        PresetSnapshot::apply (parameters, userPresets.getPresets()[(size_t) (index - getNumFactoryPresets())].state);
}

// Where the preset at index is after the update took in other instances' changes; -1 when it is gone.
int PresetManager::followedIndex (const UserPresetStore::Update& update, int index) const
{
    if (index < getNumFactoryPresets())
        return index;

    const auto position = update.whereIsNow (index - getNumFactoryPresets());
    return position < 0 ? -1 : getNumFactoryPresets() + position;
}

// The current preset moves with its preset, and takes in what another instance saved into it; one that
// another instance removed leaves no preset current.
void PresetManager::followStoreChanges (const UserPresetStore::Update& update)
{
    select (followedIndex (update, currentIndex));
}

bool PresetManager::storeNamed (const juce::String& name, const juce::String& snapshot, bool replaceExisting)
{
    const auto trimmed = name.trim();
    UserPresetStore::Update update (userPresets);
    followStoreChanges (update);

    const auto check = checkNewPresetName (trimmed);

    if (check == NameCheck::empty || check == NameCheck::factoryName
        || (check == NameCheck::userName && ! replaceExisting))
    {
        sendChangeMessage();
        return false;
    }

    return writePreset (update, findUserPresetNamed (trimmed), { trimmed, snapshot }, false);
}

// Writes preset into the store in place of the user preset at index, or after the last for -1. Once it is
// written, that preset is current (applied first when load is set) and the state names it. Broadcasts either
// way, as the update may have taken in other instances' changes.
bool PresetManager::writePreset (UserPresetStore::Update& update, int index, UserPreset preset, bool load)
{
    auto& presets = update.presets();
    const auto position = index >= 0 ? index - getNumFactoryPresets() : (int) presets.size();

    if (index >= 0)
        presets[(size_t) position] = preset;
    else
        presets.push_back (preset);

    const auto written = update.commit();

    if (written)
    {
        if (load)
            applyPreset (getNumFactoryPresets() + position);

        select (getNumFactoryPresets() + position);
        nameInState (preset.name);
    }

    sendChangeMessage();
    return written;
}
