// The brief totals of the ledger: one counterpart's four figures and the year's four figures for one
// side of the ledger, read from the year file the connection is on, every row of it counted. No
// widgets: the dialog only shows what these hand back.
#pragma once

#include "platform/dao/Database.h"

#include <QString>

struct SummaryTotals
{
    qint64 Carried = 0; // "전기이월": the opening balance
    qint64 Goods = 0; // purchases or sales
    qint64 Paid = 0; // paid or collected on the lines themselves and by payments
    qint64 Balance = 0;
};

// byMode 0 purchase side, 1 sale side; byGubun the counterpart class the entry window shows (1
// suppliers; 0 ordinary or 2 wholesale customers). The carried balance is the counterpart's
// Customer.BaseNoPay, which every year file holds (the opening-balance rows are gone from a carried
// file); the balance is its stored TotNoPay. A counterpart that does not exist has 0 throughout.
SummaryTotals ShowCustomerTotals(dao::Database& db, int byMode, int byGubun, const QString& sCuCode);
// The carried balance is the sum of Customer.BaseNoPay over the side's class (suppliers on the
// purchase side); the balance is carried + goods - paid.
SummaryTotals ShowYearTotals(dao::Database& db, int byMode, int byGubun);

// The indexes the year's sums are read from, made when the year file lacks them (a file made before
// the template had them, or carried from one). False when one is missing and could not be made (a
// read-only file): the sums are still right, only slower.
bool EnsureSummaryIndexes(dao::Database& db);

// A figure as the dialog shows it: "0" or "#,###,###" (a leading minus when negative), then a blank.
QString SummaryFigure(qint64 value);
