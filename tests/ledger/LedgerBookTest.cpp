// The ledger's bookkeeping primitives on a real year file: codes for new lines, the new line's row,
// the balance and stock deltas with their refusals and notices, the stock check, and what a step
// that fails inside an operation's transaction leaves behind.
#include "ledger/LedgerBook.h"

#include "ledger/LedgerFixture.h"
#include "platform/text/Format.h"
#include "stock/OilStore.h"

#include <random>

namespace ledger_book_test {

namespace {

// Fixture for every test below; the expected figures show each test starts from the same fixture
// data, e.g. oil 1's stock is 5000 again in each test.
class LedgerBookTest : public LedgerFixture
{
protected:
    dao::Database& db() { return *ActiveDB; }
};

// The expectations show the next code follows TradeCodeMark's LastCode and also any higher code
// already in Trade: after a row with code 2147483647 is written straight into Trade, no next code
// is offered.
TEST_F(LedgerBookTest, NextTradeCodeStartsAtZeroAndFollowsTheHighestCode)
{
    EXPECT_EQ(NextTradeCode(db()), 12);
    // Removing every row leaves the next code at 12, so the code comes from the mark, not from a
    // count of rows.
    exec({ QStringLiteral("DELETE FROM Trade") });
    EXPECT_EQ(NextTradeCode(db()), 12) << "deleted lines' codes stay used";
    // A file whose ledger never had a row.
    exec({ QStringLiteral("UPDATE TradeCodeMark SET LastCode = NULL") });
    ASSERT_EQ(NextTradeCode(db()), 0);
    // The date and customer code are set because an insert without a valid date is refused, as the
    // refusal cases below show.
    TradeLine line = lineFor(SectionSale, QStringLiteral("0"));
    line.cell(TradeLine::CellDate) = QStringLiteral("03-15");
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    ASSERT_TRUE(InsertTradeRow(db(), line, {}).done());
    EXPECT_EQ(NextTradeCode(db()), 1);
    // Written by SQL, so the mark is not moved; 2147483647 + 1 would not fit in a qint32, so the
    // optional comes back empty.
    exec({ QStringLiteral("INSERT INTO Trade (Code) VALUES (2147483647)") });
    EXPECT_FALSE(NextTradeCode(db())) << "the next code would not fit in 32 bits";
}

TEST_F(LedgerBookTest, InsertTradeRowWritesTheNewGoodsLineWithTheCustomerCopies)
{
    CustomerInfo info = CustomerInfoOf(db(), QStringLiteral("1"), SectionSale, CuGeneral);
    TradeLine sale = lineFor(SectionSale, QStringLiteral("20"));
    sale.CuClass = CuWhole;
    sale.cell(TradeLine::CellDate) = QStringLiteral("02-28");
    sale.cell(TradeLine::CellCustomer) = info.C_Name;
    sale.cell(TradeLine::CellCuCode) = QStringLiteral(" 1 ");
    // The customer code cell " 1 " has blanks around it; the expected row shows CuCode stored as
    // 1.
    ASSERT_TRUE(InsertTradeRow(db(), sale, info).done());

    TradeLine purchase = lineFor(SectionPurchase, QStringLiteral("21"));
    purchase.cell(TradeLine::CellDate) = QStringLiteral("12-31");
    purchase.cell(TradeLine::CellCustomer) = QStringLiteral("정유공급");
    purchase.cell(TradeLine::CellCuCode) = QStringLiteral("3");
    ASSERT_TRUE(InsertTradeRow(db(), purchase, CustomerInfoOf(db(), QStringLiteral("3"), SectionPurchase, 1)).done());

    // The MM-DD dates "02-28" and "12-31" are stored with the file's year 2026. Tax, OCode,
    // Quantity, SaleAll and Reserve start at 0 on a new row.
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Code, Section, CuSection, CuCode, CuComp, CuName, Post, CuAddr1, Tel_Home, "
                                      "MapFile, DealDate, Tax, OCode, Quantity, SaleAll, Reserve FROM Trade "
                                      "WHERE Code >= 20")),
        "20|1|2|1|가나상회|김가나|100-101|서울 중구 1|02-123-4567|map1.jpg|2026-02-28|0|0|0|0|0\n"
        // a customer without copies gets empty texts, not Null
        "21|0|1|3|정유공급||||||2026-12-31|0|0|0|0|0");
}

