/*
 * Runs a job's parts on threads, part 0 on the caller, and rethrows the first exception after
 * every thread has joined.
 */
#include "platform/shell/SideBySide.h"
#include "platform/shell/TestHooks.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace shell {

namespace {

// Asked once per part; true makes that part's thread start fail.
TestHook<bool(int)> threadStartFault;

} // namespace

void SetThreadStartFaultForTests(std::function<bool(int part)> fault)
{
    threadStartFault.set(std::move(fault));
}

void runSideBySide(int count, const std::function<void(int part)>& work)
{
    std::mutex failedLock;
    std::exception_ptr failed;
    // Catches everything, because an exception leaving a std::thread would call terminate.
    const auto run = [&](int part) {
        try {
            work(part);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failedLock);
            if (!failed) failed = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    std::vector<int> here;
    others.reserve(size_t(count > 1 ? count - 1 : 0));
    here.reserve(others.capacity());
    for (int part = 1; part < count; ++part) {
        try {
            if (threadStartFault.ask(false, part))
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            others.emplace_back(run, part);
        } catch (...) {
            // No room for a thread: the part waits for the calling thread.
            here.push_back(part);
        }
    }
    // Part 0 runs first; the parts that got no thread follow on the caller.
    if (count > 0) run(0);
    for (const int part : here)
        run(part);
    // Joined before rethrowing, because the threads use failed, failedLock and work, which end
    // with this call.
    for (std::thread& t : others)
        t.join();
    if (failed) std::rethrow_exception(failed);
}

} // namespace shell
