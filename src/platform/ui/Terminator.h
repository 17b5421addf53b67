// The one way the program ends: registered clean-up runs first, then the process ends at once;
// tests replace the end with a hook and see it as an exception.
#pragma once

#include <functional>

namespace ui {

// What a test's terminate hook throws to leave the code that ended the program. Deliberately not a
// std::exception, so a catch of ordinary errors on the way up does not swallow it.
struct ProgramTerminated
{
    int code = 0;
};

// Runs the clean-up callbacks once each, in the order they were registered, then calls the test
// hook when one is installed; when there is none, or it returns, the process ends with the code.
[[noreturn]] void terminateProgram(int code);

void onTerminate(std::function<void()> cleanup);
// Forgets the registered clean-up without running it (tests, between cases).
void clearTerminateCallbacks();

// Returns the hook installed before; empty = none.
using TerminateHook = std::function<void(int)>;
TerminateHook setTerminateHook(TerminateHook hook);

} // namespace ui
