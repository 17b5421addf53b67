// Work split into parts that run at the same time, one thread each: a year's list is sorted and laid
// out at the speed of several cores.
#pragma once

#include <functional>

// Runs work(0) to work(count - 1) side by side, work(0) on the calling thread, and returns once every
// part is done. What a part changes must be its own.
void RunSideBySide(int count, const std::function<void(int part)>& work);
