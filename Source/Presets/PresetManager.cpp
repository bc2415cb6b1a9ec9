#include "Presets/PresetManager.h"

#include "Presets/PresetFiles.h"
#include "Processor/UntrustedXml.h"
#include "Processor/PluginState.h"

#include <algorithm>
#include <optional>

namespace
{
const juce::String storeRootTag { "UserPresets" };
const juce::String storePresetTag { "Preset" };
const juce::String exchangeRootTag { "QuorvanePreset" };
const juce::Identifier nameAttribute { "name" };
const juce::Identifier stateAttribute { "state" };
const juce::Identifier productAttribute { "product" };

// A snapshot takes a few kilobytes; anything far beyond is not a preset file.
constexpr juce::int64 maxExchangeFileBytes = 4 * 1024 * 1024;
constexpr juce::int64 maxStoreFileBytes = 32 * 1024 * 1024;

// The store's presets, or nothing when the content is not a store (empty, not XML, another root tag).
// Elements other than "Preset" and presets without a name are skipped.
std::optional<std::vector<UserPreset>> parseUserPresets (const juce::MemoryBlock& storeContent)
{
    const auto root = UntrustedXml::parse (storeContent);

    if (root == nullptr || root->getTagName() != storeRootTag)
        return std::nullopt;

    std::vector<UserPreset> presets;

    for (const auto* element : root->getChildIterator())
    {
        if (element->getTagName() != storePresetTag)
            continue;

        const auto name = element->getStringAttribute (nameAttribute);

        if (name.isNotEmpty())
            presets.push_back ({ name, element->getStringAttribute (stateAttribute) });
    }

    return presets;
}

bool isSamePreset (const UserPreset& a, const UserPreset& b)
{
    return a.name == b.name && a.state == b.state;
}

// Where presets[index] is in otherPresets: the entry of equal name and state, counting equal entries in order
// so that identical duplicates keep their order. -1 when it is not there.
int findSamePreset (const std::vector<UserPreset>& presets, size_t index, const std::vector<UserPreset>& otherPresets)
{
    const auto& preset = presets[index];
    auto equalEntriesBefore = std::count_if (presets.begin(), presets.begin() + (std::ptrdiff_t) index,
                                             [&preset] (const UserPreset& p) { return isSamePreset (p, preset); });

    for (size_t i = 0; i < otherPresets.size(); ++i)
        if (isSamePreset (otherPresets[i], preset) && equalEntriesBefore-- == 0)
            return (int) i;

    return -1;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse, const juce::String& productNameToUse)
    : parameters (parametersToUse), productName (productNameToUse)
{
    parameters.state.addListener (this);
    loadUserPresets();
}

PresetManager::~PresetManager()
{
    parameters.state.removeListener (this);
}

void PresetManager::addFactoryPreset (const juce::String& name, std::function<void (juce::AudioProcessorValueTreeState&)> apply)
{
    factoryPresets.push_back ({ name, std::move (apply) });
}

int PresetManager::getNumFactoryPresets() const { return (int) factoryPresets.size(); }
int PresetManager::getNumUserPresets() const { return (int) userPresets.size(); }
int PresetManager::getNumPresets() const { return getNumFactoryPresets() + getNumUserPresets(); }

juce::String PresetManager::getPresetName (int index) const
{
    if (index < 0 || index >= getNumPresets())
        return {};

    return index < getNumFactoryPresets() ? factoryPresets[(size_t) index].name
                                          : userPresets[(size_t) (index - getNumFactoryPresets())].name;
}

int PresetManager::getCurrentPresetIndex() const { return currentIndex; }
juce::String PresetManager::getCurrentPresetName() const { return getPresetName (currentIndex); }
bool PresetManager::isCurrentPresetModified() const { return modified; }

void PresetManager::loadPreset (int index)
{
    if (! isValidIndex (index))
        return;

    applying = true;
    applyPreset (index);
    currentIndex = index;
    modified = false;
    applying = false;

    // Reaches this manager's own listener: a name that differs from the stored one marks the preset modified.
    parameters.state.setProperty (PluginState::currentPresetProperty, getPresetName (index), nullptr);
    sendChangeMessage();
}

void PresetManager::restoreCurrentPresetFromState()
{
    currentIndex = findPresetNamed (parameters.state.getProperty (PluginState::currentPresetProperty).toString());
    modified = currentIndex < 0;
    sendChangeMessage();
}

void PresetManager::saveCurrentPreset()
{
    if (! isUserIndex (currentIndex))
        return;

    const auto name = getCurrentPresetName();
    const auto snapshot = captureStateXml();
    reloadUserPresetsIfStoreChanged();

    // Removed or changed by another instance meanwhile: keep the save as a preset of its own.
    if (isUserIndex (currentIndex))
    {
        userPresets[(size_t) (currentIndex - getNumFactoryPresets())].state = snapshot;
    }
    else
    {
        userPresets.push_back ({ name, snapshot });
        currentIndex = getNumPresets() - 1;
    }

    modified = false;
    saveUserPresets();
    sendChangeMessage();
}

void PresetManager::saveAsNewPreset (const juce::String& name)
{
    const auto snapshot = captureStateXml();
    reloadUserPresetsIfStoreChanged();
    appendUserPreset ({ name, snapshot });
}

void PresetManager::copyPreset (int index, const juce::String& newName)
{
    applyPresetUntracked (index);
    saveAsNewPreset (newName);
}

void PresetManager::deleteUserPreset (int index)
{
    if (! isUserIndex (index))
        return;

    const auto indexInStore = reloadUserPresetsIfStoreChanged (index);

    if (isUserIndex (indexInStore))
        userPresets.erase (userPresets.begin() + (indexInStore - getNumFactoryPresets()));

    const auto lastIndex = getNumPresets() - 1;
    currentIndex = currentIndex < 0 ? 0 : std::min (currentIndex, std::max (lastIndex, 0));
    saveUserPresets();
    sendChangeMessage();
}

bool PresetManager::exportPreset (int index, const juce::File& file)
{
    juce::String snapshot;

    if (index < getNumFactoryPresets())
    {
        // The stored values of the factory preset, not the present ones; then back to the current preset.
        applyPresetUntracked (index);
        snapshot = captureStateXml();

        if (isValidIndex (currentIndex) && currentIndex != index)
            applyPresetUntracked (currentIndex);
    }
    else if (isUserIndex (index))
    {
        snapshot = userPresets[(size_t) (index - getNumFactoryPresets())].state;
    }
    else
    {
        return false;
    }

    juce::XmlElement element (exchangeRootTag);
    element.setAttribute (nameAttribute, getPresetName (index));
    element.setAttribute (productAttribute, productName);
    element.setAttribute (stateAttribute, snapshot);

    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    out.setPosition (0);
    out.truncate();
    element.writeTo (out);
    return true;
}

bool PresetManager::importPreset (const juce::File& file)
{
    const auto content = PresetFiles::readFileUpTo (file, maxExchangeFileBytes);

    if (! content.has_value())
        return false;

    const auto root = UntrustedXml::parse (*content);

    if (root == nullptr || root->getTagName() != exchangeRootTag)
        return false;

    const auto name = root->getStringAttribute (nameAttribute);
    const auto state = root->getStringAttribute (stateAttribute);

    if (name.isEmpty() || state.isEmpty())
        return false;

    reloadUserPresetsIfStoreChanged();
    appendUserPreset ({ makeUniqueName (name), state });
    return true;
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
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
    for (int index = 0; index < getNumPresets(); ++index)
        if (getPresetName (index) == name)
            return index;

    return -1;
}

juce::String PresetManager::makeUniqueName (const juce::String& name) const
{
    auto candidate = name;

    for (int number = 2; findPresetNamed (candidate) >= 0; ++number)
        candidate = name + " (" + juce::String (number) + ")";

    return candidate;
}

void PresetManager::applyPreset (int index)
{
    if (index >= 0 && index < getNumFactoryPresets())
        factoryPresets[(size_t) index].apply (parameters);
    else if (isUserIndex (index))
        applyStateSnapshot (userPresets[(size_t) (index - getNumFactoryPresets())].state);
}

// Applies a preset without the resulting tree notifications counting as user edits.
void PresetManager::applyPresetUntracked (int index)
{
    applying = true;
    applyPreset (index);
    applying = false;
}

// A stored snapshot is restored exactly like a state from the host, with the same checks: a snapshot that is
// not plain XML, has another root tag, or does not form a tree changes nothing.
void PresetManager::applyStateSnapshot (const juce::String& snapshot)
{
    const auto xml = UntrustedXml::parse (snapshot);

    if (xml == nullptr)
        return;

    juce::MemoryBlock stateBlob;
    juce::AudioProcessor::copyXmlToBinary (*xml, stateBlob);
    PluginState::restore (parameters, stateBlob.getData(), (int) stateBlob.getSize());
}

// Taking the copy first writes pending parameter values into the live tree, which counts as an edit.
juce::String PresetManager::captureStateXml()
{
    const auto state = parameters.copyState();

    if (! state.isValid())
        return {};

    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

void PresetManager::appendUserPreset (UserPreset preset)
{
    userPresets.push_back (std::move (preset));
    currentIndex = getNumPresets() - 1;
    modified = false;
    saveUserPresets();
    sendChangeMessage();
}

juce::File PresetManager::getUserPresetFile() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane")
        .getChildFile (productName + "-presets.xml");
}

// Empty when the store is missing, not a readable file or too large to be one.
juce::MemoryBlock PresetManager::readStoreFile() const
{
    return PresetFiles::readFileUpTo (getUserPresetFile(), maxStoreFileBytes).value_or (juce::MemoryBlock());
}

void PresetManager::loadUserPresets()
{
    storeContentSeen = readStoreFile();

    if (auto presets = parseUserPresets (storeContentSeen))
        userPresets = std::move (*presets);
}

// Each open editor has its own manager and rewrites the whole store. Before a write, a store that another
// instance has rewritten since this manager last read or wrote it replaces the user list, so that the write
// keeps that instance's presets. The current preset and indexToFollow move with their presets (matched by
// name and state); the returned index is indexToFollow's new place, -1 if its preset is gone. A current
// preset that is gone leaves no preset current. A store that cannot be read keeps the list as it is, and the
// write puts it back.
int PresetManager::reloadUserPresetsIfStoreChanged (int indexToFollow)
{
    auto storeContent = readStoreFile();

    if (storeContent == storeContentSeen)
        return indexToFollow;

    storeContentSeen = std::move (storeContent);
    auto presetsInStore = parseUserPresets (storeContentSeen);

    if (! presetsInStore.has_value())
        return indexToFollow;

    const auto numFactoryPresets = getNumFactoryPresets();
    const auto placeInStore = [&] (int index)
    {
        if (! isUserIndex (index))
            return index;

        const auto found = findSamePreset (userPresets, (size_t) (index - numFactoryPresets), *presetsInStore);
        return found < 0 ? -1 : numFactoryPresets + found;
    };

    const auto followedIndex = placeInStore (indexToFollow);
    const auto newCurrentIndex = placeInStore (currentIndex);

    if (newCurrentIndex < 0 && currentIndex >= 0)
        modified = true;

    currentIndex = newCurrentIndex;
    userPresets = std::move (*presetsInStore);
    return followedIndex;
}

// A failed write leaves the previous store in place and the in-memory list as it is.
void PresetManager::saveUserPresets()
{
    juce::XmlElement root (storeRootTag);

    for (const auto& preset : userPresets)
    {
        auto* element = root.createNewChildElement (storePresetTag);
        element->setAttribute (nameAttribute, preset.name);
        element->setAttribute (stateAttribute, preset.state);
    }

    juce::MemoryOutputStream text;
    root.writeTo (text);

    const auto file = getUserPresetFile();
    file.getParentDirectory().createDirectory();

    if (PresetFiles::replaceFileAtomically (file, text.getMemoryBlock()))
        storeContentSeen = text.getMemoryBlock();
}
