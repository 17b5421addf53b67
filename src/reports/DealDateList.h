// The purchases or sales by date without their window: the goods lines of a period summed per
// counterpart, day, oil and unit price, then the payments of the period per counterpart and day,
// read from one year file; and the rows the report file DealDate prints.
#pragma once

#include "core/Global.h"
#include "platform/shell/BigBlocks.h"
#include "reports/ReportFilter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace rows {
class RowSource;
}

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
    qint64 quantityTotal = 0; // the whole litres the rows show, added
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0; // goods lines' and payments'
    // The unpaid box is the arithmetic of the three boxes beside it, gross less D/C less collected,
    // so it adds up to what they show. It is no balance: a payment's discount, which the list shows
    // nowhere, does not lower it.
    qint64 unpaidTotal() const { return saleTotal - dcTotal - collectTotal; }
};

// The goods lines by counterpart code and day, then the payments the same way; nullopt after a
// failure was shown (a query's, or memory run out).
std::optional<DealDateSheet> ReadDealDateList(const DbPtr& yearDb, const ReportFilter& filter);

// The statements ReadDealDateList reads the lines of that period with, their values left unbound.
QStringList DealDateListStatements(const ReportFilter& filter);

// The year file that holds a period starting on that text ("OIL<first four characters>.MDB" in the
// data folder), spelled as it is on disk.
QString DealDateYearFile(const QString& firstDay);

// Sorts the rows by the text of grid column 1 (date) or 2 (name), rows of an equal key keeping their
// order.
void SortDealDateRows(DealDateRows& rows, int col);

// The report file the print lays out, by the name of the table it reads.
inline const QString DealDateWorkTable = QStringLiteral("DealDate");

// The rows the report file prints, one a listed row in list order (Seq from 1; texts cut to the
// sizes the print's columns were drawn for, whole quantities, 64-bit sums), read from the list as
// the pages are laid out. paymentLabel is what the list shows as a payment row's oil.
std::shared_ptr<const rows::RowSource> DealDatePrintRows(
    std::shared_ptr<const DealDateSheet> sheet, const QString& paymentLabel);
