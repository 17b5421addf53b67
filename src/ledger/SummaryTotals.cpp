/*
 * Gathers the ledger summary figures: the carried balance, the goods total, the amount paid and
 * the balance, for one counterpart or for a whole year's class. Each figure comes from `sumsOf`,
 * which turns the first row of a SUM query into whole won. Purchases are read from Section 0 rows
 * and sales from Section 1 rows of one class, while payments (Section 5) are added to Paid on both
 * sides. EnsureSummaryIndexes creates the partial indexes those sums can use, and SummaryFigure
 * formats a total for display.
 */
#include "ledger/SummaryTotals.h"

#include "core/BalanceRule.h"

#include "core/Global.h"
#include "ledger/TradeLine.h"
#include "platform/text/Format.h"

namespace {

// The sums of a query's first row as whole won; Null (no rows) is 0.
struct Sums
{
    qint64 first = 0;
    qint64 second = 0;
};

Sums sumsOf(dao::Database& db, const QString& sql, const QVariantList& params)
{
    Sums sums;
    const auto rs = db.openSnapshot(sql, params);
    // A failed query and an empty result both leave the zeros in place.
    if (!rs || rs->recordCount() == 0) return sums;
    sums.first = rs->value(0).toLongLong();
    // A one-column query leaves `second` at 0.
    if (rs->fieldCount() > 1) sums.second = rs->value(1).toLongLong();
    return sums;
}

// The class whose counterparts a side counts: the purchase side is always the suppliers'.
int sideClass(int byMode, int byGubun)
{
    // The purchase side always counts suppliers, whatever class was asked for.
    return byMode == SectionPurchase ? int(CuSupplier) : byGubun;
}

struct SumIndex
{
    const char* name;
    const char* definition;
};
// Each entry is a partial index covering only the rows one kind of sum reads: sales (Section 1)
// and payments (Section 5).
const SumIndex kSumIndexes[] = {
    { "Trade_SaleSums", "(\"CuSection\", \"CuCode\", \"SaleAll\", \"Collect\") WHERE Section = 1" },
    { "Trade_PaymentSums", "(\"CuSection\", \"CuCode\", \"Collect\") WHERE Section = 5" },
};

} // namespace

bool EnsureSummaryIndexes(dao::Database& db)
{
    QStringList present;
    for (const dao::IndexDef& index : db.indexes(QStringLiteral("Trade"))) present << index.name.toLower();
    bool all = true;
    for (const SumIndex& index : kSumIndexes) {
        const QString name = QString::fromLatin1(index.name);
        if (present.contains(name.toLower())) continue;
        // The CREATE runs before the && check, so every missing index is still attempted after an
        // earlier one fails. If the first fails and the second is made, the result is still false.
        all = db.execute(QStringLiteral("CREATE INDEX \"%1\" ON \"Trade\" %2").arg(name, QString::fromLatin1(index.definition)))
                >= 0
            && all;
    }
    return all;
}

SummaryTotals ShowCustomerTotals(dao::Database& db, int byMode, int byGubun, const QString& sCuCode)
{
    SummaryTotals totals;
    const std::optional<qint32> code = CodeOf(sCuCode);
    if (!code) return totals;
    const Sums customer = sumsOf(db, QStringLiteral("SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = ?"), { *code });
    totals.Carried = customer.first;
    // For one counterpart the balance is the stored TotNoPay, not one computed from the other
    // figures.
    totals.Balance = customer.second;
    const Sums goods = byMode == SectionPurchase
        ? sumsOf(db,
              QStringLiteral("SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE CuCode = ? AND Section = 0"),
              { *code })
        : sumsOf(db,
              QStringLiteral(
                  "SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE CuCode = ? AND Section = 1 AND CuSection = ?"),
              { *code, byGubun });
    // Payments are filtered by byGubun on the purchase side too, unlike the goods sum there.
    const Sums payments = sumsOf(db,
        QStringLiteral("SELECT Sum(" ORVANE_PAYMENT_SETTLED_SQL ") FROM Trade WHERE CuCode = ? AND Section = 5 AND CuSection = ?"),
        { *code, byGubun });
    totals.Goods = goods.first;
    totals.Paid = goods.second + payments.first;
    return totals;
}

SummaryTotals ShowYearTotals(dao::Database& db, int byMode, int byGubun)
{
    SummaryTotals totals;
    // Every row of a class is read: a pass over the register beats reaching each through its index.
    totals.Carried = sumsOf(db, QStringLiteral("SELECT Sum(BaseNoPay) FROM Customer WHERE +Section = ?"),
        { sideClass(byMode, byGubun) })
                         .first;
    const Sums goods = byMode == SectionPurchase
        ? sumsOf(db, QStringLiteral("SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE Section = 0"), {})
        : sumsOf(db, QStringLiteral("SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE Section = 1 AND CuSection = ?"),
              { byGubun });
    const Sums payments
        = sumsOf(db, QStringLiteral("SELECT Sum(" ORVANE_PAYMENT_SETTLED_SQL ") FROM Trade WHERE Section = 5 AND CuSection = ?"),
            { byGubun });
    totals.Goods = goods.first;
    totals.Paid = goods.second + payments.first;
    // The year has no single stored balance, so it is derived from the other figures: carried 100
    // plus goods 50 minus paid 30 gives a balance of 120.
    totals.Balance = totals.Carried + totals.Goods - totals.Paid;
    return totals;
}

QString SummaryFigure(qint64 value)
{
    // Zero is written out as "0" directly, not passed through the "#,###,###" pattern, and every
    // figure ends with one trailing space.
    const QString shown
        = value == 0 ? QStringLiteral("0") : text::formatNumber(double(value), QStringLiteral("#,###,###"));
    return shown + u' ';
}
