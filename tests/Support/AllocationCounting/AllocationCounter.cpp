/*
 * Counts heap allocations per thread by replacing the C allocation functions with versions that
 * note each call and then forward to glibc's own entry points. The flag and counter are
 * thread_local, so a watch sees only its own thread's calls. Constructing an AllocationWatch
 * zeroes the count and turns counting on, count reads it, and destruction turns counting off.
 */
#include "AllocationWatch.h"

#include <cerrno>
#include <cstddef>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
thread_local bool watchingThisThread = false;
thread_local long allocationsOnThisThread = 0;

void noteAllocation() noexcept
{
    if (watchingThisThread)
        ++allocationsOnThisThread;
}
} // namespace

AllocationWatch::AllocationWatch() noexcept
{
    // A watch counts only what happens during its own life; an inner watch on the same thread
    // would reset the count and, when destroyed, stop counting for the outer one too.
    allocationsOnThisThread = 0;
    watchingThisThread = true;
}

AllocationWatch::~AllocationWatch() { watchingThisThread = false; }

long AllocationWatch::count() const noexcept { return allocationsOnThisThread; }

// A plug-in module loaded into the program resolves its allocations to these definitions too: the program's
// symbols come first.
extern "C"
{
    void* malloc (size_t size)
    {
        // Counted before forwarding, so an allocation that then fails still counts, and every
        // realloc counts as one whether it grows, shrinks or frees.
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }
    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        // Success is 0 and failure ENOMEM, the posix_memalign convention, rather than a pointer.
        return *result != nullptr ? 0 : ENOMEM;
    }
}
