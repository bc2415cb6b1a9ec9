#include "Presets/Model/UserPresetStore.h"

#include "Processor/UntrustedXml.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace
{
const juce::String rootTag { "UserPresets" };
const juce::String presetTag { "Preset" };
const juce::Identifier nameAttribute { "name" };
const juce::Identifier stateAttribute { "state" };

// Another instance holds the lock only while it reads and replaces the file, a few milliseconds.
constexpr int lockTimeoutMilliseconds = 3000;

// The presets in a store file's content, or nothing when it is no store (not XML even with its invalid
// characters replaced, or another root tag). Elements other than "Preset" and presets without a name are skipped.
std::optional<std::vector<UserPreset>> parsePresets (const juce::MemoryBlock& content)
{
    const auto root = UntrustedXml::parse (UntrustedXml::withInvalidCharactersReplaced (content));

    if (root == nullptr || root->getTagName() != rootTag)
        return std::nullopt;

    std::vector<UserPreset> presets;

    for (const auto* element : root->getChildIterator())
    {
        if (element->getTagName() != presetTag)
            continue;

        const auto name = element->getStringAttribute (nameAttribute);

        if (name.isNotEmpty())
            presets.push_back ({ name, element->getStringAttribute (stateAttribute) });
    }

    return presets;
}

juce::MemoryBlock contentOf (const std::vector<UserPreset>& presets)
{
    juce::XmlElement root (rootTag);

    // The children are a linked list: each is put first, from the last, as appending walks the whole list.
    for (auto preset = presets.rbegin(); preset != presets.rend(); ++preset)
    {
        auto element = std::make_unique<juce::XmlElement> (presetTag);
        element->setAttribute (nameAttribute, preset->name);
        element->setAttribute (stateAttribute, preset->state);
        root.prependChildElement (element.release());
    }

    // Room for the text with a third of it escaped, so that a large store is not copied each time it grows.
    size_t expectedBytes = 1024;
    for (const auto& preset : presets)
        expectedBytes += (preset.name.getNumBytesAsUTF8() + preset.state.getNumBytesAsUTF8()) * 2 + 64;

    juce::MemoryOutputStream text (expectedBytes);
    root.writeTo (text);
    return text.getMemoryBlock();
}

struct StoreFile
{
    PresetFiles::ReadOutcome outcome;
    juce::MemoryBlock content;
    bool contentKnown; // the bytes that this instance last read or wrote; they are not parsed again
    std::optional<std::vector<UserPreset>> presets;

    // Something new was there that could not be taken in: it must not be replaced before it is kept elsewhere.
    bool mustBeMovedAside() const
    {
        using PresetFiles::ReadOutcome;
        return ! contentKnown
               && (outcome == ReadOutcome::unreadable || outcome == ReadOutcome::tooLarge
                   || (outcome == ReadOutcome::read && ! presets.has_value() && content.getSize() > 0));
    }
};

StoreFile readStoreFile (const juce::File& file, const juce::MemoryBlock& contentSeen)
{
    auto [outcome, content] = PresetFiles::read (file, UserPresetStore::maxFileBytes);
    const auto known = outcome == PresetFiles::ReadOutcome::read && content == contentSeen;
    auto presets = outcome == PresetFiles::ReadOutcome::read && ! known ? parsePresets (content) : std::nullopt;
    return { outcome, std::move (content), known, std::move (presets) };
}

// Renames the store to "<name>.unreadable-<date>-<time>.xml" beside it. Through a symbolic link the file it
// ends at is moved, so the link stays and the new store is written where it points.
bool moveAside (const juce::File& storeFile)
{
    const auto file = PresetFiles::resolveLinks (storeFile);
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d-%H%M%S");
    const auto aside =
        file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable-" + stamp + file.getFileExtension());
    return file.moveFileTo (aside.getNonexistentSibling());
}

// The lock file beside the store, in the store's folder, which is made first: the lock comes before the
// store's first write.
juce::File prepareLockFile (const juce::File& storeFile)
{
    storeFile.getParentDirectory().createDirectory();
    return storeFile.getSiblingFile (storeFile.getFileName() + ".lock");
}

bool isSamePreset (const UserPreset& a, const UserPreset& b) { return a.name == b.name && a.state == b.state; }

// For each preset of before, where it is in after: the entry of equal name and state, equal entries matched in
// their order, so that identical duplicates keep their order; -1 where it is gone. Entries are found by hash, so
// the time grows with the presets' text, not with the square of their number.
std::vector<int> positionsIn (const std::vector<UserPreset>& before, const std::vector<UserPreset>& after)
{
    struct Hash
    {
        size_t operator() (const UserPreset* preset) const
        {
            return (size_t) ((juce::uint64) preset->name.hashCode64() * 31u
                             + (juce::uint64) preset->state.hashCode64());
        }
    };

    struct Equal
    {
        bool operator() (const UserPreset* a, const UserPreset* b) const { return isSamePreset (*a, *b); }
    };

    struct Entries
    {
        std::vector<int> positions; // in after, in order
        size_t nextUnmatched = 0;
    };

    std::unordered_map<const UserPreset*, Entries, Hash, Equal> entries;

    for (size_t i = 0; i < after.size(); ++i)
        entries[&after[i]].positions.push_back ((int) i);

    std::vector<int> positions;
    positions.reserve (before.size());

    for (const auto& preset : before)
    {
        const auto found = entries.find (&preset);
        auto* match = found != entries.end() && found->second.nextUnmatched < found->second.positions.size()
                          ? &found->second
                          : nullptr;
        positions.push_back (match != nullptr ? match->positions[match->nextUnmatched++] : -1);
    }

    return positions;
}
} // namespace

