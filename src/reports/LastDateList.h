// The last trade dates without their window: for every counterpart group (code, name, person and
// address as the ledger copied them) its goods line of the latest day (of that day's lines the last
// entered), oldest date first, and the work table LastDate that the report file prints.
#pragma once

#include "core/Global.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

// One group's last line. quantity is whole (halves to even): the grid shows it so and the
// print writes what the grid shows.
struct LastDateRow
{
    qint64 code = 0;
    QString name;
    QString date; // "YYYY-MM-DD" as stored; "" for none
    QString oil;
    qint64 quantity = 0;
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 collect = 0;
    qint64 unpaid = 0; // the line's SaleAll - Collect
};

struct LastDateSheet
{
    std::vector<LastDateRow> rows;
    qint64 quantityTotal = 0; // of the rows' whole quantities
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 unpaidTotal = 0;
};

// The list in date order (ties by the line's Code); nullopt after a query failure was shown.
std::optional<LastDateSheet> ReadLastDateList(const DbPtr& db, const ReportFilter& filter);

// The grid's "MM-DD" of a stored date.
QString LastDateMonthDay(const QString& date);

// The work table the print fills and the report file of the same name reads.
inline const QString LastDateWorkTable = QStringLiteral("LastDate");

// Drops any LastDate on db and creates it empty; figures go in 64-bit columns.
bool CreateLastDateWorkTable(const DbPtr& db);

// Replaces LastDate's rows by one per listed row (Seq from 1, texts cut to their columns, the
// group's own date) and the closing row N + 1, all or nothing; a table the connection lacks is made
// first.
WorkTableWrite WriteLastDateWorkTable(const DbPtr& db, const LastDateSheet& sheet);
