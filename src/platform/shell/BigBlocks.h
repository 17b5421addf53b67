// Memory for the long vectors of a year's list. Fresh memory handed out 4 KB at a time costs the
// kernel a fault per page, and on a virtual machine a year's lines take longer to be given memory
// than to be read; blocks of a few megabytes and more are asked for in huge pages instead.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

namespace shell {

// The alignment every block has at least.
constexpr std::size_t kBlockAlignment = 64;

// A block of at least bytes; released with releaseBlock(block, bytes). Throws std::bad_alloc when
// the system has no memory for it.
void* takeBlock(std::size_t bytes);
void releaseBlock(void* block, std::size_t bytes);

// How many pools the heap shares among every thread of the program.
constexpr int kHeapPools = 2;

// Sets the heap up to give back what a long list freed: at the heap's own settings each thread's
// pool keeps up to twice the largest block freed so far (64 MB at most) for later, and the pools of
// the threads that read a year's list in parts would hold a few hundred megabytes after it. Also
// keeps the pools to kHeapPools. Called once, first thing, before any thread starts.
void setUpHeap();

// Gives what the heap holds free back to the system. The heap keeps freed memory for its next
// allocations, most of it in the pools of the threads that read and laid out a year's list: without
// this, a closed report window would leave the process a few hundred megabytes larger.
void giveBackFreedMemory();

// Whether taking a block of that size fails as it does when memory runs out: every later block
// asks it, from whichever thread, until it is reset with an empty function.
void SetBlockFaultForTests(std::function<bool(std::size_t bytes)> fault);

template <class T> struct BigBlockAllocator
{
    using value_type = T;
    BigBlockAllocator() = default;
    template <class U> BigBlockAllocator(const BigBlockAllocator<U>&) noexcept { }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= kBlockAlignment, "blocks are aligned to kBlockAlignment at most");
        return static_cast<T*>(takeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const BigBlockAllocator<U>&) const noexcept { return true; }
};

template <class T> using BigVector = std::vector<T, BigBlockAllocator<T>>;

} // namespace shell
