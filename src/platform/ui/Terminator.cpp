#include "platform/ui/Terminator.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ui {
namespace {

std::vector<std::function<void()>>& callbacks()
{
    static std::vector<std::function<void()>> registered;
    return registered;
}

TerminateHook& hook()
{
    static TerminateHook installed;
    return installed;
}

} // namespace

void terminateProgram(int code)
{
    // Taken out first: a clean-up that ends the program again must not run the list a second time.
    const auto cleanups = std::exchange(callbacks(), {});
    for (const auto& cleanup : cleanups)
        cleanup();
    if (const TerminateHook observer = hook()) observer(code);
    std::fflush(nullptr);
    std::exit(code);
}

void onTerminate(std::function<void()> cleanup)
{
    if (cleanup) callbacks().push_back(std::move(cleanup));
}

void clearTerminateCallbacks()
{
    callbacks().clear();
}

TerminateHook setTerminateHook(TerminateHook replacement)
{
    return std::exchange(hook(), std::move(replacement));
}

} // namespace ui
