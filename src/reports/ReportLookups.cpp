#include "reports/ReportLookups.h"
#include "core/BalanceRule.h"

#include "platform/dao/Database.h"

namespace {

// One statement for the three figures keeps a lookup to a single round through the engine. A
// payment gives back what it took off TotNoPay when it was written: its Collect and the discount an
// older file's payment may carry (a missing one counts as none).
const char* const kPrevTransferSql
    = "SELECT (SELECT TotNoPay FROM Customer WHERE Code = ?1),"
      " (SELECT Sum(" ORVANE_GOODS_UNPAID_SQL ") FROM Trade WHERE CuCode = ?1 AND Section < 2 AND DealDate >= ?2),"
      " (SELECT Sum(" ORVANE_PAYMENT_SETTLED_SQL ") FROM Trade"
      " WHERE CuCode = ?1 AND Section = 5 AND DeciDate >= ?2)";

} // namespace

qint64 WholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 PrevTransferOn(const DbPtr& db, const QString& sCode, const QString& sDate)
{
    const std::optional<qint64> code = CounterpartCode(sCode);
    if (!code || !db) return 0;
    RsPtr rs = OpenDBOn(QString::fromLatin1(kPrevTransferSql), db, { *code, sDate });
    if (!rs || rs->eof()) return 0;
    return WholeOf(rs->value(0)) + WholeOf(rs->value(2)) - WholeOf(rs->value(1));
}

std::optional<QHash<qint64, qint64>> RegisterBalances(const DbPtr& db)
{
    if (!db) return std::nullopt;
    QHash<qint64, qint64> balance;
    const bool read = PassDBOn(QStringLiteral("SELECT Code, TotNoPay FROM Customer"), db, {},
        [&](const dao::RowView& row) { balance.insert(row.whole(0), row.whole(1)); });
    if (!read) return std::nullopt;
    return balance;
}
