#pragma once

#include "Presets/Model/PresetFiles.h"
#include "Presets/Model/UserPreset.h"

#include <vector>

// The user presets of one product, kept in one XML file ("UserPresets" with a "Preset" element holding "name"
// and "state" per preset) that every instance of the product shares, in this process and in others. Each
// instance keeps the list as it last read or wrote it and changes the file only through an Update, which
// holds a lock file beside the store from reading the file to replacing it, so that no change of another
// instance falls between the two.
//
// Nothing is ever lost to a damaged store: the file is read leniently (a byte that is not valid text spoils
// only the name or state it is in), and a file that still cannot be read is moved aside, under a dated name
// beside it, before a new store replaces it. No change makes the file larger than the store reads back.
class UserPresetStore
{
public:
    static constexpr juce::int64 maxFileBytes = 32 * 1024 * 1024;

    // "<productName>-presets.xml" in the folder "Quorvane" of the user's application-data folder.
    static juce::File fileFor (const juce::String& productName);

    // Reads the store; a missing or unreadable file gives no presets.
    explicit UserPresetStore (const juce::File& storeFile);

    const std::vector<UserPreset>& getPresets() const noexcept;

    class Update;

private:
    juce::File file;
    std::vector<UserPreset> presets;
    // The file's bytes as this instance last read or wrote them: other bytes mean another instance wrote it.
    juce::MemoryBlock contentSeen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetStore)
};

// One change to the store, as one step. Construction takes the store's lock (waiting a little for another
// holder) and reads the file again: when another instance rewrote it since, its presets become the store's
// list, and whereIsNow tells where the presets of the list before went. presets() is a working copy of the
// list to change, and commit() writes it. The lock is held until destruction: an Update belongs inside one
// operation and is never kept across calls.
class UserPresetStore::Update
{
public:
    explicit Update (UserPresetStore& store);

    // Where the preset at this position of the list before the update is now; -1 when it is gone.
    int whereIsNow (int position) const;

    std::vector<UserPreset>& presets() noexcept;

    // Writes the working copy and makes it the store's list. False, with the list as it is, when the lock was
    // not taken, when the file would be larger than maxFileBytes, when something other than a regular file is
    // in the store's place, or when the file could not be moved aside or written.
    bool commit();

private:
    UserPresetStore& store;
    PresetFiles::ScopedFileLock lock;
    std::vector<int> newPositions; // for each position before the update, the position now (-1: gone)
    std::vector<UserPreset> workingCopy;
    PresetFiles::ReadOutcome fileFound = PresetFiles::ReadOutcome::missing;
    bool fileMustBeMovedAside = false;

    JUCE_DECLARE_NON_COPYABLE (Update)
};