// Two clerks on two PCs numbering a line at once take the same code; the second line is not lost but
// takes the next free code, and its line says which.
TEST_F(LedgerBookTest, ACodeTakenMeanwhileGivesTheLineTheNextFreeOne)
{
    const std::optional<qint32> code = NextTradeCode(db());
    ASSERT_TRUE(code);
    TradeLine first = lineFor(SectionSale, QString::number(*code));
    TradeLine second = lineFor(SectionSale, QString::number(*code));
    // Both lines carry the same code, date and customer, so the second insert meets a code the
    // first already took.
    for (TradeLine* line : { &first, &second }) {
        line->cell(TradeLine::CellDate) = QStringLiteral("03-15");
        line->cell(TradeLine::CellCuCode) = QStringLiteral("1");
    }
    ASSERT_TRUE(InsertTradeRow(db(), first, {}).done());
    ASSERT_TRUE(InsertTradeRow(db(), second, {}).done());
    EXPECT_EQ(first.cell(TradeLine::CellCode), QString::number(*code));
    // InsertTradeRow writes the code it finally used back into the line's code cell, so the caller
    // learns the new code from the line.
    EXPECT_EQ(second.cell(TradeLine::CellCode), QString::number(*code + 1));
    EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code IN (%1, %2) AND CuCode = 1")
                           .arg(*code)
                           .arg(*code + 1)),
        "2");
}

TEST_F(LedgerBookTest, InsertTradeRowRefusedOrFailedLeavesTheLineWithoutARow)
{
    struct Case {
        const char* what;
        const char* code;
        const char* date;
        const char* cuCode;
        LedgerStatus status;
        QString message;
    };
    // Text that only looks like a number, and a customer code of letters, are refused as failed
    // inserts. "02-29" is refused because 2026 has no 29 February. A full date and an empty date
    // are both refused as bad dates.
    const Case cases[] = {
        { "code not a number", "1' OR '1'='1", "03-15", "1", LedgerStatus::Refused, MsgInsertFailed },
        { "customer code not a number", "30", "03-15", "abc", LedgerStatus::Refused, MsgInsertFailed },
        { "no such day in the year shown", "30", "02-29", "1", LedgerStatus::Refused, MsgBadDate },
        { "no date", "30", "", "1", LedgerStatus::Refused, MsgBadDate },
        { "not MM-DD", "30", "2026-03-15", "1", LedgerStatus::Refused, MsgBadDate },
    };
    // A snapshot of every table, compared after all cases, proves a refused insert writes nothing
    // anywhere.
    const QStringList before = everything();
    for (const Case& c : cases) {
        TradeLine line = lineFor(SectionSale, QString::fromUtf8(c.code));
        line.cell(TradeLine::CellDate) = QString::fromUtf8(c.date);
        line.cell(TradeLine::CellCuCode) = QString::fromUtf8(c.cuCode);
        const LedgerOutcome out = InsertTradeRow(db(), line, {});
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_EQ(out.message().toStdString(), c.message.toStdString()) << c.what;
        EXPECT_FALSE(line.hasRow()) << c.what;
    }
    EXPECT_TRUE(everything() == before);
}

TEST_F(LedgerBookTest, BalanceDeltaMovesByTheDifferenceOrSaysWhy)
{
    struct Case {
        const char* what;
        const char* code;
        qint64 oldUnpaid;
        qint64 newUnpaid;
        LedgerStatus status;
        QString message;
        int customer;
        const char* balance;
    };
    // Customer 1 starts at 60000: 5000 to 8000 adds 3000, giving 63000, and 8000 to 0 takes 8000,
    // giving 55000. An unknown or non-numeric code still ends Done, only with a notice. For
    // customer 3, 500000 + (-1000000 - 2147483647) is below -2147483648, so the delta is refused
    // and 500000 stays.
    const Case cases[] = {
        { "up", "1", 5000, 8000, LedgerStatus::Done, {}, 1, "63000" },
        { "down, blanks around the code", " 1 ", 8000, 0, LedgerStatus::Done, {}, 1, "55000" },
        { "an empty balance counts as 0", "4", 0, -2000, LedgerStatus::Done, {}, 4, "-2000" },
        { "no change writes nothing", "4", 7, 7, LedgerStatus::Done, {}, 4, "-2000" },
        { "no such customer: a notice", "99", 0, 100, LedgerStatus::Done, MsgBalanceWrite, 1, "55000" },
        { "not a number is no such customer", "1' OR '1'='1", 0, 100, LedgerStatus::Done, MsgBalanceWrite, 1, "55000" },
        { "empty code", "", 0, 100, LedgerStatus::Done, MsgBalanceWrite, 1, "55000" },
        { "beyond 32 bits", "1", 0, 2147483647, LedgerStatus::Refused, MsgBalanceRange, 1, "55000" },
        { "beyond 32 bits below", "3", 2147483647, -1000000, LedgerStatus::Refused, MsgBalanceRange, 3, "500000" },
    };
    for (const Case& c : cases) {
        // The balance moves by newUnpaid minus oldUnpaid, not to newUnpaid. The cases run in
        // order, so each one starts from the balance the one before left.
        const LedgerOutcome out = ApplyBalanceDelta(db(), QString::fromUtf8(c.code), c.oldUnpaid, c.newUnpaid);
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_EQ(out.message().toStdString(), c.message.toStdString()) << c.what;
        EXPECT_EQ(balanceOf(c.customer), c.balance) << c.what;
    }
    // The 32-bit edge itself is a balance like any other.
    ASSERT_TRUE(ApplyBalanceDelta(db(), QStringLiteral("1"), 55000, 2147483647).done());
    EXPECT_EQ(NonPay(QStringLiteral("1")), 2147483647);
}

