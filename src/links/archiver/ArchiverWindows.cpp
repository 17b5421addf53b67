/*
 * Gives every top-level window of the archiver the program's icon and brings it to the front as it
 * shows. The constructor saves the current application icon, sets the program's icon and installs
 * an application-wide event filter, and the destructor undoes both. The filter only reacts to Show
 * events and never swallows one.
 */
#include "links/archiver/ArchiverWindows.h"

#include "core/WindowHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace archiver {

ArchiverWindows::ArchiverWindows()
    : m_previousIcon(QApplication::windowIcon())
{
    QApplication::setWindowIcon(ProgramIcon());
    qApp->installEventFilter(this);
}

ArchiverWindows::~ArchiverWindows()
{
    qApp->removeEventFilter(this);
    QApplication::setWindowIcon(m_previousIcon);
}

bool ArchiverWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Child widgets and windows meant to show without taking activation are left alone.
        if (widget->isWindow() && !widget->testAttribute(Qt::WA_ShowWithoutActivating)) {
            // Once the window manager has it: a raise asked for before that is lost.
            QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
                // The QPointer catches a window deleted before the timer fires, and a window
                // hidden meanwhile is not pulled forward.
                if (!window || !window->isVisible()) return;
                window->raise();
                window->activateWindow();
            });
        }
    }
    // The base filter lets the event go on, so every Show still reaches its window.
    return QObject::eventFilter(watched, event);
}

} // namespace archiver
