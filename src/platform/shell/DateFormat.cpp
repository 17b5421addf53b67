/*
 * Keeps the short-date format in one static, first taken from the system locale's short format.
 */
#include "platform/shell/DateFormat.h"

#include <QLocale>

namespace shell {

namespace {
QString& current()
{
    static QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return format;
}
} // namespace

QString shortDateFormat() { return current(); }

bool setShortDateFormat(const QString& format)
{
    // An empty format is refused and the current one stays.
    if (format.isEmpty()) return false;
    current() = format;
    return true;
}

} // namespace shell
