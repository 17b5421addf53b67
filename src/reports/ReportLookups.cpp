#include "reports/ReportLookups.h"

namespace {

// One statement for the three figures keeps a lookup to a single round through the engine.
const char* const kPrevTransferSql
    = "SELECT (SELECT TotNoPay FROM Customer WHERE Code = ?1),"
      " (SELECT Sum(SaleAll - Collect) FROM Trade WHERE CuCode = ?1 AND Section < 2 AND DealDate >= ?2),"
      " (SELECT Sum(Collect) FROM Trade WHERE CuCode = ?1 AND Section = 5 AND DeciDate >= ?2)";

// Goods lines and payments from the day on, read straight through: most of a year's ledger passes,
// and summing here costs less than having the engine sort it by counterpart.
const char* const kLedgerSinceSql
    = "SELECT CuCode, Section, SaleAll - Collect, Collect FROM Trade NOT INDEXED"
      " WHERE CuCode IS NOT NULL AND ((Section < 2 AND DealDate >= ?1) OR (Section = 5 AND DeciDate >= ?1))";

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

qint64 PrevTransferOn(const DbPtr& db, const QString& sCode, const QString& sDate)
{
    const std::optional<qint64> code = CounterpartCode(sCode);
    if (!code || !db) return 0;
    RsPtr rs = OpenDBOn(QString::fromLatin1(kPrevTransferSql), db, { *code, sDate });
    if (!rs || rs->eof()) return 0;
    return wholeOf(rs->value(0)) + wholeOf(rs->value(2)) - wholeOf(rs->value(1));
}

std::optional<QHash<qint64, qint64>> PrevTransfers(const DbPtr& db, const QString& sDate)
{
    if (!db) return std::nullopt;
    RsPtr customers = OpenDBOn(QStringLiteral("SELECT Code, TotNoPay FROM Customer"), db);
    if (!customers) return std::nullopt;
    RsPtr ledger = OpenDBOn(QString::fromLatin1(kLedgerSinceSql), db, { sDate });
    if (!ledger) return std::nullopt;

    QHash<qint64, qint64> balance;
    balance.reserve(customers->recordCount());
    for (customers->moveFirst(); !customers->eof(); customers->moveNext())
        balance.insert(customers->value(0).toLongLong(), wholeOf(customers->value(1)));
    for (ledger->moveFirst(); !ledger->eof(); ledger->moveNext()) {
        qint64& b = balance[ledger->value(0).toLongLong()];
        // A goods line takes off what it added; a payment gives back what it took.
        if (ledger->value(1).toInt() < 2)
            b -= wholeOf(ledger->value(2));
        else
            b += wholeOf(ledger->value(3));
    }
    return balance;
}
