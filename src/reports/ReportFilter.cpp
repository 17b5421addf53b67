#include "reports/ReportFilter.h"

#include <QDate>

bool ReadStraightThrough(const ReportFilter& filter)
{
    if (filter.code) return false;
    // Past two months a year file's lines of the period, with the payments any period reads, are
    // a good part of the file.
    constexpr qint64 kIndexedDays = 62;
    const QDate first = QDate::fromString(filter.first, Qt::ISODate);
    const QDate last = QDate::fromString(filter.last, Qt::ISODate);
    return !first.isValid() || !last.isValid() || first.daysTo(last) > kIndexedDays;
}
