// Blocks for a year's long vectors: each holds what it was asked for at the alignment it promises,
// below and past the size where blocks come in huge pages, a vector keeps its elements across that
// size, and a block that cannot be had throws as the heap does.
#include "platform/shell/BigBlocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace big_blocks_test {

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

TEST(BigBlocksTest, BlocksHoldWhatTheyAreGivenAtThePromisedAlignment)
{
    for (const std::size_t bytes : { std::size_t(1), std::size_t(100), 4 * kMB - 1, 4 * kMB, 4 * kMB + 1, 9 * kMB + 3 }) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(shell::takeBlock(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % shell::kBlockAlignment, 0U);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        shell::releaseBlock(block, bytes);
    }
}

TEST(BigBlocksTest, AVectorKeepsItsElementsAsItGrowsIntoHugePageBlocks)
{
    struct alignas(64) Wide
    {
        std::int64_t value;
    };
    shell::BigVector<Wide> wide;
    shell::BigVector<std::int32_t> narrow;
    // Past 4 MB both, one element at a time.
    for (std::int64_t i = 0; i < 100000; ++i)
        wide.push_back({ i });
    for (std::int32_t i = 0; i < 2000000; ++i)
        narrow.push_back(i);
    ASSERT_GT(wide.capacity() * sizeof(Wide), 4 * kMB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.data()) % alignof(Wide), 0U);
    for (std::int64_t i = 0; i < 100000; ++i)
        ASSERT_EQ(wide[size_t(i)].value, i);
    for (std::int32_t i = 0; i < 2000000; ++i)
        ASSERT_EQ(narrow[size_t(i)], i);
    shell::BigVector<std::int32_t>().swap(narrow);
    EXPECT_EQ(narrow.capacity(), 0U);
}

TEST(BigBlocksTest, ABlockThatCannotBeHadThrowsBadAlloc)
{
    shell::SetBlockFaultForTests([](std::size_t bytes) { return bytes >= 4 * kMB; });
    shell::BigVector<std::int32_t> numbers;
    bool threw = false;
    try {
        for (std::int32_t i = 0; i < 2000000; ++i)
            numbers.push_back(i);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    shell::SetBlockFaultForTests({});
    EXPECT_TRUE(threw);
    // What it held before is whole.
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], std::int32_t(i));
}

// A test sets and clears the fault while the parts of a list take blocks on their own threads: each
// asks the fault that stands, or none, never one being replaced under it.
TEST(BigBlocksTest, AFaultSetAndClearedWhileOtherThreadsTakeBlocksIsAskedWhole)
{
    std::atomic<bool> done { false };
    std::atomic<long> asked { 0 };
    std::atomic<long> wrong { 0 };
    std::vector<std::thread> parts;
    for (int t = 0; t < 3; ++t)
        parts.emplace_back([&] {
            while (!done.load()) {
                try {
                    shell::releaseBlock(shell::takeBlock(64), 64);
                } catch (const std::bad_alloc&) {
                    // the fault that stood said so
                }
            }
        });
    for (int i = 0; i < 20000; ++i) {
        // Held on the heap beside the function, as a test's captures are.
        std::array<char, 64> mark {};
        mark.fill(char(i % 2 == 0 ? 'a' : 'b'));
        shell::SetBlockFaultForTests([mark, &asked, &wrong](std::size_t) {
            asked.fetch_add(1);
            if (std::count(mark.begin(), mark.end(), mark[0]) != long(mark.size())) wrong.fetch_add(1);
            return mark[0] == 'a';
        });
        shell::SetBlockFaultForTests({});
    }
    done = true;
    for (std::thread& t : parts)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

} // namespace big_blocks_test
