// The per-partner ledger without its window: for each partner with goods lines or payments in the
// period its carried balance, its lines day by day with the balance after each, and a subtotal
// recomputed from the ledger; and the rows the report file Mutuality prints, all text.
#pragma once

#include "core/Global.h"
#include "platform/shell/BigBlocks.h"
#include "reports/ReportFilter.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rows {
class RowSource;
}

enum class MutualityKind { Opening, Goods, Payment, Subtotal };

// One grid row. Figures are as the grid shows them: quantities whole (halves to even), unit prices
// at two decimals. Only the figures of the row's kind mean anything.
struct MutualityRow
{
    MutualityKind kind = MutualityKind::Goods;
    qint64 code = 0; // the partner's
    QString name; // Opening: the partner's display name
    QString date; // Goods, Payment
    QString oil; // Goods
    double quantity = 0; // Goods; Subtotal: its goods rows' and its reservations'
    double cost = 0; // Goods
    qint64 sale = 0; // Goods; Subtotal
    qint64 dc = 0; // Goods, Payment (an older file's discount); Subtotal: the lines' and the payments'
    qint64 collect = 0; // Goods, Payment; Subtotal: the lines' own and the period's payments
    qint64 balance = 0; // the carried, running or closing balance
};

using MutualityRows = shell::BigVector<MutualityRow>;

struct MutualitySheet
{
    MutualityRows rows;
    qint64 quantityTotal = 0; // the goods rows' as shown
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 balanceTotal = 0;
};

// The ledger in partner code order; nullopt after a failure was shown (a query's, or memory run out).
std::optional<MutualitySheet> ReadMutualityList(const DbPtr& db, const ReportFilter& filter);
// The same over a period read from several year files, earliest first (ReportFrame::periodFiles):
// each partner's balance carried into the first day from the first, then the lines of every file's
// share of the period, year after year, the running balance going on across them. A partner a later
// file registered starts at nothing, its opening balance a line "<기초잔액>" of that year's first day.
std::optional<MutualitySheet> ReadMutualityList(const std::vector<PeriodFile>& files, const ReportFilter& filter);

// Called once the ledger's lines are read, before its carried balances are.
void SetMutualityBetweenReadsForTests(std::function<void()> hook);

// The texts of grid columns 3 for a row kind: "<전기이월>", "<지불>"/"<수금>", "<소계>" or the oil.
QString MutualityOilText(const MutualityRow& row, int mode);

// The nine printed texts of a row (CName to NonPay): names and dates as shown, figures as whole
// numbers with thousands separators, a zero as the printed page has it for that column and row.
std::vector<QString> MutualityPrintTexts(const MutualityRow& row, int mode);

// The report file the print lays out, by the name of the table it reads.
inline const QString MutualityWorkTable = QStringLiteral("Mutuality");

// The rows the report file prints, one a listed row (Seq from 1) with the nine printed texts (cut
// to the sizes the print's columns were drawn for), read from the list as the pages are laid out.
std::shared_ptr<const rows::RowSource> MutualityPrintRows(std::shared_ptr<const MutualitySheet> sheet, int mode);
