// Writing one edited cell of a ledger line on a real year file: the row, the recomputed cells, the
// balance and the stock moved from the stored before-values; the refusals and failures that leave
// every table as it was and the line as the ledger holds it.
#include "ledger/LedgerCellWrites.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LineValues.h"

#include <vector>

namespace ledger_cell_writes_test {

namespace {

using Operation = LedgerOutcome (*)(dao::Database&, TradeLine&);
using Edits = std::vector<std::pair<int, const char*>>;

// Helpers that build an edited line the way the entry window does and then read back what an
// operation wrote, so each case can compare one row, five cells, one balance and one stock.
class LedgerCellWritesTest : public LedgerFixture
{
protected:
    // Dereferences ActiveDB, the shared connection that freshLedger reopens, so every helper
    // follows whichever year file is open now.
    dao::Database& db() { return *ActiveDB; }
    // The line as the window shows the stored row, then the cells the operator changed.
    TradeLine edited(int tradeMode, int code, bool linked, const Edits& edits)
    {
        // The line is made without a code, so lineFor reads no stamp here; the stored row, if any,
        // then supplies the cells.
        TradeLine line = lineFor(tradeMode, {}, linked);
        // When no row has that code, only the code cell is set, so the operation is aimed at a row
        // that does not exist, as the deleted-row case needs.
        if (const std::optional<TradeRow> row = ReadTradeRow(db(), QString::number(code)))
            FillLineFromRow(*row, line);
        else
            line.cell(TradeLine::CellCode) = QString::number(code);
        // Edits go on after the stored cells, so they override them; a later edit to the same cell
        // wins. Cells 5, 7, 8, 9 and 10 are quantity, amount, discount, collected and unpaid, the
        // order shownAmounts reads them in.
        for (const auto& [cell, text] : edits)
            line.cell(cell) = QString::fromUtf8(text);
        return line;
    }
    std::string rowOf(int code)
    {
        // The ifnull calls turn a NULL OilName, Charge or DeciDate into an empty field, so an
        // expected row such as "...|2026-03-02||1|0" shows a missing DeciDate as two bars side by
        // side.
        return rowsText(QStringLiteral(
            "SELECT Quantity, Cost, SaleUnit, DC, SaleAll, Collect, OCode, ifnull(OilName, ''), "
            "CCode, ifnull(Charge, ''), DealDate, ifnull(DeciDate, ''), Section, Decision "
            "FROM Trade WHERE Code = %1")
                            .arg(code));
    }
    // One text for the five recomputed cells, so a single comparison covers them:
    // "120|120000|0|30000|90000" is 120 litres, 120000 gross, no discount, 30000 collected and
    // 90000 unpaid.
    static std::string shownAmounts(const TradeLine& line)
    {
        QStringList cells;
        for (int cell : { TradeLine::CellQuantity, TradeLine::CellAmount, TradeLine::CellDC,
                 TradeLine::CellCollect, TradeLine::CellUnpaid })
            cells << line.cell(cell);
        return cells.join(u'|').toStdString();
    }
};

// Each case writes on its own new copy of the year file, so its expected values start from the
// seeded ledger and not from an earlier case's writes.
TEST_F(LedgerCellWritesTest, WritesTheRowTheCellsTheBalanceAndTheStock)
{
    struct Case
    {
        const char* what;
        Operation op;
        int mode;
        bool linked;
        int code;
        Edits edits;
        const char*
            row; // Quantity|Cost|SaleUnit|DC|SaleAll|Collect|OCode|OilName|CCode|Charge|DealDate|DeciDate|Section|Decision
        const char* shown; // cells 5, 7, 8, 9, 10
        // Code of the customer whose TotNoPay is checked; balanceOf gives "<null>" when that
        // column is NULL.
        int customer;
        const char* balance;
        int oil;
        double stock;
        // Messages the operation reports while still ending done; an empty string means none.
        QString notice = {};
    };
    const Case cases[] = {
        { "quantity of a sale, linked: 20 more litres out, unpaid +20000", UpdateRowQuantity, SectionSale,
            true, 1, { { 5, "120" } }, "120|1000|120000|0|120000|30000|1|등유|1|김기사|2026-03-02||1|0",
            "120|120000|0|30000|90000", 1, "80000", 1, 4980 },
        { "quantity with a fraction and a discount: stored at two decimals", UpdateRowQuantity, SectionSale,
            true, 2, { { 5, "10.556" } }, "10.56|1000|10556|500|10056|0|1|등유|0||2026-03-05||1|0",
            "10.56|10556|500|0|10056", 1, "60056", 1, 4999 },
        { "quantity with a new price, collected and discount typed: 10.5 L back to 3", UpdateRowQuantity,
            SectionSale, true, 2, { { 5, "3" }, { 6, "1000.5" }, { 8, "0" }, { 9, "1,000" } },
            "3|1000.5|3002|0|3002|1000|1|등유|0||2026-03-05||1|0", "3|3002|0|1000|2002", 1, "52002", 1,
            5007 },
        { "quantity, not linked: the stock stays", UpdateRowQuantity, SectionSale, false, 1, { { 5, "120" } },
            "120|1000|120000|0|120000|30000|1|등유|1|김기사|2026-03-02||1|0", "120|120000|0|30000|90000", 1,
            "80000", 1, 5000 },
        { "quantity of a purchase: 500 litres more in stock", UpdateRowQuantity, SectionPurchase, true, 5,
            { { 5, "2500" } }, "2500|900|2250000|0|2250000|1000000|1|등유|0||2026-03-01||0|0",
            "2,500|2250000|0|1000000|1250000", 3, "950000", 1, 5500 },
        { "quantity of a line whose counterpart is gone: a notice, the rest written", UpdateRowQuantity,
            SectionSale, true, 9, { { 5, "6" } }, "6|1000|6000|0|6000|0|1|등유|0||2026-03-04||1|0",
            "6|6000|0|0|6000", 1, "60000", 1, 4999, MsgBalanceWrite },
        { "collected on a sale", UpdateRowCollect, SectionSale, true, 1, { { 9, "50000" } },
            "100|1000|100000|0|100000|50000|1|등유|1|김기사|2026-03-02||1|0", "100|100000|0|50000|50000", 1,
            "40000", 1, 5000 },
        { "paid on a purchase, with a discount", UpdateRowCollect, SectionPurchase, true, 5,
            { { 8, "800000" }, { 9, "1000000" } },
            "2000|900|1800000|800000|1000000|1000000|1|등유|0||2026-03-01||0|0",
            "2,000|1800000|800000|1000000|0", 3, "-300000", 1, 5000 },
        { "a payment raised from 20000 to 50000 and dated anew", UpdateCollectRow, SectionSale, true, 3,
            { { 1, "03-12" }, { 9, "50000" } }, "0|0|80000|1000|80000|50000|-1||0||2026-03-12|2026-03-12|5|1",
            "0|80000|1000|50000|30000", 1, "30000", 1, 5000 },
        { "the date of a goods line", UpdateRowDate, SectionSale, true, 1, { { 1, "04-01" } },
            "100|1000|100000|0|100000|30000|1|등유|1|김기사|2026-04-01||1|0", "100|100000|0|30000|70000", 1,
            "60000", 1, 5000 },
        { "the date of a payment moves both its dates", UpdateRowDate, SectionSale, true, 3,
            { { 1, "04-02" } }, "0|0|80000|1000|80000|20000|-1||0||2026-04-02|2026-04-02|5|1",
            "0|80000|1000|20000|60000", 1, "60000", 1, 5000 },
        { "a discount against the stored amount", UpdateRowDC, SectionSale, true, 1,
            { { 7, "999" }, { 8, "2000" } },
            "100|1000|100000|2000|98000|30000|1|등유|1|김기사|2026-03-02||1|0", "100|100000|2000|30000|68000",
            1, "58000", 1, 5000 },
        { "an amount: 10000 at 1500 is 7 litres, 93 back in stock", UpdateRowAmount, SectionSale, true, 1,
            { { 6, "1500" }, { 7, "10000" } }, "7|1000|10000|0|10000|30000|1|등유|1|김기사|2026-03-02||1|0",
            "7|10000|0|30000|-20000", 1, "-30000", 1, 5093 },
        { "an amount, not linked: the stock becomes 0", UpdateRowAmount, SectionSale, false, 1,
            { { 7, "10000" } }, "10|1000|10000|0|10000|30000|1|등유|1|김기사|2026-03-02||1|0",
            "10|10000|0|30000|-20000", 1, "-30000", 1, 0 },
        { "an amount on a line whose oil is gone: a notice", UpdateRowAmount, SectionSale, true, 10,
            { { 7, "4000" } }, "4|1000|4000|0|4000|0|77|없는석유|0||2026-03-06||1|0", "4|4000|0|0|4000", 4,
            "1000", 1, 5000, MsgStockWrite },
        { "the oil chosen on a line without one", UpdateRowOil, SectionSale, true, 11,
            { { 4, "경유" }, { 6, "1300" }, { 13, "2" } }, "0|1300|0|0|0|0|2|경유|0||2026-03-07||1|0",
            "0|0|0|0|0", 4, "<null>", 2, 20 },
        { "the staff chosen on a line without one", UpdateRowCharge, SectionSale, true, 2,
            { { 11, "5톤차" }, { 14, "2" } }, "10.5|1000|10500|500|10000|0|1|등유|2|5톤차|2026-03-05||1|0",
            "10.5|10500|500|0|10000", 1, "60000", 1, 5000 },
    };
    // Numbers the file copies, so each case opens a file of its own name, OIL3101.MDB onward.
    int fresh = 0;
    for (const Case& c : cases) {
        freshLedger(QStringLiteral("OIL%1.MDB").arg(3100 + ++fresh));
        // A fatal assertion inside freshLedger only leaves that helper, so the loop checks for it
        // here and stops the test instead of running on a file that failed to open.
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        TradeLine line = edited(c.mode, c.code, c.linked, c.edits);
        // The line is passed by reference, and the operation writes its recomputed cells back into
        // it; those cells are checked below.
        const LedgerOutcome out = c.op(db(), line);
        EXPECT_TRUE(out.done()) << c.what << ": " << out.message().toStdString();
        EXPECT_EQ(out.messages.join(u'|').toStdString(), c.notice.toStdString()) << c.what;
        EXPECT_EQ(rowOf(c.code), c.row) << c.what;
        EXPECT_EQ(shownAmounts(line), c.shown) << c.what;
        EXPECT_EQ(balanceOf(c.customer), c.balance) << c.what;
        EXPECT_EQ(stockOf(c.oil), c.stock) << c.what;
        // The operation must close any transaction it opened before it returns.
        EXPECT_FALSE(ActiveDB->inTransaction()) << c.what;
    }
}

// Every refused or failed operation must leave all three tables untouched and hand the line back
// with the cells the ledger holds, not the ones typed.
TEST_F(LedgerCellWritesTest, RefusedOrFailedWritesLeaveEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        Operation op;
        int mode;
        bool linked;
        int code;
        Edits edits;
        LedgerStatus status;
        QString message;
        // The event clause of a trigger that aborts every matching update, so the operation fails
        // at exactly that write.
        const char* trigger = nullptr; // a write the database stops
    };
    const LedgerStatus refused = LedgerStatus::Refused;
    const LedgerStatus failed = LedgerStatus::Failed;
    const Case cases[] = {
        { "collected above the amount, sale", UpdateRowCollect, SectionSale, true, 2,
            { { 7, "10000" }, { 8, "0" }, { 9, "12000" } }, refused, MsgCollectOverAmount(SectionSale) },
        { "paid above the amount, purchase", UpdateRowCollect, SectionPurchase, true, 5,
            { { 7, "10000" }, { 8, "0" }, { 9, "12000" } }, refused, MsgCollectOverAmount(SectionPurchase) },
        { "collected and discount above the amount, sale", UpdateRowCollect, SectionSale, true, 2,
            { { 7, "10000" }, { 8, "3000" }, { 9, "8000" } }, refused,
            MsgCollectAndDCOverAmount(SectionSale) },
        { "paid and discount above the amount, purchase", UpdateRowCollect, SectionPurchase, true, 5,
            { { 7, "10000" }, { 8, "3000" }, { 9, "8000" } }, refused,
            MsgCollectAndDCOverAmount(SectionPurchase) },
        { "a quantity that is no number", UpdateRowQuantity, SectionSale, true, 1, { { 5, "abc" } }, refused,
            MsgNotANumber },
        { "an empty quantity", UpdateRowQuantity, SectionSale, true, 1, { { 5, "" } }, refused,
            MsgNotANumber },
        { "a discount that is no number", UpdateRowDC, SectionSale, true, 1, { { 8, "1' OR '1'='1" } },
            refused, MsgNotANumber },
        { "more extra litres than the stock holds, sale, linked", UpdateRowQuantity, SectionSale, true, 4,
            { { 5, "40" } }, refused, MsgStockShort },
        { "a quantity on a line without an oil, linked", UpdateRowQuantity, SectionSale, true, 11,
            { { 5, "5" } }, refused, MsgOilNotRegistered },
        { "a quantity of an oil that is gone, sale, linked", UpdateRowQuantity, SectionSale, true, 10,
            { { 5, "4" } }, refused, MsgOilNotRegistered },
        { "a gross beyond 32 bits", UpdateRowQuantity, SectionSale, true, 1, { { 5, "3000000" } }, refused,
            MsgAmountRange },
        { "an amount beyond 32 bits", UpdateRowAmount, SectionSale, true, 1, { { 7, "2147483648" } }, refused,
            MsgAmountRange },
        { "an amount at a price that rounds to 0", UpdateRowAmount, SectionSale, true, 1,
            { { 6, "0.4" }, { 7, "1000" } }, refused, MsgZeroPrice },
        { "a date that is no date of the year", UpdateRowDate, SectionSale, true, 1, { { 1, "02-30" } },
            refused, MsgBadDate },
        { "a payment dated with no date", UpdateCollectRow, SectionSale, true, 3,
            { { 1, "13-01" }, { 9, "1" } }, refused, MsgBadDate },
        { "a row deleted meanwhile", UpdateRowDC, SectionSale, true, 50, { { 8, "100" } }, failed,
            MsgDCWrite },
        { "a payment's write on a goods line", UpdateCollectRow, SectionPurchase, true, 5, { { 9, "1" } },
            failed, MsgCollectRowWrite(SectionPurchase) },
        { "a goods write on a payment", UpdateRowAmount, SectionPurchase, true, 6, { { 7, "1" } }, failed,
            MsgAmountWrite(SectionPurchase) },
        { "the row write stopped: quantity", UpdateRowQuantity, SectionSale, true, 1, { { 5, "90" } }, failed,
            MsgQuantityWrite, "BEFORE UPDATE ON Trade" },
        { "the row write stopped: oil", UpdateRowOil, SectionSale, true, 11, { { 13, "2" } }, failed,
            MsgOilWrite, "BEFORE UPDATE ON Trade" },
        { "the row write stopped: staff", UpdateRowCharge, SectionSale, true, 1, { { 14, "2" } }, failed,
            MsgChargeWrite, "BEFORE UPDATE ON Trade" },
        { "the row write stopped: date", UpdateRowDate, SectionSale, true, 1, { { 1, "05-05" } }, failed,
            MsgDateWrite, "BEFORE UPDATE ON Trade" },
        { "the balance write stopped: quantity", UpdateRowQuantity, SectionSale, true, 1, { { 5, "90" } },
            failed, MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "the stock write stopped: quantity", UpdateRowQuantity, SectionSale, true, 1, { { 5, "90" } },
            failed, MsgStockWrite, "BEFORE UPDATE ON Oil" },
        { "the balance write stopped: collected", UpdateRowCollect, SectionPurchase, true, 5, { { 9, "0" } },
            failed, MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "the balance write stopped: payment", UpdateCollectRow, SectionSale, true, 3, { { 9, "1" } },
            failed, MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "the balance write stopped: discount", UpdateRowDC, SectionSale, true, 1, { { 8, "1" } }, failed,
            MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "the stock write stopped: amount, not linked", UpdateRowAmount, SectionSale, false, 1,
            { { 7, "1000" } }, failed, MsgStockWrite, "BEFORE UPDATE ON Oil" },
        { "the stock write stopped: an oil for litres typed unlinked", UpdateRowOil, SectionSale, true, 2,
            { { 13, "2" } }, failed, MsgStockWrite, "BEFORE UPDATE ON Oil" },
    };
    // Unlike the first test, all cases share one file. That only works because each case must
    // leave the tables as they were, and before is taken afresh every time.
    for (const Case& c : cases) {
        // The trigger is created before the snapshot, and the trigger lives in sqlite_master, not
        // in the three tables compared.
        if (c.trigger)
            exec({ QStringLiteral("CREATE TRIGGER stop %1 BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                       .arg(QString::fromLatin1(c.trigger)) });
        const QStringList before = everything();
        TradeLine line = edited(c.mode, c.code, c.linked, c.edits);
        // The expected line is built with its code, so lineFor also reads the row's stamp. When no
        // row exists, it is the edited line itself, which must come back unchanged.
        TradeLine stored = lineFor(c.mode, QString::number(c.code), c.linked);
        if (const std::optional<TradeRow> row = ReadTradeRow(db(), QString::number(c.code)))
            FillLineFromRow(*row, stored);
        else
            stored = line;
        const LedgerOutcome out = c.op(db(), line);
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_EQ(out.messages.join(u'|').toStdString(), c.message.toStdString()) << c.what;
        EXPECT_TRUE(everything() == before) << c.what;
        EXPECT_TRUE(line.cells == stored.cells) << c.what << ": the line is not handed back as stored";
        // Dropped after the non-fatal checks, so a failed case still removes its trigger and
        // cannot stop the next case's writes.
        if (c.trigger) exec({ QStringLiteral("DROP TRIGGER stop") });
    }
    // Checked once, after the whole loop.
    EXPECT_FALSE(ActiveDB->inTransaction());
}

TEST_F(LedgerCellWritesTest, ABalanceBeyond32BitsRefusesTheWrite)
{
    // 2147483000 leaves 647 below the 32-bit maximum of 2147483647. Each edit by itself raises
    // customer 1's unpaid by 1000: one more litre at 1000, an amount of 101000 instead of 100000,
    // a discount of -1000, or 29000 collected instead of 30000.
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 2147483000 WHERE Code = 1") });
    const QStringList before = everything();
    for (Operation op : { UpdateRowQuantity, UpdateRowCollect, UpdateRowDC, UpdateRowAmount }) {
        // The line is rebuilt for each operation, so no operation sees cells another one changed.
        TradeLine line
            = edited(SectionSale, 1, true, { { 5, "101" }, { 7, "101000" }, { 8, "-1000" }, { 9, "29000" } });
        const LedgerOutcome out = op(db(), line);
        EXPECT_EQ(out.status, LedgerStatus::Refused);
        EXPECT_EQ(out.message().toStdString(), MsgBalanceRange.toStdString());
    }
    // All four operations are refused, so the tables are compared once at the end against a single
    // snapshot.
    EXPECT_TRUE(everything() == before);
}

TEST_F(LedgerCellWritesTest, LitresTypedWhileNotLinkedJoinTheOilChosenLater)
{
    TradeLine line = edited(SectionSale, 11, false, { { 5, "7.5" } });
    ASSERT_TRUE(UpdateRowQuantity(db(), line).done());
    // The line is changed in memory the way the window would after the oil is chosen, before the
    // oil write reads it.
    line.StockLinked = true;
    line.cell(TradeLine::CellOil) = QStringLiteral("등유");
    line.cell(TradeLine::CellPrice) = QStringLiteral("1000");
    line.cell(TradeLine::CellOCode) = QStringLiteral("1");
    ASSERT_TRUE(UpdateRowOil(db(), line).done());
    EXPECT_EQ(stockOf(1), 4992);
}

TEST_F(LedgerCellWritesTest, ALineWithoutARowIsLeftAlone)
{
    const QStringList before = everything();
    for (Operation op : { UpdateRowOil, UpdateRowCharge, UpdateRowQuantity, UpdateRowCollect,
             UpdateCollectRow, UpdateRowDate, UpdateRowDC, UpdateRowAmount }) {
        // The default code is empty, so the line has no row, even though it carries a quantity and
        // an oil code.
        TradeLine line = lineFor(SectionSale);
        line.cell(TradeLine::CellQuantity) = QStringLiteral("5");
        line.cell(TradeLine::CellOCode) = QStringLiteral("1");
        const TradeLine shown = line;
        const LedgerOutcome out = op(db(), line);
        // Done with no messages, and neither the line's cells nor the tables change.
        EXPECT_TRUE(out.done() && out.messages.isEmpty());
        EXPECT_TRUE(line.cells == shown.cells);
    }
    EXPECT_TRUE(everything() == before);
}

} // namespace

} // namespace ledger_cell_writes_test
