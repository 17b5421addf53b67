#include "platform/ui/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

void centreOver(QWidget* window, const QWidget* owner)
{
    QRect over;
    if (owner && owner != window && owner->isVisible())
        over = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isNull()) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(over.center());
    window->move(frame.topLeft());
}

} // namespace ui
