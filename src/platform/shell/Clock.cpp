/*
 * Serves the fixed date while a valid one is set, else the system clock's date.
 */
#include "platform/shell/Clock.h"

namespace shell {

namespace {
QDate& fixed()
{
    // Default-constructed, so invalid until setToday.
    static QDate date;
    return date;
}
} // namespace

QDate today() { return fixed().isValid() ? fixed() : QDate::currentDate(); }

void setToday(const QDate& date) { fixed() = date; }

QDateTime now() { return QDateTime(today(), QTime::currentTime()); }

} // namespace shell
