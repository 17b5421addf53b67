// The waiting list of callers the sales entry could not take at once: items in their order of
// arrival, each "<number> [yyyy-MM-dd HH:mm:ss]". It lives while the program runs; nothing of it is
// stored. Its window only shows and edits these items.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CallerQueue
{
public:
    static CallerQueue& instance();

    const QStringList& items() const { return m_items; }
    void append(const QString& number);
    // The oldest item's number ("" for an item without one), the item gone; "" when none waits.
    QString takeFirst();
    void clear();
    // Removes the items at these rows; the others keep their order.
    void removeRows(QList<int> rows);

    // Told after every change, so the list's window shows what waits. One watcher at a time: a new
    // one replaces the one before, and a watcher dropped by its owner goes only while it is the
    // owner's (a window discarded late must not silence its successor).
    void setWatcher(const void* owner, std::function<void()> watcher);
    void dropWatcher(const void* owner);

private:
    void changed();

    QStringList m_items;
    const void* m_watcherOwner = nullptr;
    std::function<void()> m_watcher;
};

// The number joins the end of the list, stamped with the time it came in.
void EnqueueCallerNumber(const QString& number);
// The oldest waiting number, which leaves the list; "" when the list is empty.
QString DequeueCallerNumber();
