/*
 * Holds a year file to its bookkeeping rules across ledger steps. The constructor records a
 * baseline of per-customer balance drift, per-oil stock drift and every row of Trade, Customer and
 * Oil. holdsAfter recomputes these, compares them with the baseline and then advances it, so each
 * step is judged against the state just before it. Drifts are compared rather than raw totals, so
 * a file that was already off the rule can still show whether a step kept the gap. stockOffOpening
 * stands apart and checks a file from its opening-stock rows with no baseline.
 */
#include "ledger/LedgerInvariant.h"

#include "core/CoreFixture.h"

#include <cmath>

LedgerInvariant::LedgerInvariant(DbPtr db) : m_db(std::move(db))
{
    m_balance = balanceDrift();
    m_stock = stockDrift();
    m_tables = tables();
}

qint64 LedgerInvariant::wholeLitres(double quantity)
{
    // Written apart from the program's own rounding on purpose: nearbyint rounds halves to even.
    return qint64(std::nearbyint(std::nearbyint(quantity * 100.0) / 100.0));
}

// Expected stock starts from each oil's first Section 2 row by rowid, in whole litres. Purchase
// lines add and the other goods section subtracts. An oil with no opening row starts at 0, and a
// NULL Stock reads as 0.
QStringList LedgerInvariant::stockOffOpening(const DbPtr& db)
{
    QMap<qint64, double> expected;
    const auto openings = db->openSnapshot(QStringLiteral(
        "SELECT OCode, ifnull(Quantity, 0) FROM Trade WHERE Section = 2 AND rowid IN "
        "(SELECT min(rowid) FROM Trade WHERE Section = 2 GROUP BY OCode)"));
    // The loop also ends at once when openSnapshot gives no snapshot.
    for (; openings && !openings->eof(); openings->moveNext())
        expected[openings->value(0).toLongLong()] = double(wholeLitres(openings->value(1).toDouble()));
    const auto lines = db->openSnapshot(QStringLiteral("SELECT OCode, Section, Quantity FROM Trade WHERE Section IN (0, 1)"));
    for (; lines && !lines->eof(); lines->moveNext()) {
        const qint64 litres = wholeLitres(lines->value(2).toDouble());
        expected[lines->value(0).toLongLong()] += double(lines->value(1).toInt() == SectionPurchase ? litres : -litres);
    }
    QStringList off;
    const auto oils = db->openSnapshot(QStringLiteral("SELECT Code, ifnull(Stock, 0) FROM Oil ORDER BY Code"));
    for (; oils && !oils->eof(); oils->moveNext()) {
        const qint64 code = oils->value(0).toLongLong();
        const double stock = oils->value(1).toDouble();
        // Only oils in the Oil table are reported; expected entries for codes missing from it are
        // ignored.
        if (std::abs(stock - expected.value(code)) > 1e-6)
            off << QStringLiteral("%1: %2 <> %3").arg(code).arg(stock).arg(expected.value(code));
    }
    return off;
}

QMap<qint64, qint64> LedgerInvariant::balanceDrift() const
{
    QMap<qint64, qint64> drift;
    const auto rs = m_db->openSnapshot(QStringLiteral(
        "SELECT c.Code, ifnull(c.TotNoPay, 0) - (ifnull(c.BaseNoPay, 0) + ifnull(("
        "SELECT Sum(ifnull(SaleAll, 0) - ifnull(Collect, 0)) FROM Trade WHERE CuCode = c.Code AND Section IN (0, 1)), 0)"
        " - ifnull((SELECT Sum(ifnull(Collect, 0) + ifnull(DC, 0)) FROM Trade WHERE CuCode = c.Code AND Section = 5), 0))"
        " FROM Customer AS c"));
    for (; rs && !rs->eof(); rs->moveNext()) drift[rs->value(0).toLongLong()] = rs->value(1).toLongLong();
    return drift;
}

QMap<qint64, double> LedgerInvariant::stockDrift() const
{
    QMap<qint64, double> drift;
    const auto oils = m_db->openSnapshot(QStringLiteral("SELECT Code, ifnull(Stock, 0) FROM Oil"));
    for (; oils && !oils->eof(); oils->moveNext()) drift[oils->value(0).toLongLong()] = oils->value(1).toDouble();
    const auto lines = m_db->openSnapshot(QStringLiteral("SELECT OCode, Section, Quantity FROM Trade WHERE Section IN (0, 1)"));
    for (; lines && !lines->eof(); lines->moveNext()) {
        const qint64 oil = lines->value(0).toLongLong();
        // Lines whose oil is not in the Oil table add no entry, unlike the map in stockOffOpening.
        if (!drift.contains(oil)) continue;
        const qint64 litres = wholeLitres(lines->value(2).toDouble());
        drift[oil] -= double(lines->value(1).toInt() == SectionPurchase ? litres : -litres);
    }
    return drift;
}

QStringList LedgerInvariant::tables() const
{
    return rowsOf(m_db, QStringLiteral("SELECT * FROM Trade ORDER BY Code"))
        + rowsOf(m_db, QStringLiteral("SELECT * FROM Customer ORDER BY Code"))
        + rowsOf(m_db, QStringLiteral("SELECT * FROM Oil ORDER BY Code"));
}

// Row 2, for instance, holds: 10500 - 500 = 10000.
QStringList LedgerInvariant::goodsOutOfRule() const
{
    return rowsOf(m_db,
        QStringLiteral("SELECT Code, SaleUnit, DC, SaleAll FROM Trade WHERE Section IN (0, 1) AND "
                       "ifnull(SaleAll, 0) <> ifnull(SaleUnit, 0) - ifnull(DC, 0)"));
}

::testing::AssertionResult LedgerInvariant::holdsAfter(const QString& step, LedgerStatus status, bool stockLinked)
{
    const std::string name = step.toStdString();
    const QStringList now = tables();
    // Only a step that did not end done must leave the tables unchanged; a done step simply moves
    // this baseline.
    if (status != LedgerStatus::Done && now != m_tables)
        return ::testing::AssertionFailure() << name << ": refused or failed, yet the tables changed";
    m_tables = now;
    if (m_db->inTransaction()) return ::testing::AssertionFailure() << name << ": left a transaction open";

    // A customer missing from the baseline counts as a drift of 0. The balance baseline moves only
    // when every customer holds.
    const QMap<qint64, qint64> balance = balanceDrift();
    for (auto it = balance.cbegin(); it != balance.cend(); ++it)
        if (m_balance.value(it.key()) != it.value())
            return ::testing::AssertionFailure() << name << ": counterpart " << it.key() << " off the rule by "
                                                 << it.value() - m_balance.value(it.key()) << " won";
    m_balance = balance;

    const QMap<qint64, double> stock = stockDrift();
    // While stock is unlinked the stock drift is not compared, and the stocks the step left become
    // the new baseline.
    if (stockLinked) {
        for (auto it = stock.cbegin(); it != stock.cend(); ++it)
            if (std::abs(m_stock.value(it.key()) - it.value()) > 1e-6)
                return ::testing::AssertionFailure() << name << ": oil " << it.key() << " off the rule by "
                                                     << it.value() - m_stock.value(it.key()) << " litres";
    }
    m_stock = stock;

    // Checked last, after all the baselines have moved.
    const QStringList broken = goodsOutOfRule();
    if (!broken.isEmpty())
        return ::testing::AssertionFailure() << name << ": goods lines with SaleAll other than SaleUnit - DC: "
                                             << broken.join(u", ").toStdString();
    return ::testing::AssertionSuccess();
}