TEST_F(LedgerBookTest, StockDeltaMovesWholeLitresByModeOrSetsZeroWhenNotLinked)
{
    struct Case {
        const char* what;
        int mode;
        bool linked;
        const char* code;
        qint64 newLitres;
        qint64 oldLitres;
        QString message;
        int oil;
        double stock;
    };
    // Oil 1 starts at 5000: a sale from 10 to 12 litres takes 2, giving 4998; a purchase of 100
    // gives 5098; a sale cut from 98 to 0 gives 98 back, giving 5196. An unlinked line sets the
    // stock to 0. Codes "", "0" and "-1" change nothing, even when not linked, so the oil code is
    // checked before the link.
    const Case cases[] = {
        { "a sale takes", SectionSale, true, "1", 12, 10, {}, 1, 4998 },
        { "a purchase adds", SectionPurchase, true, "1", 100, 0, {}, 1, 5098 },
        { "a sale reversed gives back", SectionSale, true, "1", 0, 98, {}, 1, 5196 },
        { "not linked: zero whatever the litres", SectionSale, false, "2", 5, 5, {}, 2, 0 },
        { "an empty stock counts as 0", SectionPurchase, true, "3", 7, 0, {}, 3, 7 },
        { "no oil on the line: nothing", SectionSale, true, "", 5, 0, {}, 1, 5196 },
        { "oil code 0: nothing", SectionSale, true, "0", 5, 0, {}, 1, 5196 },
        { "oil code -1: nothing", SectionSale, false, "-1", 5, 0, {}, 1, 5196 },
        { "no such oil: a notice", SectionSale, true, "77", 5, 0, MsgStockWrite, 1, 5196 },
        { "not a number is no such oil", SectionSale, true, "abc", 5, 0, MsgStockWrite, 1, 5196 },
    };
    for (const Case& c : cases) {
        const LedgerOutcome out
            = ApplyStockDelta(db(), c.mode, c.linked, QString::fromUtf8(c.code), c.newLitres, c.oldLitres);
        // Every case is Done, even an unknown oil; the missing row only adds the MsgStockWrite
        // notice.
        EXPECT_TRUE(out.done()) << c.what;
        EXPECT_EQ(out.message().toStdString(), c.message.toStdString()) << c.what;
        EXPECT_EQ(stockOf(c.oil), c.stock) << c.what;
    }
}

TEST_F(LedgerBookTest, StockKeepsItsFullPrecisionThroughDeltas)
{
    // Oil 4 holds 1234567.89; taking 10 whole litres must keep the .89 rather than round the
    // stock.
    ASSERT_TRUE(ApplyStockDelta(db(), SectionSale, true, QStringLiteral("4"), 10, 0).done());
    EXPECT_DOUBLE_EQ(OilStock(QStringLiteral("4")), 1234557.89);
    ASSERT_TRUE(ApplyStockDelta(db(), SectionSale, true, QStringLiteral("4"), 0, 10).done());
    EXPECT_EQ(OilStock(QStringLiteral("4")), 1234567.89);
}

TEST_F(LedgerBookTest, WholeLitresComeFromTheStoredTwoDecimalQuantity)
{
    const struct {
        double quantity;
        qint64 litres;
    } cases[] = { { 10.5, 10 }, { 11.5, 12 }, { 11.4999, 12 }, { 10.49, 10 }, { -2.5, -2 }, { 0, 0 } };
    for (const auto& c : cases) EXPECT_EQ(WholeLitres(c.quantity), c.litres) << c.quantity;
    // 10.5 -> 11.5 litres moves the stock by 2.
    ASSERT_TRUE(ApplyStockDelta(db(), SectionSale, true, QStringLiteral("1"), WholeLitres(11.5), WholeLitres(10.5)).done());
    EXPECT_EQ(stockOf(1), 4998);
}

