// The worked figures of the bookkeeping rules for new lines, deltas, the stock check, the look-ups
// and the deletion, as one table: each row acts on a fresh small ledger and reads one figure back.
#include "ledger/LedgerBook.h"

#include "ledger/LedgerFixture.h"
#include "stock/OilStore.h"

#include <functional>

namespace ledger_numbers_test {

namespace {

class LedgerNumbersTest : public LedgerFixture
{
};

// Each row's lambda acts on the fresh ledger it is given and returns one figure as text. Several
// figures are joined into one string when a row checks more than one.
TEST_F(LedgerNumbersTest, TheWorkedFigures)
{
    using Db = dao::Database;
    const auto number = [](auto v) { return QString::number(v); };
    struct Row {
        const char* what;
        std::function<QString(Db&)> figure;
        const char* expected;
    };
    const Row table[] = {
        { "codes 0 then 1 in a ledger that never had a row",
            [&](Db& db) {
                // With every trade row gone and the code mark cleared, the first code handed out
                // is 0. After row 0 is inserted, the next is 1.
                db.execute(QStringLiteral("DELETE FROM Trade"));
                db.execute(QStringLiteral("UPDATE TradeCodeMark SET LastCode = NULL"));
                const qint32 first = *NextTradeCode(db);
                TradeLine line = lineFor(SectionSale, number(first));
                line.cell(TradeLine::CellDate) = QStringLiteral("01-02");
                line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
                InsertTradeRow(db, line, {});
                return number(first) + u' ' + number(*NextTradeCode(db));
            },
            "0 1" },
        { "10.5 -> 11.5 litres moves the stock by 2",
            [&](Db& db) {
                // 11.5 and 10.5 litres count as 12 and 10 whole litres. A sale moves oil 1's stock
                // by the difference of 2, from 5000 to 4998.
                ApplyStockDelta(db, SectionSale, true, QStringLiteral("1"), WholeLitres(11.5), WholeLitres(10.5));
                return number(OilStock(db, QStringLiteral("1")));
            },
            "4998" },
        { "1234567.89 exact after a delta",
            [&](Db& db) {
                // A purchase of 100 and its reversal must bring the stock back to exactly
                // 1234567.89 by ==. On any drift, ten decimals are printed so the difference
                // shows.
                ApplyStockDelta(db, SectionPurchase, true, QStringLiteral("4"), 100, 0);
                ApplyStockDelta(db, SectionPurchase, true, QStringLiteral("4"), 0, 100);
                const double stock = OilStock(db, QStringLiteral("4"));
                return stock == 1234567.89 ? QStringLiteral("1234567.89") : QString::number(stock, 'f', 10);
            },
            "1234567.89" },
        { "not linked: an amount change's stock is 0",
            [&](Db& db) {
                // With stock not linked, an amount change writes the oil's stock as 0 instead of
                // moving it.
                ApplyStockDelta(db, SectionSale, false, QStringLiteral("1"), 7, 8);
                return number(OilStock(db, QStringLiteral("1")));
            },
            "0" },
        { "CheckStock: stock 0 and 0, stock 0 and 5, an empty stock, no such oil",
            [&](Db& db) {
                db.execute(QStringLiteral("UPDATE Oil SET Stock = 0 WHERE Code = 2"));
                // The four results must be 3, 1, 2 and 0 in call order: oil 2 at stock 0 asked for
                // 0, then for 5, oil 3 with an empty stock, and oil 77 that does not exist.
                return number(CheckStock(db, QStringLiteral("2"), 0)) + number(CheckStock(db, QStringLiteral("2"), 5))
                    + number(CheckStock(db, QStringLiteral("3"), 5)) + number(CheckStock(db, QStringLiteral("77"), 5));
            },
            "3120" },
        { "CheckStock: 80 -> 90 litres with 20 left is not refused",
            [&](Db& db) { return number(CheckStock(db, QStringLiteral("2"), 90, 80)); }, "2" },
        { "InitKum and NonPay of missing records",
            [&](Db& db) { return number(InitKum(db, QStringLiteral("4"))) + u' ' + number(NonPay(db, QStringLiteral("98"))); },
            "0 0" },
        { "a balance of 1234567 in the panel",
            [&](Db& db) {
                db.execute(QStringLiteral("UPDATE Customer SET TotNoPay = 1234567 WHERE Code = 1"));
                // The same thousands separators and trailing space as the look-up test's panel
                // text.
                return CustomerInfoOf(db, QStringLiteral("1"), SectionSale, CuGeneral).BalanceText;
            },
            "1,234,567 " },
        { "a balance delta that leaves the unpaid as it was writes nothing",
            [&](Db& db) {
                db.execute(QStringLiteral("DELETE FROM Customer WHERE Code = 1"));
                // Customer 1 is deleted first, yet a delta from 5000 to 5000 must not even try the
                // write, so no notice about the missing customer appears. The trailing '.' makes
                // an empty message visible as ".".
                return ApplyBalanceDelta(db, QStringLiteral("1"), 5000, 5000).message() + u'.';
            },
            "." },
        { "deleting 100 L unpaid 70000 of a sale: balance, stock",
            [&](Db& db) {
                TradeLine line = lineFor(SectionSale, QStringLiteral("1"));
                DeleteTradeLine(db, line);
                // Row 1 holds 100 litres with 70000 unpaid: 60000 − 70000 = −10000 for customer 1,
                // and 5000 + 100 = 5100 for oil 1.
                return number(NonPay(db, QStringLiteral("1"))) + u' ' + number(OilStock(db, QStringLiteral("1")));
            },
            "-10000 5100" },
        { "deleting a payment of 20000 with an old discount of 1000",
            [&](Db& db) {
                TradeLine line = lineFor(SectionSale, QStringLiteral("3"));
                DeleteTradeLine(db, line);
                // Deleting the payment gives back both the payment and its discount: 60000 + 20000
                // + 1000 = 81000.
                return number(NonPay(db, QStringLiteral("1")));
            },
            "81000" },
        { "deleting a line with unpaid 0 still gives back its litres, not linked",
            [&](Db& db) {
                // Collect is set to SaleAll so row 4 has nothing unpaid, and customer 2 is set to
                // 0. The balance must stay 0 while the litres are still handled.
                db.execute(QStringLiteral("UPDATE Trade SET Collect = SaleAll WHERE Code = 4"));
                db.execute(QStringLiteral("UPDATE Customer SET TotNoPay = 0 WHERE Code = 2"));
                TradeLine line = lineFor(SectionSale, QStringLiteral("4"), false);
                DeleteTradeLine(db, line);
                return number(NonPay(db, QStringLiteral("2"))) + u' ' + number(OilStock(db, QStringLiteral("2")));
            },
            "0 32" },
    };
    int fresh = 0;
    for (const Row& row : table) {
        // Files OIL3001.MDB onwards, so each row starts from the fixture's data and none collides
        // with the other tests' file names.
        freshLedger(QStringLiteral("OIL%1.MDB").arg(3000 + ++fresh));
        ASSERT_FALSE(HasFatalFailure()) << row.what;
        EXPECT_EQ(row.figure(*ActiveDB).toStdString(), row.expected) << row.what;
    }
}

} // namespace

} // namespace ledger_numbers_test