juce::File UserPresetStore::fileFor (const juce::String& productName)
{
    return PresetFiles::userDataFolder().getChildFile (productName + "-presets.xml");
}

UserPresetStore::UserPresetStore (const juce::File& storeFile) : file (storeFile)
{
    auto found = readStoreFile (file, {});

    if (found.presets.has_value())
    {
        presets = std::move (*found.presets);
        contentSeen = std::move (found.content);
    }
}

const std::vector<UserPreset>& UserPresetStore::getPresets() const noexcept { return presets; }

UserPresetStore::Update::Update (UserPresetStore& storeToChange)
    : store (storeToChange),
      lock (prepareLockFile (store.file), lockTimeoutMilliseconds),
      newPositions (store.presets.size())
{
    std::iota (newPositions.begin(), newPositions.end(), 0);

    if (lock.isLocked())
    {
        auto found = readStoreFile (store.file, store.contentSeen);
        fileFound = found.outcome;
        fileMustBeMovedAside = found.mustBeMovedAside();

        if (found.presets.has_value())
        {
            newPositions = positionsIn (store.presets, *found.presets);

            store.presets = std::move (*found.presets);
            store.contentSeen = std::move (found.content);
        }
    }

    workingCopy = store.presets;
}

int UserPresetStore::Update::whereIsNow (int position) const
{
    return position >= 0 && position < (int) newPositions.size() ? newPositions[(size_t) position] : -1;
}

std::vector<UserPreset>& UserPresetStore::Update::presets() noexcept { return workingCopy; }

bool UserPresetStore::Update::commit()
{
    if (! lock.isLocked() || fileFound == PresetFiles::ReadOutcome::notARegularFile)
        return false;

    auto content = contentOf (workingCopy);

    if ((juce::int64) content.getSize() > maxFileBytes)
        return false;

    if (fileMustBeMovedAside)
    {
        if (! moveAside (store.file))
            return false;

        fileMustBeMovedAside = false;
    }

    if (! PresetFiles::replaceFileAtomically (store.file, content))
        return false;

    store.presets = workingCopy;
    store.contentSeen = std::move (content);
    return true;
}
