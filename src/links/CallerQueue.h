// The waiting list of callers the sales entry could not take at once: items in their order of
// arrival, each "<number> [yyyy-MM-dd HH:mm:ss]". It lives while the program runs; nothing of it is
// stored. Its window only shows and edits these items.
#pragma once

#include <QString>
#include <QStringList>

class CallerQueue
{
public:
    static CallerQueue& instance();

    const QStringList& items() const { return m_items; }
    void append(const QString& number);
    // The oldest item's number ("" for an item without one), the item gone; "" when none waits.
    QString takeFirst();
    void clear() { m_items.clear(); }

private:
    QStringList m_items;
};

// The number joins the end of the list, stamped with the time it came in.
void EnqueueCallerNumber(const QString& number);
// The oldest waiting number, which leaves the list; "" when the list is empty.
QString DequeueCallerNumber();
