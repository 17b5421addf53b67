// The trades by staff member or vehicle without their window: the goods lines of a period summed per
// staff member or vehicle, counterpart, oil and day, a subtotal after each staff member's rows, and
// the work table VCharge that the report file prints grouped on the staff member.
#pragma once

#include "core/Global.h"
#include "platform/shell/BigBlocks.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

struct VChargeFilter
{
    int mode = 1; // 0 purchases from suppliers, 1 sales to customers of class gubun
    int gubun = CuGeneral;
    QString staff; // part of the staff member's name or vehicle number; empty = all
    QString oil; // the end of the oil's name; empty = all
    // Bounds are "YYYY-MM-DD" texts; an empty one leaves its side open. Without a first day the
    // period is not looked at at all.
    bool period = true;
    QString first;
    QString last;
};

struct VChargeRow
{
    bool subtotal = false;
    QString charge;
    qint64 code = 0;
    QString customer;
    QString oil;
    QString date;
    // A row's litres as its lines hold them, fractions and all, shown whole (halves to even); a
    // subtotal's the whole litres of the rows shown above it, so the column adds up on the page.
    double quantity = 0;
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 collect = 0;
    qint64 nonPay = 0;
};

struct VChargeSheet
{
    // Subtotal rows included, as the grid lists them. A year is most of its lines: blocks of their own,
    // given back to the system as the list goes.
    shell::BigVector<VChargeRow> rows;
    qint64 quantityTotal = 0; // the whole litres of the rows
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 nonPayTotal = 0;
};

// The whole litres a listed row shows, halves to even.
qint64 VChargeLitres(const VChargeRow& row);

// nullopt after a query failure was shown.
std::optional<VChargeSheet> ReadVChargeList(const DbPtr& db, const VChargeFilter& filter);

// The work table the print fills and the report file of the same name reads.
inline const QString VChargeWorkTable = QStringLiteral("VCharge");

// Drops any VCharge on db and creates it empty; sums go in 64-bit columns.
bool CreateVChargeWorkTable(const DbPtr& db);

// Replaces VCharge's rows by one per listed row that is not a subtotal, Seq its grid row (so the
// subtotals leave gaps), texts cut to their columns, then the closing row N + 1; all or nothing.
// Quantity is the whole litres the row shows; StaffQuantity, on every row of a printed group, the
// sum of those of the group's rows, which the print's subtotal takes as it is.
WorkTableWrite WriteVChargeWorkTable(const DbPtr& db, const VChargeSheet& sheet);
