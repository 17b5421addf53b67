// The receivables and payables list without its window: per counterpart with an open running
// balance, the balance carried into the period, the period's goods, discounts and payments and the
// balance at its end, and the work table Amount that the report file prints.
#pragma once

#include "core/Global.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct AmountRow
{
    qint64 code = 0;
    QString name;
    qint64 prev = 0; // O
    qint64 sale = 0; // S
    qint64 dc = 0; // D
    qint64 collect = 0; // C: the lines' own and the period's payments
    qint64 balance = 0; // B = S + O - C - D
};

struct AmountSheet
{
    // The query found counterparts, even when every one of them cancelled out: the totals then read 0.
    bool found = false;
    QList<AmountRow> rows;
    qint64 prevTotal = 0;
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 balanceTotal = 0;
};

// The list in counterpart name order; a counterpart whose figures all cancel out is left out.
// nullopt after a query failure was shown.
std::optional<AmountSheet> ReadAmountList(const DbPtr& db, const ReportFilter& filter);
// The same over a period read from several year files, earliest first (PeriodYearFiles): every
// counterpart any of them holds, with its name and running balance from the latest holding it, the
// balance carried into the first day from the first (nothing for one it does not hold, whose opening
// balance then counts among the period's sales), and the period's lines of each file from its own
// share of the period.
std::optional<AmountSheet> ReadAmountList(const std::vector<PeriodFile>& files, const ReportFilter& filter);

// The work table the print fills and the report file of the same name reads.
inline const QString AmountWorkTable = QStringLiteral("Amount");

// Drops any Amount on db and creates it empty; sums go in 64-bit columns.
bool CreateAmountWorkTable(const DbPtr& db);

// Replaces Amount's rows by one per listed row (Seq from 1, the name cut to the column's 30
// characters) and the closing row N + 1, all or nothing; a table the connection lacks is made first.
WorkTableWrite WriteAmountWorkTable(const DbPtr& db, const AmountSheet& sheet);
