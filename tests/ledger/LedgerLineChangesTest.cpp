// Changing a ledger line after entry on a real year file: the row rewritten, the balance and the
// stock moved from the stored row, the line's cells; and the refusals and failures that leave every
// table as it was and the line as the ledger holds it.
#include "ledger/LedgerLineChanges.h"

#include "ledger/LedgerFixture.h"
#include "ledger/LineValues.h"

#include <functional>
#include <vector>

namespace ledger_line_changes_test {

namespace {

using Change = std::function<LedgerOutcome(dao::Database&, TradeLine&)>;
using Edits = std::vector<std::pair<int, const char*>>;

// Wraps ChangeOil so a case table can hold the new oil code as a plain C string next to the other
// Change values; the code is read as Latin-1, and the lambda keeps the pointer, not a copy of the
// text.
Change toOil(const char* code)
{
    return
        [code](dao::Database& db, TradeLine& line) { return ChangeOil(db, line, QString::fromLatin1(code)); };
}

// Same wrapping for ChangeCustomer, so each case names the new counterpart's code directly.
Change toCustomer(const char* code)
{
    return [code](dao::Database& db, TradeLine& line) {
        return ChangeCustomer(db, line, QString::fromLatin1(code));
    };
}

class LedgerLineChangesTest : public LedgerFixture
{
protected:
    // Dereferences the fixture's ActiveDB, so it is only usable once the fixture has opened a
    // ledger.
    dao::Database& db() { return *ActiveDB; }
    // Builds the line as the entry window would hold it: the row's code from lineFor, the stored
    // row's values over it, then the operator's typed edits over those. The edits come last so
    // they win over stored values. When the code has no row, the line keeps only what lineFor gave
    // it plus the edits.
    TradeLine edited(int tradeMode, int code, bool linked, const Edits& edits)
    {
        TradeLine line = lineFor(tradeMode, QString::number(code), linked);
        if (const std::optional<TradeRow> row = ReadTradeRow(db(), QString::number(code)))
            FillLineFromRow(*row, line);
        for (const auto& [cell, text] : edits)
            line.cell(cell) = QString::fromUtf8(text);
        return line;
    }
    // Reads the row back as text. The column order matches the row strings of the cases, and
    // ifnull turns a NULL oil name, staff name or decision date into an empty field rather than a
    // distinct NULL value.
    std::string rowOf(int code)
    {
        return rowsText(
            QStringLiteral("SELECT CuCode, CuComp, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, OCode, "
                           "ifnull(OilName, ''), CCode, ifnull(Charge, ''), DealDate, ifnull(DeciDate, ''), "
                           "Section, Decision FROM Trade WHERE Code = %1")
                .arg(code));
    }
    // Joins the displayed cells with '|' for one string comparison per case; the loop relies on
    // CellCustomer through CellCCode being consecutive cell numbers.
    static std::string shown(const TradeLine& line)
    {
        QStringList cells;
        for (int cell = TradeLine::CellCustomer; cell <= TradeLine::CellCCode; ++cell)
            cells << line.cell(cell);
        return cells.join(u'|').toStdString();
    }
};

TEST_F(LedgerLineChangesTest, RewritesTheRowAndMovesTheBalanceAndStock)
{
    // One change per case. The change runs on a line built by edited(mode, code, linked, edits).
    // The stored row and the line's cells are then compared, along with one customer's balance (as
    // text) and one oil's stock.
    struct Case
    {
        const char* what;
        Change change;
        int mode;
        bool linked;
        int code;
        Edits edits;
        const char*
            row; // CuCode|CuComp|Quantity|Cost|SaleUnit|DC|SaleAll|Collect|OCode|OilName|CCode|Charge|DealDate|DeciDate|Section|Decision
        const char* cells; // cells 2 to 14
        int customer;
        const char* balance;
        int oil;
        double stock;
    };
    // The staff case changes nothing that moves money, and it shows row 1 as 100 litres of oil 1
    // with 100000 sold and 30000 collected, customer 1 at 60000 and oil 1 at 5000. Emptying that
    // row therefore gives 60000 − 70000 = −10000 and 5000 + 100 = 5100. The unit price case gives
    // 10.5 × 1100 = 11550, less 500 discount = 11050. Its balance of 61050 = 60000 + 11050 − 10000
    // means row 2 was 10000 unpaid before. Row 2's 10.5 stored litres give back 10 in the second
    // case (stock 5010).
    const Case cases[] = {
        { "oil of a sale: unpaid off, 100 litres back", toOil("2"), SectionSale, true, 1, {},
            "1|가나상회|0|1300|0|0|0|0|2|경유|1|김기사|2026-03-02||1|0",
            "가나상회|판매|경유|0|1300|0|0|0|0|김기사|1|2|1", 1, "-10000", 1, 5100 },
        { "oil of a sale at a price with a fraction", toOil("3"), SectionSale, true, 2, {},
            "1|가나상회|0|1651|0|0|0|0|3|휘발유|0||2026-03-05||1|0",
            "가나상회|판매|휘발유|0|1651|0|0|0|0||1|3|0", 1, "50000", 1, 5010 },
        { "oil of a purchase: 2000 litres out, at the cost price", toOil("3"), SectionPurchase, true, 5, {},
            "3|정유공급|0|1500|0|0|0|0|3|휘발유|0||2026-03-01||0|0",
            "정유공급|구매|휘발유|0|1500|0|0|0|0||3|3|0", 3, "-300000", 1, 3000 },
        { "oil, not linked: the old oil's stock becomes 0", toOil("2"), SectionSale, false, 1, {},
            "1|가나상회|0|1300|0|0|0|0|2|경유|1|김기사|2026-03-02||1|0",
            "가나상회|판매|경유|0|1300|0|0|0|0|김기사|1|2|1", 1, "-10000", 1, 0 },
        { "staff", [](dao::Database& db, TradeLine& line) { return ChangeCharge(db, line); }, SectionSale,
            true, 1, { { 11, "아무개" }, { 14, "2" } },
            "1|가나상회|100|1000|100000|0|100000|30000|1|등유|2|5톤차|2026-03-02||1|0",
            "가나상회|판매|등유|100|1000|100000|0|30000|70000|5톤차|1|1|2", 1, "60000", 1, 5000 },
        { "customer: the old one loses the unpaid, the litres go back", toCustomer("4"), SectionSale, true, 1,
            {}, "4|잔액없음|0|0|0|0|0|0|0||1|김기사|2026-03-02||1|0",
            "잔액없음|판매||0|0|0|0|0|0|김기사|4|0|1", 1, "-10000", 1, 5100 },
        { "customer of a wholesale line, not linked", toCustomer("1"), SectionSale, false, 4, {},
            "1|가나상회|0|0|0|0|0|0|0||2|5톤차|2026-03-03||1|0", "가나상회|판매||0|0|0|0|0|0|5톤차|1|0|2", 2,
            "0", 2, 0 },
        { "a sale into a payment: the balance after it is the balance before the payment",
            [](dao::Database& db, TradeLine& line) { return ChangeToCollectRow(db, line); }, SectionSale,
            true, 1, {}, "1|가나상회|0|0|-10000|0|-10000|0|-1||1|김기사|2026-03-02||5|0",
            "가나상회|수금||0|0|-10000|0|0|0|김기사|1|-1|1", 1, "-10000", 1, 5100 },
        { "a payment with an older discount into a sale",
            [](dao::Database& db, TradeLine& line) { return ChangeToGoodsLine(db, line); }, SectionSale, true,
            3, { { 1, "03-11" } }, "1|가나상회|0|0|0|0|0|0|-1||0||2026-03-11||1|0",
            "가나상회|판매||0|0|0|0|0|0||1|-1|0", 1, "81000", 1, 5000 },
        { "a purchase payment into a purchase",
            [](dao::Database& db, TradeLine& line) { return ChangeToGoodsLine(db, line); }, SectionPurchase,
            true, 6, {}, "3|정유공급|0|0|0|0|0|0|-1||0||2026-03-10||0|0",
            "정유공급|구매||0|0|0|0|0|0||3|-1|0", 3, "800000", 1, 5000 },
        { "unit price on the stored 10.5 litres",
            [](dao::Database& db, TradeLine& line) { return ChangeUnitPrice(db, line); }, SectionSale, true,
            2, { { 6, "1100" } }, "1|가나상회|10.5|1100|11550|500|11050|0|1|등유|0||2026-03-05||1|0",
            "가나상회|판매|등유|10.5|1100|11550|500|0|11050||1|1|0", 1, "61050", 1, 5000 },
    };
    // Each case gets its own ledger file, OIL3201.MDB onwards, so no case sees another's writes.
    int fresh = 0;
    for (const Case& c : cases) {
        freshLedger(QStringLiteral("OIL%1.MDB").arg(3200 + ++fresh));
        // A failure to set up the fresh ledger ends the test here rather than running the change
        // on a stale file.
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        TradeLine line = edited(c.mode, c.code, c.linked, c.edits);
        const LedgerOutcome out = c.change(db(), line);
        // A done change may still carry notices in messages; these cases expect none, and the
        // message is printed to show why one failed.
        EXPECT_TRUE(out.done() && out.messages.isEmpty()) << c.what << ": " << out.message().toStdString();
        EXPECT_EQ(rowOf(c.code), c.row) << c.what;
        EXPECT_EQ(shown(line), c.cells) << c.what;
        EXPECT_EQ(balanceOf(c.customer), c.balance) << c.what;
        EXPECT_EQ(stockOf(c.oil), c.stock) << c.what;
        // Every change must close its own transaction, whether it committed or not.
        EXPECT_FALSE(ActiveDB->inTransaction()) << c.what;
    }
}

// Unlike the first test, all cases share one ledger. That is sound only because each case must
// leave every table as it found it, which the check against the before snapshot proves case by
// case.
TEST_F(LedgerLineChangesTest, RefusedOrFailedChangesLeaveEverythingAsItWas)
{
    const Change charge = [](dao::Database& db, TradeLine& line) { return ChangeCharge(db, line); };
    const Change toPayment = [](dao::Database& db, TradeLine& line) { return ChangeToCollectRow(db, line); };
    const Change toGoods = [](dao::Database& db, TradeLine& line) { return ChangeToGoodsLine(db, line); };
    const Change price = [](dao::Database& db, TradeLine& line) { return ChangeUnitPrice(db, line); };
    struct Case
    {
        const char* what;
        Change change;
        int mode;
        int code;
        Edits edits;
        LedgerStatus status;
        // Compared with the outcome's messages joined by '|', so an empty message means an empty
        // messages list.
        QString message; // empty: a refusal without a message
        // When set, the table event on which a trigger aborts every update for the length of the
        // case.
        const char* trigger = nullptr;
    };
    const LedgerStatus refused = LedgerStatus::Refused;
    const LedgerStatus failed = LedgerStatus::Failed;
    // "a gross beyond 32 bits": row 1 holds 100 litres, and 100 × 30000000 = 3000000000 lies
    // beyond 2147483647. The quoted oil code must be refused as no number, not matched as text.
    // Code 50 has no row, so that change fails with its own message.
    const Case cases[] = {
        { "an oil that is not there", toOil("77"), SectionSale, 1, { { 4, "없는석유" }, { 13, "77" } },
            refused, {} },
        { "an oil code that is no number", toOil("1' OR '1'='1"), SectionSale, 1, {}, refused, {} },
        { "a staff member deleted meanwhile", charge, SectionSale, 1, { { 11, "누구" }, { 14, "9" } },
            refused, {} },
        { "a customer that is not there", toCustomer("98"), SectionSale, 1, {}, refused, {} },
        { "the customer of a payment, sale", toCustomer("2"), SectionSale, 3, {}, refused,
            MsgPaymentCustomer(SectionSale) },
        { "the customer of a payment, purchase", toCustomer("1"), SectionPurchase, 6, {}, refused,
            MsgPaymentCustomer(SectionPurchase) },
        { "a goods line into a goods line", toGoods, SectionSale, 1, {}, failed, MsgChangeToGoods },
        { "a payment into a payment", toPayment, SectionSale, 3, {}, failed, MsgChangeToCollect },
        { "a payment dated with no date", toGoods, SectionSale, 3, { { 1, "02-30" } }, refused, MsgBadDate },
        { "a price that is no number", price, SectionSale, 1, { { 6, "x" } }, refused, MsgNotANumber },
        { "a gross beyond 32 bits", price, SectionSale, 1, { { 6, "30000000" } }, refused, MsgAmountRange },
        { "a row deleted meanwhile", toOil("2"), SectionSale, 50, {}, failed, MsgChangeOil },
        { "oil: the balance write stopped", toOil("2"), SectionSale, 1, {}, failed, MsgBalanceWrite,
            "BEFORE UPDATE ON Customer" },
        { "oil: the stock write stopped", toOil("2"), SectionSale, 1, {}, failed, MsgStockWrite,
            "BEFORE UPDATE ON Oil" },
        { "oil: the row write stopped", toOil("2"), SectionSale, 1, {}, failed, MsgChangeOil,
            "BEFORE UPDATE ON Trade" },
        { "staff: the row write stopped", charge, SectionSale, 1, { { 14, "2" } }, failed, MsgChangeCharge,
            "BEFORE UPDATE ON Trade" },
        { "customer: the balance write stopped", toCustomer("2"), SectionSale, 1, {}, failed, MsgBalanceWrite,
            "BEFORE UPDATE ON Customer" },
        { "customer: the stock write stopped", toCustomer("2"), SectionSale, 1, {}, failed, MsgStockWrite,
            "BEFORE UPDATE ON Oil" },
        { "customer: the row write stopped", toCustomer("2"), SectionSale, 1, {}, failed, MsgChangeCustomer,
            "BEFORE UPDATE ON Trade" },
        { "into a payment: the stock write stopped", toPayment, SectionSale, 1, {}, failed, MsgStockWrite,
            "BEFORE UPDATE ON Oil" },
        { "into a payment: the row write stopped", toPayment, SectionSale, 1, {}, failed, MsgChangeToCollect,
            "BEFORE UPDATE ON Trade" },
        { "into a goods line: the balance write stopped", toGoods, SectionPurchase, 6, {}, failed,
            MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "into a goods line: the row write stopped", toGoods, SectionSale, 3, {}, failed, MsgChangeToGoods,
            "BEFORE UPDATE ON Trade" },
        { "unit price: the balance write stopped", price, SectionSale, 1, { { 6, "1100" } }, failed,
            MsgBalanceWrite, "BEFORE UPDATE ON Customer" },
        { "unit price: the row write stopped", price, SectionSale, 1, { { 6, "1100" } }, failed,
            MsgChangeUnitPrice, "BEFORE UPDATE ON Trade" },
    };
    for (const Case& c : cases) {
        // The trigger is made before the snapshot, so the snapshot and the check after the change
        // see the same trigger.
        if (c.trigger)
            exec({ QStringLiteral("CREATE TRIGGER stop %1 BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                       .arg(QString::fromLatin1(c.trigger)) });
        const QStringList before = everything();
        TradeLine line = edited(c.mode, c.code, true, c.edits);
        // The expected line is the same row read back with no edits, that is, as the ledger holds
        // it. Code 50 has no row, and then the line as built is the expectation.
        const TradeLine stored = c.code == 50 ? line : edited(c.mode, c.code, true, {});
        const LedgerOutcome out = c.change(db(), line);
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_EQ(out.messages.join(u'|').toStdString(), c.message.toStdString()) << c.what;
        EXPECT_TRUE(everything() == before) << c.what;
        // Refused or failed changes must undo the typed edits in the line too, not only leave the
        // tables alone.
        EXPECT_TRUE(line.cells == stored.cells) << c.what << ": the line is not handed back as stored";
        // Dropped after the checks so the next case starts with no trigger.
        if (c.trigger) exec({ QStringLiteral("DROP TRIGGER stop") });
    }
    // No case, however it ended, may leave a transaction open.
    EXPECT_FALSE(ActiveDB->inTransaction());
}

// Turning payment row 3 back into a sale gives 20000 + 1000 back to customer 1. From 2147483000
// that would reach 2147504000, past the 32-bit limit 2147483647, so the change is refused and
// nothing is written.
TEST_F(LedgerLineChangesTest, ABalanceBeyond32BitsRefusesTheChange)
{
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 2147483000 WHERE Code = 1") });
    const QStringList before = everything();
    TradeLine line = edited(SectionSale, 3, true, {}); // gives back 21000
    const LedgerOutcome out = ChangeToGoodsLine(db(), line);
    EXPECT_EQ(out.status, LedgerStatus::Refused);
    EXPECT_EQ(out.message().toStdString(), MsgBalanceRange.toStdString());
    EXPECT_TRUE(everything() == before);
}

// A missing counterpart or oil does not stop the change: it is done, and the write that had
// nothing to act on is reported as a notice in messages.
TEST_F(LedgerLineChangesTest, ACounterpartOrOilThatIsGoneIsANotice)
{
    TradeLine gone = edited(SectionSale, 9, true, {});
    LedgerOutcome out = ChangeOil(db(), gone, QStringLiteral("2"));
    EXPECT_TRUE(out.done());
    EXPECT_EQ(out.messages.join(u'|').toStdString(), MsgBalanceWrite.toStdString());
    // Row 9's litres still reach the oil's stock even though its counterpart is gone: 5000 becomes
    // 5005.
    EXPECT_EQ(stockOf(1), 5005);

    TradeLine noOil = edited(SectionSale, 10, true, {});
    out = ChangeToCollectRow(db(), noOil);
    EXPECT_TRUE(out.done());
    EXPECT_EQ(out.messages.join(u'|').toStdString(), MsgStockWrite.toStdString());
    EXPECT_EQ(balanceOf(4), "-3000");
    // Row 10 has no oil, so only the stock notice appears. The balance is still written, and the
    // line's amount cell shows the −3000 the row now holds.
    EXPECT_EQ(noOil.cell(TradeLine::CellAmount).toStdString(), "-3000");
}

// Every change is given a line with no row behind it; each must report done, with no message and
// no write to any table.
TEST_F(LedgerLineChangesTest, ALineWithoutARowIsLeftAlone)
{
    const QStringList before = everything();
    for (const Change& change : std::vector<Change> { toOil("1"), toCustomer("1"),
             [](dao::Database&db, TradeLine&line) { return ChangeCharge(db, line); },
             [](dao::Database&db, TradeLine&line) { return ChangeToCollectRow(db, line); },
             [](dao::Database&db, TradeLine&line) { return ChangeToGoodsLine(db, line); },
             [](dao::Database&db, TradeLine&line) { return ChangeUnitPrice(db, line); } }) {
        // lineFor with only a mode leaves the line without a row code; the staff cell is filled so
        // the line is not empty apart from that.
        TradeLine line = lineFor(SectionSale);
        line.cell(TradeLine::CellCCode) = QStringLiteral("1");
        const LedgerOutcome out = change(db(), line);
        EXPECT_TRUE(out.done() && out.messages.isEmpty());
    }
    EXPECT_TRUE(everything() == before);
}

} // namespace

} // namespace ledger_line_changes_test
