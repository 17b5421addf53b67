// Work split into parts that run at the same time, one thread each: a year's list is read, sorted
// and laid out at the speed of several cores.
#pragma once

#include <functional>

namespace shell {

// Runs work(0) to work(count - 1) side by side, work(0) on the calling thread, and returns once every
// part is done. What a part changes must be its own. A part whose thread cannot be started runs on
// the calling thread after the others have started. The first exception any part threw is thrown
// here once every part has ended: nothing is left running.
void runSideBySide(int count, const std::function<void(int part)>& work);

// Whether starting the thread of a part fails, as it does when the system has no room for one more:
// the parts of every later call ask it, until it is reset with an empty function.
void SetThreadStartFaultForTests(std::function<bool(int part)> fault);

} // namespace shell
