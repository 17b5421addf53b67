// The purchases or sales by date without their window: the goods lines of a period summed per
// counterpart, day, oil and unit price, then the payments of the period per counterpart and day,
// read from one year file; and the work table DealDate that the report file prints.
#pragma once

#include "core/Global.h"
#include "platform/shell/BigBlocks.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

// One grid row. A payment row carries only its date, counterpart and amount.
struct DealDateRow
{
    bool payment = false;
    qint64 code = 0;
    QString date; // goods: DealDate; payment: DeciDate
    QString name; // CuComp, or Tel_Home when it is empty
    QString oil; // goods only; the payment label is the window's
    QString card; // CuName
    double quantity = 0; // whole, halves to even, as shown and printed
    double cost = 0;
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 collect = 0;
    qint64 nonPay = 0;
};

using DealDateRows = shell::BigVector<DealDateRow>;

struct DealDateSheet
{
    DealDateRows rows;
    // The exact sum of the groups' quantities (kept to two decimals), not of the whole numbers a row
    // shows: counted in hundredths so that no binary noise enters.
    qint64 quantityHundredths = 0;
    double quantityTotal() const { return double(quantityHundredths) / 100.0; }
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0; // goods lines' and payments'
    qint64 unpaidTotal() const { return saleTotal - dcTotal - collectTotal; }
};

// The goods lines by counterpart code and day, then the payments the same way; nullopt after a
// query failure was shown.
std::optional<DealDateSheet> ReadDealDateList(const DbPtr& yearDb, const ReportFilter& filter);

// The year file that holds a period starting on that text ("OIL<first four characters>.MDB" in the
// data folder), spelled as it is on disk.
QString DealDateYearFile(const QString& firstDay);

// Sorts the rows by the text of grid column 1 (date) or 2 (name), rows of an equal key keeping their
// order.
void SortDealDateRows(DealDateRows& rows, int col);

// The work table the print fills and the report file of the same name reads.
inline const QString DealDateWorkTable = QStringLiteral("DealDate");

// Drops any DealDate on db and creates it empty; sums go in 64-bit columns.
bool CreateDealDateWorkTable(const DbPtr& db);

// Replaces DealDate's rows by one per listed row in list order (Seq from 1, texts cut to their
// columns) and the closing row N + 1, all or nothing; a table the connection lacks is made first.
// paymentLabel is what the list shows as a payment row's oil.
WorkTableWrite WriteDealDateWorkTable(const DbPtr& db, const DealDateSheet& sheet, const QString& paymentLabel);
