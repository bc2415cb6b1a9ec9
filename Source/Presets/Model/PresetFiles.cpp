/*
 * Bounded, non-blocking reads, atomic replacement and a cross-process lock, built on each
 * platform's own calls. Both readFile versions open the file and refuse anything but a regular
 * file. They then hand readUpTo a read callback, so the size limit lives in one place.
 * replaceFileAtomically writes a temporary file beside the resolved target, checks its size and
 * moves it over. ScopedFileLock polls a non-blocking exclusive lock until it holds or the timeout
 * passes.
 */
#include "Presets/Model/PresetFiles.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PresetFiles
{
namespace
{
// Reading stops one byte past the limit: that byte is enough to tell that the file is too large. The size the
// file had when it was opened saves growing the buffer step by step.
template <typename ReadSome>
ReadResult readUpTo (juce::int64 maxBytes, juce::int64 expectedBytes, ReadSome&& readSome)
{
    // A file that is already larger when opened is refused without reading; one that grows
    // afterwards is still caught by the loop below.
    if (expectedBytes > maxBytes)
        return { ReadOutcome::tooLarge, {} };

    juce::MemoryOutputStream content ((size_t) expectedBytes + 1);
    char buffer[16384];

    while ((juce::int64) content.getDataSize() <= maxBytes)
    {
        // Each read asks only for what would bring the total to maxBytes + 1. With maxBytes 10, if
        // 11 bytes arrive the loop ends as tooLarge; 10 bytes followed by a read of 0 give read.
        const auto wanted =
            (int) std::min ((juce::int64) sizeof (buffer), maxBytes + 1 - (juce::int64) content.getDataSize());
        const auto got = readSome (buffer, wanted);

        if (got < 0)
            return { ReadOutcome::unreadable, {} };

        if (got == 0)
            return { ReadOutcome::read, content.getMemoryBlock() };

        content.write (buffer, (size_t) got);
    }

    return { ReadOutcome::tooLarge, {} };
}

#if JUCE_WINDOWS
ReadResult readFile (const juce::File& file, juce::int64 maxBytes)
{
    // Checked before opening, so a folder is reported as notARegularFile rather than through
    // whatever error the open below gives.
    if (file.isDirectory())
        return { ReadOutcome::notARegularFile, {} };

    // Sharing read, write and delete keeps this read from blocking another process that writes or
    // replaces the file meanwhile.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        // Only a missing file or path counts as missing; any other failure, such as denied access,
        // is unreadable.
        return { error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadOutcome::missing
                                                                                : ReadOutcome::unreadable,
                 {} };
    }

    // Devices (CON, a serial port) and pipes can be opened like files but may never end.
    ReadResult result { ReadOutcome::notARegularFile, {} };
    LARGE_INTEGER size {};

    if (GetFileType (handle) == FILE_TYPE_DISK)
        result = ! GetFileSizeEx (handle, &size)
                     ? ReadResult { ReadOutcome::unreadable, {} }
                     : readUpTo (maxBytes, (juce::int64) size.QuadPart,
                                 [handle] (char* buffer, int wanted)
                                 {
                                     DWORD got = 0;
                                     // At end of file ReadFile succeeds with zero bytes, which
                                     // readUpTo takes as the end; a failure becomes -1.
                                     return ReadFile (handle, buffer, (DWORD) wanted, &got, nullptr) ? (int) got : -1;
                                 });

    CloseHandle (handle);
    return result;
}

// Only a folder counts here on Windows; a missing path passes, so a new file may be created.
bool isSomethingOtherThanARegularFile (const juce::File& file) { return file.isDirectory(); }
#else
ReadResult readFile (const juce::File& file, juce::int64 maxBytes)
{
    // Opening without blocking: a pipe with no writer would otherwise hold the message thread forever.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return { errno == ENOENT || errno == ENOTDIR ? ReadOutcome::missing : ReadOutcome::unreadable, {} };

    struct stat info
    {};
    ReadResult result { ReadOutcome::unreadable, {} };

    const auto known = fstat (descriptor, &info) == 0;

    // The opened descriptor is checked rather than the path, so the file that is read is the one
    // examined, even if the path changes meanwhile.
    if (known && ! S_ISREG (info.st_mode))
        result = { ReadOutcome::notARegularFile, {} };
    else if (known)
        result = readUpTo (maxBytes, (juce::int64) info.st_size,
                           [descriptor] (char* buffer, int wanted)
                           {
                               for (;;)
                               {
                                   const auto got = ::read (descriptor, buffer, (size_t) wanted);

                                   // A read interrupted by a signal is retried; any other error
                                   // returns -1 and ends the read as unreadable.
                                   if (got >= 0 || errno != EINTR)
                                       return (int) got;
                               }
                           });

    ::close (descriptor);
    return result;
}

bool isSomethingOtherThanARegularFile (const juce::File& file)
{
    struct stat info
    {};
    // A path that stat cannot reach, such as a file not yet created, counts as regular so that it
    // may be written.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode);
}
#endif
} // namespace

