// The per-partner ledger without its window: for each partner with goods lines or payments in the
// period its carried balance, its lines day by day with the balance after each, and a subtotal
// recomputed from the ledger; and the work table Mutuality that the report file prints, all text.
#pragma once

#include "core/Global.h"
#include "platform/shell/BigBlocks.h"
#include "reports/ReportFilter.h"
#include "reports/WorkTable.h"

#include <QString>
#include <optional>
#include <vector>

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
    double quantity = 0; // Goods; Subtotal: the period's quantity
    double cost = 0; // Goods
    qint64 sale = 0; // Goods; Subtotal
    qint64 dc = 0; // Goods; Subtotal
    qint64 collect = 0; // Goods, Payment; Subtotal: the lines' own and the period's payments
    qint64 balance = 0; // the carried, running or closing balance
};

using MutualityRows = shell::BigVector<MutualityRow>;

struct MutualitySheet
{
    MutualityRows rows;
    double quantityTotal = 0;
    qint64 saleTotal = 0;
    qint64 dcTotal = 0;
    qint64 collectTotal = 0;
    qint64 balanceTotal = 0;
};

// The ledger in partner code order; nullopt after a query failure was shown.
std::optional<MutualitySheet> ReadMutualityList(const DbPtr& db, const ReportFilter& filter);

// The texts of grid columns 3 for a row kind: "<전기이월>", "<지불>"/"<수금>", "<소계>" or the oil.
QString MutualityOilText(const MutualityRow& row, int mode);

// The nine printed texts of a row (CName to NonPay): names and dates as shown, figures as whole
// numbers with thousands separators, a zero as the printed page has it for that column and row.
std::vector<QString> MutualityPrintTexts(const MutualityRow& row, int mode);

// The work table the print fills and the report file of the same name reads.
inline const QString MutualityWorkTable = QStringLiteral("Mutuality");

// Drops any Mutuality on db and creates it empty.
bool CreateMutualityWorkTable(const DbPtr& db);

// Replaces Mutuality's rows by one per listed row (Seq from 1, texts cut to their columns) and the
// closing row Seq 0, all or nothing; a table the connection lacks is made first.
WorkTableWrite WriteMutualityWorkTable(const DbPtr& db, const MutualitySheet& sheet, int mode);
