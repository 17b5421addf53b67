// Seeded random sequences of ledger steps on the small year file, in both modes, with stock linked
// and not: new lines, finished goods lines and payments written through the bookkeeping primitives
// in one transaction, deletions, with legal and illegal values and now and then a balance or stock
// write that the database stops. After every step the bookkeeping invariants must hold.
#include "ledger/LedgerBook.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/text/Format.h"

#include <random>

namespace {

class LedgerPropertyTest : public LedgerFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    dao::Database& db() { return *ActiveDB; }

    template <typename T> const T& pick(const std::vector<T>& values)
    {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    QString someRowCode()
    {
        const QStringList codes = rows(QStringLiteral("SELECT Code FROM Trade"));
        if (codes.isEmpty() || chance(10)) return pick<QString>({ QStringLiteral("999"), QString(), QStringLiteral("x") });
        return codes[between(0, int(codes.size()) - 1)];
    }

    TradeLine newLine(int mode, bool linked)
    {
        TradeLine line = lineFor(mode, {}, linked);
        line.CuClass = mode == SectionPurchase ? int(CuSupplier) : pick<int>({ CuGeneral, CuWhole });
        const std::optional<qint32> next = NextTradeCode(db());
        line.cell(TradeLine::CellCode) = chance(5) ? QStringLiteral("1") : QString::number(next.value_or(0));
        line.cell(TradeLine::CellCuCode)
            = pick<QString>({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                QStringLiteral("4"), QStringLiteral("99"), QStringLiteral("abc") });
        line.cell(TradeLine::CellCustomer) = QStringLiteral("거래처");
        line.cell(TradeLine::CellDate) = chance(90)
            ? QStringLiteral("%1-%2").arg(between(1, 12), 2, 10, QLatin1Char('0')).arg(between(1, 28), 2, 10, QLatin1Char('0'))
            : pick<QString>({ QStringLiteral("02-30"), QStringLiteral("13-01"), QString() });
        return line;
    }

    // A finished goods line written onto a row that has no amounts yet, the way a cell write is
    // composed: before-values from the stored row, the row, then its deltas, in one transaction.
    // The row is one of its own mode's lines, as the entry window lists only those.
    LedgerOutcome writeGoods(const QString& code, bool linked, double quantity, double price, qint64 dc, qint64 collect)
    {
        dao::Transaction tx(db());
        const std::optional<TradeRow> before = ReadTradeRow(db(), code);
        if (!tx.isActive() || !before || (before->Section != SectionSale && before->Section != SectionPurchase))
            return LedgerOutcome::failed(QStringLiteral("no row"));
        const int mode = before->Section;
        // An oil is chosen only for a line that has none and no litres yet; changing it is another operation.
        const QString oil = before->OCode > 0 || before->Quantity != 0 ? QString::number(before->OCode)
                                                                       : pick<QString>({ "1", "2", "3", "4", "0" });
        const double stored = text::roundHalfEven(quantity, 2);
        const qint64 gross = text::grossAmount(quantity, price);
        const qint64 unpaid = gross - dc - collect;
        for (qint64 amount : { gross, gross - dc, unpaid })
            if (amount < INT_MIN || amount > INT_MAX) return LedgerOutcome::refused(QStringLiteral("range"));
        if (db().execute(QStringLiteral("UPDATE Trade SET OCode = ?, Quantity = ?, Cost = ?, SaleUnit = ?, DC = ?, "
                                        "SaleAll = ?, Collect = ? WHERE Code = ?"),
                { oil.toInt(), stored, price, gross, dc, gross - dc, collect, before->Code })
            != 1)
            return LedgerOutcome::failed(QStringLiteral("row"));
        LedgerOutcome out;
        const QString cuCode = QString::number(before->CuCode);
        if (!out.absorb(ApplyBalanceDelta(db(), cuCode, before->unpaid(), unpaid))) return out;
        if (!out.absorb(ApplyStockDelta(db(), mode, linked, oil, WholeLitres(stored), WholeLitres(before->Quantity))))
            return out;
        if (!tx.commit()) return LedgerOutcome::failed(QStringLiteral("commit"));
        return out;
    }

    // A row without amounts turned into a payment: the balance goes down by the payment.
    LedgerOutcome writePayment(const QString& code, qint64 payment)
    {
        dao::Transaction tx(db());
        const std::optional<TradeRow> before = ReadTradeRow(db(), code);
        if (!tx.isActive() || !before || before->Section > SectionSale || before->unpaid() != 0 || before->Quantity != 0)
            return LedgerOutcome::failed(QStringLiteral("no row"));
        const qint64 balance = NonPay(db(), QString::number(before->CuCode));
        if (db().execute(QStringLiteral("UPDATE Trade SET Section = 5, OCode = -1, SaleUnit = ?, SaleAll = ?, "
                                        "Collect = ?, DC = 0 WHERE Code = ?"),
                { balance, balance, payment, before->Code })
            != 1)
            return LedgerOutcome::failed(QStringLiteral("row"));
        LedgerOutcome out;
        if (!out.absorb(ApplyBalanceDelta(db(), QString::number(before->CuCode), payment, 0))) return out;
        if (!tx.commit()) return LedgerOutcome::failed(QStringLiteral("commit"));
        return out;
    }

    std::mt19937 rng;
};

TEST_P(LedgerPropertyTest, BookkeepingInvariantsHoldThroughRandomSteps)
{
    rng.seed(GetParam());
    {
        LedgerInvariant invariant(ActiveDB);
        bool linked = true;
        for (int i = 0; i < 400; ++i) {
            if (chance(3)) linked = !linked;
            const int mode = pick<int>({ SectionSale, SectionPurchase });
            QString step;
            LedgerOutcome out;
            // Now and then the database stops a balance or stock write: the step must write nothing.
            const char* stopped = chance(8) ? pick<const char*>({ "Customer", "Oil" }) : nullptr;
            if (stopped)
                exec({ QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END")
                           .arg(QString::fromLatin1(stopped)) });
            switch (between(0, 3)) {
            case 0: {
                TradeLine line = newLine(mode, linked);
                step = QStringLiteral("insert %1 on %2").arg(line.cell(TradeLine::CellCode), line.cell(TradeLine::CellDate));
                out = InsertTradeRow(db(), line, {});
                if (out.done() != line.hasRow()) ADD_FAILURE() << step.toStdString() << ": row cell out of step";
                break;
            }
            case 1: {
                TradeLine line = lineFor(mode, someRowCode(), linked);
                step = QStringLiteral("delete %1").arg(line.cell(TradeLine::CellCode));
                out = DeleteTradeLine(db(), line);
                if (out.done() && line.hasRow()) ADD_FAILURE() << step.toStdString() << ": line kept its row";
                break;
            }
            case 2: {
                const QString code = someRowCode();
                const double quantity = chance(90) ? between(-200, 20000) / 100.0 : 1e9;
                const double price = pick<double>({ 1000, 1000.5, 1200.5, 999.99, 0 });
                const qint64 dc = chance(80) ? 0 : between(0, 5000);
                const qint64 collect = pick<qint64>({ 0, 3000, 10000, INT_MAX });
                step = QStringLiteral("goods on %1: %2 L at %3").arg(code).arg(quantity).arg(price);
                out = writeGoods(code, linked, quantity, price, dc, collect);
                break;
            }
            default: {
                const QString code = someRowCode();
                step = QStringLiteral("payment on %1").arg(code);
                out = writePayment(code, pick<qint64>({ 20000, 1, 2147483647 }));
                break;
            }
            }
            if (stopped) exec({ QStringLiteral("DROP TRIGGER stop") });
            for (const QString& message : out.messages)
                if (message.isEmpty()) ADD_FAILURE() << step.toStdString() << ": an empty message";
            if (stopped && out.status == LedgerStatus::Failed && out.message() != MsgBalanceWrite
                && out.message() != MsgStockWrite && out.message() != MsgDeleteFailed
                && out.message() != QStringLiteral("no row"))
                ADD_FAILURE() << step.toStdString() << ": a stopped write not named: " << out.message().toStdString();
            ASSERT_TRUE(invariant.holdsAfter(step, out.status, linked)) << "step " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LedgerPropertyTest, ::testing::Values(1U, 2U, 3U, 4U));

} // namespace
