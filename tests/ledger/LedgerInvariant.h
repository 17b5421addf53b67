// The ledger's bookkeeping invariants, checked after every step of a test that drives ledger
// operations: per counterpart TotNoPay - (BaseNoPay + goods unpaid - payments (Collect + DC)), and
// while stock is linked per oil Stock - (purchased - sold whole litres), stay what they were; goods
// lines keep SaleAll = SaleUnit - DC; a refused or failed step leaves every table as it was.
#pragma once

#include "core/Global.h"
#include "ledger/TradeLine.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

class LedgerInvariant
{
public:
    // Takes the state of the file now as the one every later step is held to.
    explicit LedgerInvariant(DbPtr db);

    // After one step named `step` that ended with `status`. While stock is not linked the stock rule
    // is not held, and the stocks the step left become the new baseline.
    ::testing::AssertionResult holdsAfter(const QString& step, LedgerStatus status, bool stockLinked);

    // Whole litres of a stored quantity, halves to even.
    static qint64 wholeLitres(double quantity);

    // The oils of a file whose stock is not its opening stock (the first opening-stock row) plus the
    // whole litres bought less those sold, each as "code: stock <> expected".
    static QStringList stockOffOpening(const DbPtr& db);

private:
    QMap<qint64, qint64> balanceDrift() const;
    QMap<qint64, double> stockDrift() const;
    QStringList tables() const;
    QStringList goodsOutOfRule() const;

    DbPtr m_db;
    QMap<qint64, qint64> m_balance;
    QMap<qint64, double> m_stock;
    QStringList m_tables;
};
