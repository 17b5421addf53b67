#include "links/CallerQueue.h"

#include "platform/shell/Clock.h"

#include <QDateTime>

CallerQueue& CallerQueue::instance()
{
    static CallerQueue queue;
    return queue;
}

void CallerQueue::append(const QString& number)
{
    m_items << number + QStringLiteral(" [") + shell::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + u']';
}

QString CallerQueue::takeFirst()
{
    if (m_items.isEmpty()) return QString();
    const QString item = m_items.takeFirst();
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? QString() : item.left(blank);
}

void EnqueueCallerNumber(const QString& number)
{
    CallerQueue::instance().append(number);
}

QString DequeueCallerNumber()
{
    return CallerQueue::instance().takeFirst();
}
