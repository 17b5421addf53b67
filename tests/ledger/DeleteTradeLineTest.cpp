// Deleting a ledger line: the counterpart's balance and the oil's stock given back from the stored
// row in whole litres, linked or not, the notices when the counterpart or oil is gone, and a
// refused or failed deletion that leaves every table and the line as they were.
#include "ledger/LedgerBook.h"

#include "ledger/LedgerFixture.h"

namespace delete_trade_line_test {

namespace {

// Each test runs against the fixture's ledger through ActiveDB. The cases in one test share a
// database, so balances and stocks carry over from one case to the next.
class DeleteTradeLineTest : public LedgerFixture
{
protected:
    dao::Database& db() { return *ActiveDB; }
    // The line as the window shows it for a stored row.
    TradeLine listed(int tradeMode, int code, bool stockLinked = true)
    {
        // Builds the window's line for the mode and link setting, then fills it from the stored
        // row. The row must exist, since the optional is dereferenced without a check.
        TradeLine line = lineFor(tradeMode, {}, stockLinked);
        FillLineFromRow(*ReadTradeRow(db(), QString::number(code)), line);
        return line;
    }
    bool rowExists(int code) { return ReadTradeRow(db(), QString::number(code)).has_value(); }
};

TEST_F(DeleteTradeLineTest, GivesBackTheStoredUnpaidAndWholeLitres)
{
    // One deletion. The notice is what the outcome's messages must join to, empty when there are
    // none. The balance is kept as text, so an empty stored balance can be told apart from zero.
    struct Case {
        const char* what;
        int mode;
        bool linked;
        int code;
        QString notice;
        int customer;
        const char* balance;
        int oil;
        double stock;
    };
    const Case cases[] = {
        { "a sale: unpaid off, litres back", SectionSale, true, 1, {}, 1, "-10000", 1, 5100 },
        { "10.5 litres go back as the 10 they took", SectionSale, false, 2, {}, 1, "-20000", 1, 5110 },
        { "a payment with an older discount gives back Collect + DC", SectionSale, true, 3, {}, 1, "1000", 1, 5110 },
        { "11.5 litres of a wholesale line go back as 12", SectionSale, true, 4, {}, 2, "0", 2, 32 },
        { "a purchase: its litres leave the stock", SectionPurchase, true, 5, {}, 3, "-300000", 1, 3110 },
        { "a purchase payment", SectionPurchase, true, 6, {}, 3, "0", 1, 3110 },
        { "counterpart gone: a notice, the rest done", SectionSale, true, 9, MsgBalanceWrite, 1, "1000", 1, 3115 },
        { "oil gone: a notice, an empty balance counts as 0", SectionSale, true, 10, MsgStockWrite, 4, "-3000", 1, 3115 },
        { "no amounts, no oil", SectionSale, true, 11, {}, 4, "-3000", 1, 3115 },
    };
    // The cases run in order on the same tables, so the expected stock is a running total. For
    // example, oil 1 goes from 5100 after code 1 to 5110 after code 2, because that row gives back
    // 10 whole litres.
    for (const Case& c : cases) {
        TradeLine line = listed(c.mode, c.code, c.linked);
        const LedgerOutcome out = DeleteTradeLine(db(), line);
        EXPECT_TRUE(out.done()) << c.what;
        EXPECT_EQ(out.messages.join(u'|').toStdString(), c.notice.toStdString()) << c.what;
        EXPECT_FALSE(rowExists(c.code)) << c.what;
        // After a deletion the line in the window no longer points at any stored row.
        EXPECT_FALSE(line.hasRow()) << c.what;
        EXPECT_EQ(balanceOf(c.customer), c.balance) << c.what;
        EXPECT_EQ(stockOf(c.oil), c.stock) << c.what;
    }
}

TEST_F(DeleteTradeLineTest, EnteringAndDeletingAFractionalLineLeavesTheStock)
{
    // The new row takes the next free code from the database. The update and the read below assume
    // that code is 12.
    TradeLine line = lineFor(SectionSale, QString::number(*NextTradeCode(db())));
    line.cell(TradeLine::CellDate) = QStringLiteral("03-20");
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    ASSERT_TRUE(InsertTradeRow(db(), line, {}).done());
    // The litres a quantity write takes: 10.5 stored, 10 whole litres out of the stock.
    exec({ QStringLiteral("UPDATE Trade SET OCode = 1, Quantity = 10.5 WHERE Code = 12") });
    // WholeLitres(10.5) is 10, so the stock falls from 5000 to 4990, matching what a quantity
    // write takes out.
    ASSERT_TRUE(ApplyStockDelta(db(), SectionSale, true, QStringLiteral("1"), WholeLitres(10.5), 0).done());
    ASSERT_EQ(stockOf(1), 4990);
    // The line as the window shows it after that write.
    FillLineFromRow(*ReadTradeRow(db(), QStringLiteral("12")), line);
    ASSERT_TRUE(DeleteTradeLine(db(), line).done());
    // The deletion gives back the stored 10.5 litres as the same 10 whole litres, so the stock
    // returns to exactly 5000.
    EXPECT_EQ(stockOf(1), 5000);
}

TEST_F(DeleteTradeLineTest, RefusedOrFailedDeletionChangesNothing)
{
    struct Case {
        const char* what;
        const char* code;
        const char* trigger; // a write the database stops
        QString message;
    };
    const Case cases[] = {
        { "deleted meanwhile", "50", nullptr, MsgDeleteFailed },
        { "not a number", "1' OR '1'='1", nullptr, MsgDeleteFailed },
        { "an opening balance is not a line", "7", nullptr, MsgDeleteFailed },
        { "an opening stock is not a line", "8", nullptr, MsgDeleteFailed },
        { "the balance write stopped", "1", "BEFORE UPDATE ON Customer", MsgBalanceWrite },
        { "the stock write stopped", "1", "BEFORE UPDATE ON Oil", MsgStockWrite },
        { "the row's deletion stopped", "1", "BEFORE DELETE ON Trade", MsgDeleteFailed },
    };
    for (const Case& c : cases) {
        // The trigger aborts the named write, so the deletion fails partway through its steps.
        if (c.trigger)
            exec({ QStringLiteral("CREATE TRIGGER stop %1 BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                       .arg(QString::fromLatin1(c.trigger)) });
        // A snapshot of all tables, taken before the attempt, to prove it leaves every table as it
        // was.
        const QStringList before = everything();
        TradeLine line = lineFor(SectionSale, QString::fromUtf8(c.code));
        // An unpaid figure that only the window shows. The expected results come from the stored
        // row, not from this cell.
        line.cell(TradeLine::CellUnpaid) = QStringLiteral("70000");
        const TradeLine shown = line;
        const LedgerOutcome out = DeleteTradeLine(db(), line);
        EXPECT_EQ(out.status, LedgerStatus::Failed) << c.what;
        EXPECT_EQ(out.messages.join(u'|').toStdString(), c.message.toStdString()) << c.what;
        EXPECT_TRUE(everything() == before) << c.what;
        // A refused or failed deletion leaves every cell of the line as it was shown.
        EXPECT_TRUE(line.cells == shown.cells) << c.what;
        // The trigger is always named stop, so it has to be dropped before the next case can
        // create it again.
        if (c.trigger) exec({ QStringLiteral("DROP TRIGGER stop") });
    }
    // Even after failures, no transaction is left open.
    EXPECT_FALSE(ActiveDB->inTransaction());
}

TEST_F(DeleteTradeLineTest, ABalanceBeyond32BitsRefusesTheDeletion)
{
    // Row 3 gives back 21000, and 2147483000 + 21000 = 2147504000, which is past 2147483647, the
    // largest 32-bit value.
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 2147483000 WHERE Code = 1") });
    const QStringList before = everything();
    TradeLine line = listed(SectionSale, 3); // gives back 21000
    const LedgerOutcome out = DeleteTradeLine(db(), line);
    EXPECT_EQ(out.status, LedgerStatus::Refused);
    EXPECT_EQ(out.message().toStdString(), MsgBalanceRange.toStdString());
    EXPECT_TRUE(everything() == before);
    // Because the deletion is refused, the line still keeps its stored row.
    EXPECT_TRUE(line.hasRow());
}

TEST_F(DeleteTradeLineTest, ALineWithoutARowIsLeftAlone)
{
    const QStringList before = everything();
    // A line that was never stored. Deleting it counts as done, with no messages and no writes,
    // even though its customer cell has text.
    TradeLine line = lineFor(SectionSale);
    line.cell(TradeLine::CellCustomer) = QStringLiteral("가나상회");
    const LedgerOutcome out = DeleteTradeLine(db(), line);
    EXPECT_TRUE(out.done());
    EXPECT_TRUE(out.messages.isEmpty());
    EXPECT_TRUE(everything() == before);
}

} // namespace

} // namespace delete_trade_line_test
