#include "platform/ui/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {
namespace {

struct Entry
{
    QString name;
    QPointer<QWidget> window;
};

QList<Entry>& registry()
{
    static QList<Entry> entries;
    return entries;
}

void prune()
{
    registry().removeIf([](const Entry& entry) { return entry.window.isNull(); });
}

void drop(const QWidget* window)
{
    registry().removeIf([window](const Entry& entry) { return entry.window == window; });
}

// Sees a window's close through to its end: the window's own closeEvent runs first (it may refuse),
// and an accepted close unloads it, however the close came (title bar, close(), a sub-window).
class CloseWatcher : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        QPointer<QWidget> alive(window);
        watched->event(event);
        if (alive && event->isAccepted()) {
            drop(window);
            // Qt deletes it later once the close is complete.
            window->setAttribute(Qt::WA_DeleteOnClose, true);
        }
        return true;
    }
};

CloseWatcher* closeWatcher()
{
    static CloseWatcher* watcher = new CloseWatcher;
    return watcher;
}

} // namespace

void Forms::add(const QString& name, QWidget* window)
{
    prune();
    registry().append({ name, window });
    window->installEventFilter(closeWatcher());
}

QWidget* Forms::find(const QString& name)
{
    prune();
    for (const Entry& entry : std::as_const(registry())) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return entry.window;
    }
    return nullptr;
}

QStringList Forms::loaded()
{
    prune();
    QStringList names;
    for (const Entry& entry : std::as_const(registry()))
        names << entry.name;
    return names;
}

bool Forms::unload(const QString& name)
{
    QPointer<QWidget> window = find(name);
    if (!window) return true;
    QWidget* target = window;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) target = frame;
    if (!target->close()) return false;
    if (window) {
        // A close that sent no close event (a window whose native side is gone) still unloads.
        drop(window);
        window->hide();
        window->deleteLater();
    }
    return true;
}

bool Forms::unloadAll()
{
    bool all = true;
    const QStringList names = loaded();
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        all = unload(*name) && all;
    return all;
}

void Forms::destroyAll()
{
    QList<QPointer<QWidget>> windows;
    for (const Entry& entry : std::as_const(registry()))
        windows.prepend(entry.window);
    registry().clear();
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ui
