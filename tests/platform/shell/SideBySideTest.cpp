// Work in parts side by side: every part runs once whatever fails, an error in a part reaches the
// caller only once every part has ended, and a part whose thread cannot be started still runs.
#include "platform/shell/SideBySide.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace side_by_side_test {

namespace {

struct Outcome
{
    std::vector<int> runs; // per part
    std::set<int> onCaller;
    bool threw = false;
    std::string error;
    int endedWhenThrown = 0;
};

// Runs eight parts, of which those in failing throw after the others had time to start; threads
// that cannot start are the ones in unstartable.
Outcome runParts(const std::set<int>& failing, const std::set<int>& unstartable)
{
    constexpr int kParts = 8;
    Outcome out;
    std::vector<std::atomic<int>> runs(kParts);
    std::atomic<int> ended { 0 };
    std::mutex lock;
    const std::thread::id caller = std::this_thread::get_id();
    shell::SetThreadStartFaultForTests([&](int part) { return unstartable.count(part) > 0; });
    try {
        shell::runSideBySide(kParts, [&](int part) {
            ++runs[size_t(part)];
            if (std::this_thread::get_id() == caller) {
                const std::lock_guard<std::mutex> guard(lock);
                out.onCaller.insert(part);
            }
            if (failing.count(part)) throw std::runtime_error("part " + std::to_string(part));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ended;
        });
    } catch (const std::runtime_error& e) {
        out.threw = true;
        out.error = e.what();
        out.endedWhenThrown = ended;
    }
    shell::SetThreadStartFaultForTests({});
    for (const auto& r : runs)
        out.runs.push_back(r);
    return out;
}

TEST(SideBySideTest, EveryPartRunsOnceAndAnErrorReachesTheCallerAfterTheOthersEnded)
{
    const std::vector<int> once(8, 1);
    {
        SCOPED_TRACE("all well");
        const Outcome o = runParts({}, {});
        EXPECT_FALSE(o.threw);
        EXPECT_EQ(o.runs, once);
        EXPECT_EQ(o.onCaller, (std::set<int> { 0 }));
    }
    for (const int failing : { 0, 5 }) {
        SCOPED_TRACE(failing);
        const Outcome o = runParts({ failing }, {});
        EXPECT_TRUE(o.threw);
        EXPECT_EQ(o.error, "part " + std::to_string(failing));
        EXPECT_EQ(o.runs, once);
        EXPECT_EQ(o.endedWhenThrown, 7);
    }
    {
        SCOPED_TRACE("two fail: one error");
        const Outcome o = runParts({ 2, 6 }, {});
        EXPECT_TRUE(o.threw);
        EXPECT_TRUE(o.error == "part 2" || o.error == "part 6") << o.error;
        EXPECT_EQ(o.endedWhenThrown, 6);
    }
}

TEST(SideBySideTest, APartWhoseThreadCannotStartRunsOnTheCallingThread)
{
    const std::vector<int> once(8, 1);
    {
        SCOPED_TRACE("some threads");
        const Outcome o = runParts({}, { 3, 7 });
        EXPECT_FALSE(o.threw);
        EXPECT_EQ(o.runs, once);
        EXPECT_EQ(o.onCaller, (std::set<int> { 0, 3, 7 }));
    }
    {
        SCOPED_TRACE("no thread at all, and a part that fails");
        const Outcome o = runParts({ 4 }, { 1, 2, 3, 4, 5, 6, 7 });
        EXPECT_TRUE(o.threw);
        EXPECT_EQ(o.runs, once);
        EXPECT_EQ(o.onCaller.size(), 8U);
        EXPECT_EQ(o.endedWhenThrown, 7);
    }
}

} // namespace

} // namespace side_by_side_test
