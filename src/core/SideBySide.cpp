/*
 * Starts a thread for each part from 1 up, runs part 0 on the caller, then joins them all; a count
 * of zero or less runs nothing.
 */
#include "core/SideBySide.h"

#include <thread>
#include <vector>

void RunSideBySide(int count, const std::function<void(int part)>& work)
{
    std::vector<std::thread> others;
    others.reserve(size_t(count > 1 ? count - 1 : 0));
    for (int part = 1; part < count; ++part)
        others.emplace_back([&work, part] { work(part); });
    if (count > 0) work(0);
    for (std::thread& t : others)
        t.join();
}
