// The worked figures of the cell writes and line changes as one table: each row acts on a fresh
// small ledger with one line of its own figures (row 20 of customer 1) and reads figures back.
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"

#include "ledger/LedgerFixture.h"
#include "stock/OilStore.h"

#include <functional>

namespace ledger_write_numbers_test {

namespace {

// Each row of the table below runs on its own fresh ledger. The helpers here always read from
// whichever year connection is active at the time.
class LedgerWriteNumbersTest : public LedgerFixture
{
protected:
    // Every helper and write in this test goes through the active connection. The loop at the end
    // calls freshLedger before each row uses it.
    dao::Database& db() { return *ActiveDB; }
    // Row 20: a goods line of customer 1 in that mode on oil 1, customer 1's balance set to `balance`;
    // the line as the window shows it.
    TradeLine goods(int mode, double quantity, double price, qint64 dc, qint64 collect, qint64 balance = 0)
    {
        // Adding 0.5 before truncation rounds a positive gross half up. For example, 12.5 L at
        // 1000 gives 12500, and 1 L at 1000.5 gives 1001.
        const qint64 gross = qint64(quantity * price + 0.5);
        // One exec inserts row 20, with SaleAll set to gross minus discount, and also sets
        // customer 1's TotNoPay. Each row therefore starts from a balance it chose itself.
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, "
                              "Quantity, Cost, "
                              "SaleUnit, DC, SaleAll, Collect, DealDate) VALUES (20, %1, 0, 1, '가나상회', "
                              "1, '등유', %2, "
                              "%3, %4, %5, %6, %7, '2026-04-01')")
                   .arg(mode)
                   .arg(quantity)
                   .arg(price)
                   .arg(gross)
                   .arg(dc)
                   .arg(gross - dc)
                   .arg(collect),
            QStringLiteral("UPDATE Customer SET TotNoPay = %1 WHERE Code = 1").arg(balance) });
        // The line starts from what lineFor gives for that mode, then takes row 20's stored
        // figures. This way, each write works on the line as the window would list it.
        TradeLine line = lineFor(mode);
        FillLineFromRow(*ReadTradeRow(db(), QStringLiteral("20")), line);
        return line;
    }
    // Balance and stock are returned as text so they can be joined into the space-separated
    // strings the table compares.
    QString balance() { return QString::number(NonPay(db(), QStringLiteral("1"))); }
    QString stock() { return QString::number(OilStock(db(), QStringLiteral("1"))); }
};

