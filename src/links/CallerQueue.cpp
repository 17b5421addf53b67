/*
 * Holds one process-wide list of waiting caller numbers in a function-local static, each item
 * being the number, " [" and the arrival time, then "]". Every change ends in changed(), which
 * calls the single registered watcher, if there is one. takeFirst gives back only the text before
 * the first space of the oldest item.
 */
#include "links/CallerQueue.h"

#include "platform/shell/Clock.h"

#include <QDateTime>
#include <algorithm>

CallerQueue& CallerQueue::instance()
{
    static CallerQueue queue;
    return queue;
}

void CallerQueue::append(const QString& number)
{
    m_items << number + QStringLiteral(" [") + shell::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + u']';
    changed();
}

QString CallerQueue::takeFirst()
{
    if (m_items.isEmpty()) return QString();
    const QString item = m_items.takeFirst();
    changed();
    const qsizetype blank = item.indexOf(u' ');
    // For example, "5551234 [stamp]" gives "5551234", and an item with no space gives "".
    return blank < 0 ? QString() : item.left(blank);
}

void CallerQueue::clear()
{
    m_items.clear();
    changed();
}

void CallerQueue::removeRows(QList<int> rows)
{
    // Sorting rows from high to low and removing duplicates means each removal leaves lower
    // indexes in place; out-of-range rows are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row >= 0 && row < m_items.size()) m_items.removeAt(row);
    }
    changed();
}

void CallerQueue::setWatcher(const void* owner, std::function<void()> watcher)
{
    m_watcherOwner = owner;
    m_watcher = std::move(watcher);
}

void CallerQueue::dropWatcher(const void* owner)
{
    // A different owner leaves the current watcher in place.
    if (owner != m_watcherOwner) return;
    m_watcherOwner = nullptr;
    m_watcher = {};
}

void CallerQueue::changed()
{
    if (m_watcher) m_watcher();
}

void EnqueueCallerNumber(const QString& number)
{
    CallerQueue::instance().append(number);
}

QString DequeueCallerNumber()
{
    return CallerQueue::instance().takeFirst();
}
