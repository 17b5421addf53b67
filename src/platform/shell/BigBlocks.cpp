#include "platform/shell/BigBlocks.h"
#include "platform/shell/TestHooks.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

namespace shell {

namespace {

// Below this a block comes from the ordinary heap.
constexpr std::size_t kBigBlock = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

TestHook<bool(std::size_t)> blockFault;

} // namespace

void SetBlockFaultForTests(std::function<bool(std::size_t bytes)> fault)
{
    blockFault.set(std::move(fault));
}

void* takeBlock(std::size_t bytes)
{
    if (blockFault.ask(false, bytes)) throw std::bad_alloc();
    if (bytes < kBigBlock) return ::operator new(bytes, std::align_val_t(kBlockAlignment));
    const std::size_t size = mappedSize(bytes);
    // Mapped with a huge page's slack and trimmed, so that the block starts on a huge page.
    const std::size_t slack = size + kHugePage;
    void* mapped = ::mmap(nullptr, slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + slack;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void setUpHeap()
{
#ifdef __GLIBC__
    // Set, these no longer follow the blocks freed: a pool keeps at most 8 MB free at its end, and
    // what is freed between blocks in use goes back with giveBackFreedMemory().
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // Left to itself the heap opens a pool for each thread that finds the others busy, up to eight
    // per core, and reserves 64 MB of address space for each: the threads that read a year's list
    // would leave the process holding a few hundred megabytes it does not use, and under a limit on
    // its address space a later list could not be had at all. The long vectors come in blocks of
    // their own (takeBlock), so the threads share two pools with little waiting.
    ::mallopt(M_ARENA_MAX, kHeapPools);
#endif
}

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

void releaseBlock(void* block, std::size_t bytes)
{
    if (!block) return;
    if (bytes < kBigBlock) {
        ::operator delete(block, std::align_val_t(kBlockAlignment));
        return;
    }
    ::munmap(block, mappedSize(bytes));
}

} // namespace shell
