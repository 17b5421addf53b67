// Memory for the long vectors of a year's list. Fresh memory handed out 4 KB at a time costs the
// kernel a fault per page, and on a virtual machine a year's lines take longer to be given memory
// than to be read; blocks of a few megabytes and more are asked for in huge pages instead.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace shell {

// A block of at least bytes; released with releaseBlock(block, bytes).
void* takeBlock(std::size_t bytes);
void releaseBlock(void* block, std::size_t bytes);

template <class T> struct BigBlockAllocator
{
    using value_type = T;
    BigBlockAllocator() = default;
    template <class U> BigBlockAllocator(const BigBlockAllocator<U>&) noexcept { }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 4096, "blocks are page-aligned at most");
        return static_cast<T*>(takeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const BigBlockAllocator<U>&) const noexcept { return true; }
};

template <class T> using BigVector = std::vector<T, BigBlockAllocator<T>>;

} // namespace shell
