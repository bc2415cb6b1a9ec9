#pragma once

#include <juce_core/juce_core.h>

// Reading and writing the preset files, which come from disk and from other people, and which other processes
// may read and write at the same time.
namespace PresetFiles
{
// The maker's folder in the user's application data, shared by its products: the user presets and the
// editor's settings ("~/.config/Quorvane" on Linux, "%APPDATA%\Quorvane" on Windows).
inline juce::File userDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quorvane");
}

enum class ReadOutcome
{
    read,
    missing,
    notARegularFile, // a folder, a pipe, a device
    unreadable, // exists but could not be opened or read (no permission, an I/O error, a link loop)
    tooLarge
};

struct ReadResult
{
    ReadOutcome outcome;
    juce::MemoryBlock content; // the whole file when read
};

// Reads a regular file of at most maxBytes, following symbolic links. Anything else is refused at once, without
// waiting on it (a pipe with no writer would block forever), and never more than maxBytes + 1 bytes are taken
// into memory.
ReadResult read (const juce::File& file, juce::int64 maxBytes);

// The file that a chain of symbolic links ends at; the file itself when it is no link.
juce::File resolveLinks (const juce::File& file);

// Writes the content to a temporary file beside the target and then moves it over the target in one step, so a
// crash or a full disk leaves either the old file or the new one. A symbolic link stays a link: the file it
// ends at is replaced. False, with the target untouched, when any step fails, and when the target is something
// other than a regular file or is a file that may not be written.
bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& content);

// An exclusive lock on a lock file, which every process that takes it in this way respects (flock on POSIX,
// LockFileEx on Windows), held from construction to destruction. The lock file is created if needed and never
// removed: removing it would let a later process lock a different file than one still waiting.
class ScopedFileLock
{
public:
    // Waits at most timeoutMilliseconds for another holder to let go.
    ScopedFileLock (const juce::File& lockFile, int timeoutMilliseconds);
    ~ScopedFileLock();

    bool isLocked() const noexcept;

private:
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
} // namespace PresetFiles