// Each row returns its figures joined by single spaces, and that string is compared with the row's
// expected text.
TEST_F(LedgerWriteNumbersTest, TheWorkedFigures)
{
    using Cell = TradeLine::Cell;
    // The line is taken by value, so the caller's line stays as it was. The listed cells are
    // overwritten with typed text, as the user's typing would do.
    const auto with = [](TradeLine line, std::initializer_list<std::pair<Cell, const char*>> cells) {
        for (const auto& [cell, text] : cells)
            line.cell(cell) = QString::fromUtf8(text);
        return line;
    };
    // The chosen cells are read back in the order given.
    const auto shown = [](const TradeLine& line, std::initializer_list<Cell> cells) {
        QStringList texts;
        for (Cell cell : cells)
            texts << line.cell(cell);
        return texts.join(u' ');
    };
    struct Row
    {
        const char* what;
        std::function<QString()> figure;
        const char* expected;
    };
    const Row table[] = {
        { "10.556 L at 1000: gross, quantity shown",
            [&] {
                // The gross 10556 comes from the typed 10.556 L × 1000. The quantity cell then
                // shows 10.56, two places.
                TradeLine line
                    = with(goods(SectionSale, 1, 1000, 0, 0), { { TradeLine::CellQuantity, "10.556" } });
                UpdateRowQuantity(db(), line);
                return shown(line, { TradeLine::CellAmount, TradeLine::CellQuantity });
            },
            "10556 10.56" },
        { "3 L at 1000.5 is 3002",
            [&] {
                // 3 × 1000.5 = 3001.5, which is shown as 3002.
                TradeLine line
                    = with(goods(SectionSale, 1, 1000.5, 0, 0), { { TradeLine::CellQuantity, "3" } });
                UpdateRowQuantity(db(), line);
                return shown(line, { TradeLine::CellAmount });
            },
            "3002" },
        { "discount 2000, then 9000, on 10000 collected 3000: unpaid, SaleAll, balance",
            [&] {
                // Gross is 10000, with 3000 collected and a balance of 7000. With discount 2000,
                // unpaid is 5000, SaleAll is 8000 and the balance is 5000. With discount 9000,
                // unpaid and balance both go to −2000, and the write still goes through.
                TradeLine line
                    = with(goods(SectionSale, 10, 1000, 0, 3000, 7000), { { TradeLine::CellDC, "2000" } });
                UpdateRowDC(db(), line);
                const QString first = shown(line, { TradeLine::CellUnpaid }) + u' '
                    + QString::number(ReadTradeRow(db(), QStringLiteral("20"))->SaleAll) + u' ' + balance();
                line.cell(TradeLine::CellDC) = QStringLiteral("9000");
                UpdateRowDC(db(), line);
                return first + u' ' + shown(line, { TradeLine::CellUnpaid }) + u' ' + balance();
            },
            "5000 8000 5000 -2000 -2000" },
        { "collected 12000, and 8000 with discount 3000, on 10000 are refused",
            [&] {
                TradeLine line
                    = with(goods(SectionSale, 10, 1000, 0, 0), { { TradeLine::CellCollect, "12000" } });
                // 12000 collected against a gross of 10000 gives status 1. So does 8000 with
                // discount 3000, since their sum of 11000 is over the gross. The stored Collect
                // stays 0.
                const LedgerOutcome over = UpdateRowCollect(db(), line);
                line = with(line, { { TradeLine::CellCollect, "8000" }, { TradeLine::CellDC, "3000" } });
                const LedgerOutcome withDC = UpdateRowCollect(db(), line);
                return QString::number(int(over.status)) + QString::number(int(withDC.status)) + u' '
                    + QString::number(ReadTradeRow(db(), QStringLiteral("20"))->Collect);
            },
            "11 0" },
        { "amount 10000 at 1500 is 7 L, at 1200.5 is 8 L",
            [&] {
                // 10000 / 1500 = 6.67 L, shown as 7. After the price is changed to 1200.5, 10000 /
                // 1200.5 = 8.33 L, shown as 8.
                TradeLine line
                    = with(goods(SectionSale, 1, 1500, 0, 0), { { TradeLine::CellAmount, "10000" } });
                UpdateRowAmount(db(), line);
                const QString first = shown(line, { TradeLine::CellQuantity });
                // Only the price cell changes here. The second write divides the same amount cell
                // by the new price.
                line = with(line, { { TradeLine::CellPrice, "1200.5" } });
                UpdateRowAmount(db(), line);
                return first + u' ' + shown(line, { TradeLine::CellQuantity });
            },
            "7 8" },
        { "10.5 -> 11.5 L moves the stock by 2",
            [&] {
                TradeLine line
                    = with(goods(SectionSale, 10.5, 1000, 0, 0), { { TradeLine::CellQuantity, "11.5" } });
                // Only a stock-linked line moves oil 1's stock. The expected 4998 is what the
                // row's name counts as a move of 2.
                line.StockLinked = true;
                UpdateRowQuantity(db(), line);
                return stock();
            },
            "4998" },
        { "80 -> 90 L with 20 left in stock is taken",
            [&] {
                // With only 20 L in stock, raising 80 to 90 L needs 10 more. The write still goes
                // through (status 0) and the stock ends at 10.
                db().execute(QStringLiteral("UPDATE Oil SET Stock = 20 WHERE Code = 1"));
                TradeLine line
                    = with(goods(SectionSale, 80, 1000, 0, 0), { { TradeLine::CellQuantity, "90" } });
                const LedgerOutcome out = UpdateRowQuantity(db(), line);
                return QString::number(int(out.status)) + u' ' + stock();
            },
            "0 10" },
        { "goods -> payment -> goods: 100000 - 30000, pay 20000, back +20000",
            [&] {
                // The 30000 goods line becomes a payment, so a balance of 100000 becomes 70000.
                // Paying 20000 brings it to 50000. Turning the row back into goods adds the 20000
                // back, and SaleUnit, SaleAll and Collect all end at 0.
                TradeLine line = goods(SectionSale, 30, 1000, 0, 0, 100000);
                ChangeToCollectRow(db(), line);
                QString out = balance() + u' ' + shown(line, { TradeLine::CellAmount });
                line = with(line, { { TradeLine::CellCollect, "20000" } });
                UpdateCollectRow(db(), line);
                out += u' ' + balance() + u' ' + shown(line, { TradeLine::CellUnpaid });
                ChangeToGoodsLine(db(), line);
                const TradeRow row = *ReadTradeRow(db(), QStringLiteral("20"));
                return out + u' ' + balance() + u' '
                    + QStringLiteral("%1/%2/%3").arg(row.SaleUnit).arg(row.SaleAll).arg(row.Collect);
            },
            "70000 70000 50000 50000 70000 0/0/0" },
        { "a payment raised from 30000 to 50000",
            [&] {
                // The first payment takes 100000 down to 70000. Raising it to 50000 takes off only
                // the 20000 difference, so the balance ends at 50000, not 20000.
                TradeLine line = goods(SectionSale, 0, 0, 0, 0, 100000);
                ChangeToCollectRow(db(), line);
                line = with(line, { { TradeLine::CellCollect, "30000" } });
                UpdateCollectRow(db(), line);
                line = with(line, { { TradeLine::CellCollect, "50000" } });
                UpdateCollectRow(db(), line);
                return balance() + u' ' + shown(line, { TradeLine::CellUnpaid });
            },
            "50000 50000" },
        { "price 1000 -> 1100 on 12.5 L with discount 500: gross, unpaid, balance",
            [&] {
                // 12.5 × 1100 = 13750 gross, and less the 500 discount that is 13250 unpaid. The
                // balance of 12000 rises by 1250 to 13250.
                TradeLine line = with(
                    goods(SectionSale, 12.5, 1000, 500, 0, 12000), { { TradeLine::CellPrice, "1100" } });
                ChangeUnitPrice(db(), line);
                return shown(line, { TradeLine::CellAmount, TradeLine::CellUnpaid }) + u' ' + balance();
            },
            "13750 13250 13250" },
        { "oil change of 100 L unpaid 80000, sale: balance, old stock",
            [&] {
                // After collecting 20000, the sale's unpaid 80000 makes up customer 1's whole
                // balance. Once the oil is changed, that balance reads 0 and the old oil's stock
                // reads 5100.
                TradeLine line = goods(SectionSale, 100, 1000, 0, 20000, 80000);
                ChangeOil(db(), line, QStringLiteral("2"));
                return balance() + u' ' + stock();
            },
            "0 5100" },
        { "oil change of 100 L unpaid 80000, purchase: balance, old stock",
            [&] {
                // The same change on a purchase leaves the old stock at 4900, moving the other way
                // from the sale.
                TradeLine line = goods(SectionPurchase, 100, 1000, 0, 20000, 80000);
                ChangeOil(db(), line, QStringLiteral("2"));
                return balance() + u' ' + stock();
            },
            "0 4900" },
        { "customer change of 100 L unpaid 5000: old balance, stock",
            [&] {
                // 100 × 50 = 5000 unpaid. After the change to customer 2, customer 1's balance
                // reads 0.
                TradeLine line = goods(SectionSale, 100, 50, 0, 0, 5000);
                ChangeCustomer(db(), line, QStringLiteral("2"));
                return balance() + u' ' + stock();
            },
            "0 5100" },
    };
    int fresh = 0;
    for (const Row& row : table) {
        // Each row gets its own file, OIL3301.MDB onward, so no row sees another row's writes.
        freshLedger(QStringLiteral("OIL%1.MDB").arg(3300 + ++fresh));
        // If the fresh ledger could not be made, the loop stops here rather than running a row
        // against a missing ledger.
        ASSERT_FALSE(HasFatalFailure()) << row.what;
        EXPECT_EQ(row.figure().toStdString(), row.expected) << row.what;
    }
}

} // namespace

} // namespace ledger_write_numbers_test
