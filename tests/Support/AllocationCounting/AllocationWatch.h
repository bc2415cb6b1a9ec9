#pragma once

// Counts the heap allocations made on the calling thread while a watch lives. The program that uses it links
// AllocationCounter.cpp, which replaces glibc's malloc family (the C++ allocation operators end in malloc
// too), so it cannot be used where the sanitizers or another C library supply the allocator.
class AllocationWatch
{
public:
    AllocationWatch() noexcept;
    ~AllocationWatch();

    AllocationWatch (const AllocationWatch&) = delete;
    AllocationWatch& operator= (const AllocationWatch&) = delete;

    long count() const noexcept;
};
