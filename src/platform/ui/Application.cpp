#include "platform/ui/Application.h"

#include "platform/shell/BigBlocks.h"
#include "platform/ui/MessageService.h"

#include <new>

namespace ui {

namespace {

std::function<void()>& outOfMemoryNotice()
{
    static std::function<void()> notice;
    return notice;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void Application::setOutOfMemoryNotice(std::function<void()> notice)
{
    outOfMemoryNotice() = std::move(notice);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // What the step had taken is gone with it: given back first, so the box itself can be had.
        shell::giveBackFreedMemory();
        if (outOfMemoryNotice())
            outOfMemoryNotice()();
        else
            showMessage(QStringLiteral("메모리가 부족합니다."), applicationName(), Buttons::Ok, Icon::Critical);
        return false;
    }
}

} // namespace ui
