// Seeded random sequences of ledger steps on the small year file, in both modes, with stock linked
// and not: new lines, finished goods lines and payments written through the bookkeeping primitives
// in one transaction, cell writes, line changes and deletions, with legal and illegal values and now
// and then a balance, stock or row write that the database stops. After every step the bookkeeping
// invariants must hold.
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/text/Format.h"

#include <functional>
#include <random>

namespace ledger_property_test {

namespace {

class LedgerPropertyTest : public LedgerFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // The steps are checked against the bookkeeping, not against what reaches the disk: the
        // year file's thousand commits do not wait for the disk, which was most of the test's time.
        if (HasFatalFailure()) return;
        ASSERT_GE(ActiveDB->execute(QStringLiteral("PRAGMA synchronous = OFF")), 0);
    }

    dao::Database& db() { return *ActiveDB; }

    // Picks one element uniformly; the callers always pass a non-empty list.
    template <typename T> const T& pick(const std::vector<T>& values)
    {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // True in percent cases out of 100, since the draw is uniform over 1 to 100.
    bool chance(int percent) { return between(1, 100) <= percent; }

    QString someRowCode()
    {
        const QStringList codes = rows(QStringLiteral("SELECT Code FROM Trade"));
        // One time in ten, or when the table has no rows, the code is one with no row: 999, an
        // empty code or a non-number.
        if (codes.isEmpty() || chance(10)) return pick<QString>({ QStringLiteral("999"), QString(), QStringLiteral("x") });
        return codes[between(0, int(codes.size()) - 1)];
    }

    TradeLine newLine(int mode, bool linked)
    {
        TradeLine line = lineFor(mode, {}, linked);
        // Purchase lines always take the supplier class; sale lines take general or wholesale at
        // random.
        line.CuClass = mode == SectionPurchase ? int(CuSupplier) : pick<int>({ CuGeneral, CuWhole });
        const std::optional<qint32> next = NextTradeCode(db());
        // One new line in twenty reuses code 1, which the fixture already holds, so inserts with a
        // taken code are exercised.
        line.cell(TradeLine::CellCode) = chance(5) ? QStringLiteral("1") : QString::number(next.value_or(0));
        // Code 4 appears twice so it is drawn more often. Codes 99 and abc name no counterpart.
        line.cell(TradeLine::CellCuCode)
            = pick<QString>({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                QStringLiteral("4"), QStringLiteral("99"), QStringLiteral("abc") });
        line.cell(TradeLine::CellCustomer) = QStringLiteral("거래처");
        // Nine dates in ten are real month-day pairs; days stop at 28 so every month is valid. The
        // rest are impossible or empty.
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
        // Every early return below skips tx.commit(), so none of this step's writes are committed.
        dao::Transaction tx(db());
        const std::optional<TradeRow> before = ReadTradeRow(db(), code);
        // Payments and other sections are rejected, as the comment above says only goods lines of
        // a mode are listed.
        if (!tx.isActive() || !before || (before->Section != SectionSale && before->Section != SectionPurchase))
            return LedgerOutcome::failed(QStringLiteral("no row"));
        const int mode = before->Section;
        // An oil is chosen only for a line that has none and no litres yet; changing it is another operation.
        const QString oil = before->OCode > 0 || before->Quantity != 0 ? QString::number(before->OCode)
                                                                       : pick<QString>({ "1", "2", "3", "4", "0" });
        // The quantity is stored rounded to two places. The stock delta below works from that
        // stored value, so the row and the stock agree.
        const double stored = text::roundHalfEven(quantity, 2);
        const qint64 gross = text::grossAmount(quantity, price);
        const qint64 unpaid = gross - dc - collect;
        // The gross, the net after discount and the unpaid must each fit 32 bits. For example, the
        // 1e9-litre quantity at 1000 gives a gross of 1e12 and is refused before any write.
        for (qint64 amount : { gross, gross - dc, unpaid })
            if (amount < INT_MIN || amount > INT_MAX) return LedgerOutcome::refused(QStringLiteral("range"));
        // The row is written first and must change exactly one row; the balance and stock deltas
        // follow only after that succeeds.
        if (db().execute(QStringLiteral("UPDATE Trade SET OCode = ?, Quantity = ?, Cost = ?, SaleUnit = ?, DC = ?, "
                                        "SaleAll = ?, Collect = ? WHERE Code = ?"),
                { oil.toInt(), stored, price, gross, dc, gross - dc, collect, before->Code })
            != 1)
            return LedgerOutcome::failed(QStringLiteral("row"));
        LedgerOutcome out;
        const QString cuCode = QString::number(before->CuCode);
        // The balance moves from the stored row's unpaid to the new one. The stock moves from the
        // stored whole litres to the new ones, by mode and link. A delta that fails ends the step
        // with its own outcome.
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
        // Section > SectionSale excludes payments, which carry section 5. The row must have no
        // unpaid amount and no litres, so turning it into a payment moves no stock.
        if (!tx.isActive() || !before || before->Section > SectionSale || before->unpaid() != 0 || before->Quantity != 0)
            return LedgerOutcome::failed(QStringLiteral("no row"));
        // The customer's balance before the payment is stored as the row's SaleUnit and SaleAll,
        // as the sale-into-payment case in the line changes test expects.
        const qint64 balance = NonPay(db(), QString::number(before->CuCode));
        if (db().execute(QStringLiteral("UPDATE Trade SET Section = 5, OCode = -1, SaleUnit = ?, SaleAll = ?, "
                                        "Collect = ?, DC = 0 WHERE Code = ?"),
                { balance, balance, payment, before->Code })
            != 1)
            return LedgerOutcome::failed(QStringLiteral("row"));
        LedgerOutcome out;
        // A delta from payment to 0 lowers the balance by the payment; for 20000, the balance
        // drops by 20000.
        if (!out.absorb(ApplyBalanceDelta(db(), QString::number(before->CuCode), payment, 0))) return out;
        if (!tx.commit()) return LedgerOutcome::failed(QStringLiteral("commit"));
        return out;
    }

    // A listed line of a stored row (or a line with that code and nothing else) whose cells the
    // operator typed over with legal and illegal values.
    TradeLine typedLine(int mode, bool linked)
    {
        // The line starts from a random code, which may have no row. It is filled from the stored
        // row when there is one, then each cell is overtyped with even odds.
        TradeLine line = lineFor(mode, someRowCode(), linked);
        if (const std::optional<TradeRow> row = ReadTradeRow(db(), line.cell(TradeLine::CellCode)))
            FillLineFromRow(*row, line);
        const auto maybe = [&](int cell, const std::vector<QString>& values) {
            if (chance(50)) line.cell(cell) = pick(values);
        };
        maybe(TradeLine::CellDate, { "03-15", "12-31", "02-30", "" });
        // Legal and illegal quantities side by side: rounding edges, negatives, a thousands
        // separator, text, empty and 1e9.
        maybe(TradeLine::CellQuantity,
            { "10", "10.5", "11.5", "12.5", "11.4999", "0", "-3", "2,500", "abc", "", "1e9" });
        maybe(TradeLine::CellPrice, { "1000", "1000.5", "1200.5", "0.4", "0", "x" });
        for (int cell : { TradeLine::CellAmount, TradeLine::CellDC, TradeLine::CellCollect })
            maybe(cell, { "0", "3000", "10000", "-1000", "1,000", "2147483648", "abc", "" });
        maybe(TradeLine::CellOCode, { "1", "2", "3", "4", "77", "0", "abc" });
        maybe(TradeLine::CellCCode, { "1", "2", "9", "x" });
        return line;
    }

    // Seeded from the test parameter, so each seed replays the same thousand steps.
    std::mt19937 rng;
};

struct LineOperation
{
    const char* name;
    // Takes the code that only ChangeOil and ChangeCustomer use; the other operations ignore it.
    std::function<LedgerOutcome(dao::Database&, TradeLine&, const QString&)> run;
    // Given the mode, returns the message this operation reports when its own row write fails; the
    // step check accepts it for a stopped write.
    std::function<QString(int mode)> failure; // the operation's own message
};

// For an operation whose failure message depends on the mode.
LineOperation cellWrite(
    const char* name, LedgerOutcome (*op)(dao::Database&, TradeLine&), QString (*failure)(int))
{
    return { name, [op](dao::Database& db, TradeLine& line, const QString&) { return op(db, line); },
        failure };
}

// For an operation whose failure message is the same in both modes.
LineOperation cellWrite(
    const char* name, LedgerOutcome (*op)(dao::Database&, TradeLine&), const QString& failure)
{
    return { name, [op](dao::Database& db, TradeLine& line, const QString&) { return op(db, line); },
        [failure](int) { return failure; } };
}

const std::vector<LineOperation>& lineOperations()
{
    // Built once and shared by every step and seed.
    static const std::vector<LineOperation> operations {
        cellWrite("UpdateRowOil", UpdateRowOil, MsgOilWrite),
        cellWrite("UpdateRowCharge", UpdateRowCharge, MsgChargeWrite),
        cellWrite("UpdateRowQuantity", UpdateRowQuantity, MsgQuantityWrite),
        cellWrite("UpdateRowCollect", UpdateRowCollect, MsgCollectWrite),
        cellWrite("UpdateCollectRow", UpdateCollectRow, MsgCollectRowWrite),
        cellWrite("UpdateRowDate", UpdateRowDate, MsgDateWrite),
        cellWrite("UpdateRowDC", UpdateRowDC, MsgDCWrite),
        cellWrite("UpdateRowAmount", UpdateRowAmount, MsgAmountWrite),
        { "ChangeOil",
            [](dao::Database& db, TradeLine& line, const QString& code) { return ChangeOil(db, line, code); },
            [](int) { return MsgChangeOil; } },
        cellWrite("ChangeCharge", ChangeCharge, MsgChangeCharge),
        { "ChangeCustomer",
            [](dao::Database& db, TradeLine& line, const QString& code) {
                return ChangeCustomer(db, line, code);
            },
            [](int) { return MsgChangeCustomer; } },
        cellWrite("ChangeToCollectRow", ChangeToCollectRow, MsgChangeToCollect),
        cellWrite("ChangeToGoodsLine", ChangeToGoodsLine, MsgChangeToGoods),
        cellWrite("ChangeUnitPrice", ChangeUnitPrice, MsgChangeUnitPrice),
    };
    return operations;
}

TEST_P(LedgerPropertyTest, BookkeepingInvariantsHoldThroughRandomSteps)
{
    rng.seed(GetParam());
    {
        // The invariant is set up on the ledger before any step; holdsAfter checks it after each
        // one.
        LedgerInvariant invariant(ActiveDB);
        bool linked = true;
        for (int i = 0; i < 1000; ++i) {
            // About three steps in a hundred flip stock linking, so both settings run within one
            // sequence.
            if (chance(3)) linked = !linked;
            const int mode = pick<int>({ SectionSale, SectionPurchase });
            QString step;
            LedgerOutcome out;
            // Now and then the database stops a balance, stock or row write: the step must write nothing.
            const char* stopped = chance(8) ? pick<const char*>({ "Customer", "Oil", "Trade" }) : nullptr;
            // The failure text of writeGoods and writePayment. The insert and line-operation cases
            // replace it with their own message.
            QString ownFailure = QStringLiteral("no row");
            if (stopped)
                exec({ QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END")
                           .arg(QString::fromLatin1(stopped)) });
            // Four of the eight draws are cell writes or line changes, so they make up about half
            // the steps.
            switch (between(0, 7)) {
            case 0: {
                TradeLine line = newLine(mode, linked);
                step = QStringLiteral("insert %1 on %2").arg(line.cell(TradeLine::CellCode), line.cell(TradeLine::CellDate));
                ownFailure = MsgInsertFailed;
                out = InsertTradeRow(db(), line, {});
                // A done insert must leave the line with its row, and a refused or failed one
                // without.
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
                // Quantities from −2.00 to 200.00 litres in hundredths, or one time in ten the 1e9
                // that the range check must refuse.
                const double quantity = chance(90) ? between(-200, 20000) / 100.0 : 1e9;
                const double price = pick<double>({ 1000, 1000.5, 1200.5, 999.99, 0 });
                const qint64 dc = chance(80) ? 0 : between(0, 5000);
                const qint64 collect = pick<qint64>({ 0, 3000, 10000, INT_MAX });
                step = QStringLiteral("goods on %1: %2 L at %3").arg(code).arg(quantity).arg(price);
                out = writeGoods(code, linked, quantity, price, dc, collect);
                break;
            }
            case 4:
            case 5:
            case 6:
            case 7: {
                // A cell write or a line change, on a row of either kind, with what the operator typed.
                TradeLine line = typedLine(mode, linked);
                const LineOperation& op = pick(lineOperations());
                const QString code = pick<QString>({ "1", "2", "3", "4", "77", "98", "abc" });
                step = QStringLiteral("%1 on %2 (%3)")
                           .arg(QString::fromLatin1(op.name), line.cell(TradeLine::CellCode),
                               QStringList(line.cells.begin() + 1, line.cells.end()).join(u','));
                ownFailure = op.failure(mode);
                // The row is read before the operation, so a line that is not done can be compared
                // with the row as it was.
                const std::optional<TradeRow> row = ReadTradeRow(db(), line.cell(TradeLine::CellCode));
                out = op.run(db(), line, code);
                // Any step that is not done, on a code with a row, must hand the line back with
                // exactly the stored cells.
                if (!out.done() && row) {
                    TradeLine stored = line;
                    FillLineFromRow(*row, stored);
                    if (stored.cells != line.cells)
                        ADD_FAILURE() << step.toStdString() << ": line not handed back";
                }
                break;
            }
            case 3: {
                const QString code = someRowCode();
                step = QStringLiteral("payment on %1").arg(code);
                out = writePayment(code, pick<qint64>({ 20000, 1, 2147483647 }));
                break;
            }
            }
            // Dropped before the checks, so the invariant's reads and the next step run without
            // it.
            if (stopped) exec({ QStringLiteral("DROP TRIGGER stop") });
            for (const QString& message : out.messages)
                if (message.isEmpty()) ADD_FAILURE() << step.toStdString() << ": an empty message";
            // A stopped write must be reported by the balance, stock or delete message, by the
            // step's own failure text, or by "row" from writeGoods or writePayment.
            if (stopped && out.status == LedgerStatus::Failed && out.message() != MsgBalanceWrite
                && out.message() != MsgStockWrite && out.message() != MsgDeleteFailed
                && out.message() != ownFailure && out.message() != QStringLiteral("row"))
                ADD_FAILURE() << step.toStdString() << ": a stopped write not named: " << out.message().toStdString();
            // ASSERT ends the run at the first step that breaks the invariant and names the step's
            // index.
            ASSERT_TRUE(invariant.holdsAfter(step, out.status, linked)) << "step " << i;
        }
    }
}

// Four seeds give four independent thousand-step sequences.
INSTANTIATE_TEST_SUITE_P(Seeds, LedgerPropertyTest, ::testing::Values(1U, 2U, 3U, 4U));

} // namespace

} // namespace ledger_property_test