ReadResult read (const juce::File& file, juce::int64 maxBytes) { return readFile (file, maxBytes); }

juce::File resolveLinks (const juce::File& file)
{
    // The kernel gives up on longer chains too; a loop ends here as well.
    constexpr int maxLinksFollowed = 40;
    auto resolved = file;

    // A chain longer than 40 ends at the link reached after 40 steps.
    for (int followed = 0; followed < maxLinksFollowed && resolved.isSymbolicLink(); ++followed)
        resolved = resolved.getLinkedTarget();

    return resolved;
}

bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& content)
{
    const auto file = resolveLinks (target);

    if (isSomethingOtherThanARegularFile (file) || (file.exists() && ! file.hasWriteAccess()))
        return false;

    // The temporary file lies in the target's folder and is removed again if it is never moved, so
    // early returns leave nothing behind.
    juce::TemporaryFile temporary (file);

    {
        // The stream's scope ends before the size check and the move, so by then the file is
        // closed and its size is final.
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        out.write (content.getData(), content.getSize());
        out.flush(); // also syncs the data to the disk before the move makes it the target

        if (out.getStatus().failed())
            return false;
    }

    // A full disk can cut a buffered write short without an error status; only a complete copy may replace
    // the target.
    if (temporary.getFile().getSize() != (juce::int64) content.getSize())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

#if JUCE_WINDOWS
ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int timeoutMilliseconds)
{
    const auto file = CreateFileW (lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);

    if (file == INVALID_HANDLE_VALUE)
        return;

    handle = file;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        OVERLAPPED wholeFile {};

        // Every taker locks the same single byte at offset 0, so only one of them holds it at a
        // time.
        if (LockFileEx (file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &wholeFile))
        {
            locked = true;
            return;
        }

        if (GetLastError() != ERROR_LOCK_VIOLATION || juce::Time::getMillisecondCounter() >= deadline)
            return;

        juce::Thread::sleep (1);
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (locked)
    {
        OVERLAPPED wholeFile {};
        UnlockFileEx (handle, 0, 1, 0, &wholeFile);
    }

    if (handle != nullptr)
        CloseHandle (handle);
}
#else
ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int timeoutMilliseconds)
{
    // O_NONBLOCK keeps the open from waiting if the path is a pipe; the file is created with mode
    // 0644 when it is missing.
    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        if (flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }

        // A wait cut short by a signal is treated like a busy lock and retried until the deadline.
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= deadline)
            return;

        juce::Thread::sleep (1);
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (locked)
        flock (descriptor, LOCK_UN);

    if (descriptor >= 0)
        ::close (descriptor);
}
#endif

bool ScopedFileLock::isLocked() const noexcept { return locked; }
} // namespace PresetFiles
