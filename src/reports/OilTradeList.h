// The totals per oil without their window: the period's purchase or sale lines that name an oil,
// summed per oil code and name, and the work table OilTrade that the report file prints.
#pragma once

#include "core/Global.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

struct OilTradeRow
{
    qint64 oilCode = 0;
    QString name;
    double quantity = 0; // as summed; the grid and the print show it whole (halves to even)
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 collect = 0;
    qint64 unpaid = 0;
};

struct OilTradeSheet
{
    std::vector<OilTradeRow> rows;
    qint64 quantityTotal = 0; // the rows' whole litres, added
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 unpaidTotal = 0;
};

// The oils by code, then name; nullopt after a query failure was shown.
std::optional<OilTradeSheet> ReadOilTradeList(const DbPtr& db, const ReportFilter& filter);
// The same over a period read from several year files (ReportFrame::periodFiles): each file's
// lines of its share of the period, summed into one row per oil.
std::optional<OilTradeSheet> ReadOilTradeList(const std::vector<PeriodFile>& files, const ReportFilter& filter);

// The work table the print fills and the report file of the same name reads.
inline const QString OilTradeWorkTable = QStringLiteral("OilTrade");

// Drops any OilTrade on db and creates it empty; figures go in 64-bit columns.
bool CreateOilTradeWorkTable(const DbPtr& db);

// Replaces OilTrade's rows by one per listed row (Seq from 1, the name cut to 20 characters, the
// quantity as the grid shows it) and the closing row N + 1, all or nothing; a table the connection
// lacks is made first.
WorkTableWrite WriteOilTradeWorkTable(const DbPtr& db, const OilTradeSheet& sheet);