// The litres read from a quantity's hundredths are the litres its decimal digits give, for figures of
// two decimals and of more, near a half litre, negative, and past the figures read so.
TEST(WholeLitres, AgreeWithTheDecimalDigitsForEveryFigure)
{
    // The reference rounds to two decimals and then to a whole number, both half to even, as the
    // decimal digits read.
    const auto byDigits = [](double q) { return text::roundHalfEven(text::roundHalfEven(q, 2)); };
    // Halves, values near a half whose double is slightly off, large figures around ten million,
    // and tiny values on both sides of zero.
    const double edges[] = { 0.5, 1.5, 2.5, -0.5, -1.5, 0.495, 0.505, 1.005, 2.675, 0.4999999, 0.50000001,
        1234567.5, 1234568.5, 9999999.5, 10000000.5, 10000001.5, 123456789.125, -9999999.49, 1e-9, -1e-9,
        0.004999, 0.015, 5667.7, 19857.59 };
    for (const double q : edges) EXPECT_EQ(WholeLitres(q), byDigits(q)) << q;
    // A fixed seed makes any failing figure repeat on each run.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 40000; ++i) {
        const int decimals = int(random() % 5);
        // Units fall in [-1000000000, 1000000000), and dividing by ten up to four times gives
        // figures with 0 to 4 decimals.
        const qint64 units = qint64(random() % 2000000000) - 1000000000;
        double q = double(units);
        for (int d = 0; d < decimals; ++d) q /= 10;
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(WholeLitres(q), byDigits(q)) << q;
    }
}

TEST_F(LedgerBookTest, CheckStockAnswersByTheLitresTheLineAdds)
{
    // Oil 10 has a stock of exactly 0 and oil 11 a negative stock, for the cases below.
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Stock) VALUES (10, 'zero', 0), (11, 'minus', -5)") });
    struct Case {
        const char* what;
        const char* code;
        qint64 quantity;
        qint64 own;
        StockCheck answer;
    };
    // Only the litres beyond the line's own count are compared with the stock: oil 2 holds 20, so
    // 90 - 80 = 10 is enough and 110 - 80 = 30 is short. StockEmpty appears only for a stock of 0
    // with quantity 0; oil 11 at -5 with quantity 0 answers StockEnough. An empty stock with 500
    // litres is not reported short.
    const Case cases[] = {
        { "stock 0, quantity 0", "10", 0, 0, StockEmpty },
        { "stock 0, quantity 5", "10", 5, 0, StockShort },
        { "an empty stock", "3", 500, 0, StockEnough },
        { "no such oil", "77", 1, 0, StockNoOil },
        { "not a number", "1' OR '1'='1", 1, 0, StockNoOil },
        { "empty code", "", 0, 0, StockNoOil },
        { "enough", "2", 20, 0, StockEnough },
        { "short", "2", 21, 0, StockShort },
        // 80 litres on the line, 20 in stock: 90 needs 10 more, 110 needs 30
        { "the line's own litres count", "2", 90, 80, StockEnough },
        { "only the extra litres are compared", "2", 110, 80, StockShort },
        { "a change that adds none is never short", "11", 50, 80, StockEnough },
        { "a negative stock takes an oil", "11", 0, 0, StockEnough },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckStock(db(), QString::fromUtf8(c.code), c.quantity, c.own), c.answer) << c.what;
}

// A step that fails inside an operation's transaction: everything the operation wrote goes back.
TEST_F(LedgerBookTest, AFailedDeltaInsideATransactionRollsTheOperationBack)
{
    // The trigger makes every update of Oil abort, so the stock delta fails on writing while the
    // balance write succeeds.
    exec({ QStringLiteral("CREATE TRIGGER stop_stock BEFORE UPDATE ON Oil BEGIN SELECT RAISE(ABORT, 'stopped'); END") });
    const QStringList before = everything();
    {
        dao::Transaction tx(db());
        ASSERT_TRUE(tx.isActive());
        LedgerOutcome out;
        ASSERT_TRUE(out.absorb(ApplyBalanceDelta(db(), QStringLiteral("1"), 0, 5000)));
        // absorb returns false for the failing step and turns the combined outcome to Failed. This
        // differs from an unknown oil, which stays Done with a notice.
        EXPECT_FALSE(out.absorb(ApplyStockDelta(db(), SectionSale, true, QStringLiteral("1"), 5, 0)));
        EXPECT_EQ(out.status, LedgerStatus::Failed);
        EXPECT_EQ(out.messages.join(u'|').toStdString(), MsgStockWrite.toStdString());
    }
    EXPECT_TRUE(everything() == before);
}

} // namespace

} // namespace ledger_book_test
