/*
 * Holds one handler for refused entries and the box being refused; refuseEntry marks its box for
 * isRefusing only while the handler runs.
 */
#include "platform/ui/EntryRefusal.h"

#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace ui {

namespace {

EntryRefusalHandler& handler()
{
    static EntryRefusalHandler set;
    return set;
}

QPointer<QLineEdit>& refusing()
{
    static QPointer<QLineEdit> box;
    return box;
}

} // namespace

EntryRefusalHandler setEntryRefusalHandler(EntryRefusalHandler next)
{
    return std::exchange(handler(), std::move(next));
}

void refuseEntry(QLineEdit* box)
{
    if (!handler()) return;
    // A copy: the handler may set another while it runs.
    const EntryRefusalHandler tell = handler();
    const QPointer<QLineEdit> outer = std::exchange(refusing(), box);
    tell(box);
    // Restores the outer box rather than clearing it, so a refusal told inside another handler's
    // run leaves that box marked again.
    refusing() = outer;
}

bool isRefusing(const QWidget* box)
{
    return box && refusing() == box;
}

} // namespace ui
