/*
 * Writes single cells of an entry-window ledger line back to its Trade row. Each Update function
 * passes RunLineWrite a failure message, a test the stored row must pass (IsGoodsRow, IsEntryRow
 * or a payment test) and a body. The body gets the stored row as before and the line as shown, and
 * reads the new values from the cells through LineValues. It refuses bad input before any
 * statement is run, then writes the row. After that it moves the counterpart's TotNoPay and the
 * oil's stock, absorbing those outcomes into out, and only then writes back the cells it
 * recomputed.
 */
#include "ledger/LedgerCellWrites.h"

#include "ledger/LineValues.h"
#include "platform/text/Format.h"

namespace {

// Any mode other than SectionPurchase gets the sale wording.
QString perMode(int tradeMode, const QString& purchase, const QString& sale)
{
    return tradeMode == SectionPurchase ? purchase : sale;
}

// The oil code as text, the form IsNoOil, CheckStock and ApplyStockDelta take.
QString oilOf(const TradeRow& row)
{
    return QString::number(row.OCode);
}

// While stock is linked a line's litres need an oil; in sale mode the litres beyond those the line
// already took must be in stock.
std::optional<QString> stockRefusal(
    dao::Database& db, const TradeLine& line, const TradeRow& before, qint64 litres)
{
    // Checks run in order: no stock link means no refusal, and a linked line without an oil is
    // refused in either mode. Only sale rows are then checked against stock. For example, with 30
    // litres stored, 50 new and 15 in stock, CheckStock needs 20 more than the line already took
    // and answers StockShort. StockEnough and StockEmpty both pass through the default branch.
    if (!line.StockLinked) return std::nullopt;
    if (IsNoOil(oilOf(before))) return MsgOilNotRegistered;
    if (before.Section != SectionSale) return std::nullopt;
    switch (CheckStock(db, oilOf(before), litres, WholeLitres(before.Quantity))) {
    case StockNoOil:
        return MsgOilNotRegistered;
    case StockShort:
        return MsgStockShort;
    default:
        return std::nullopt;
    }
}

} // namespace

QString MsgCollectWrite(int tradeMode)
{
    return perMode(tradeMode, QStringLiteral("지불금액을 저장하는 중 오류가 발생했습니다."),
        QStringLiteral("수금금액을 저장하는 중 오류가 발생했습니다."));
}

QString MsgCollectOverAmount(int tradeMode)
{
    return perMode(tradeMode, QStringLiteral("지불금액이 구매금액보다 클 수 없습니다."),
        QStringLiteral("수금금액이 판매금액보다 클 수 없습니다."));
}

QString MsgCollectAndDCOverAmount(int tradeMode)
{
    return perMode(tradeMode, QStringLiteral("지불금액과 D/C금액의 합이 구매금액보다 클 수 없습니다."),
        QStringLiteral("수금금액과 D/C금액의 합이 판매금액보다 클 수 없습니다."));
}

QString MsgCollectRowWrite(int tradeMode)
{
    return perMode(tradeMode, QStringLiteral("지불금액 데이터를 변경하는 중 오류가 발생했습니다."),
        QStringLiteral("수금금액 데이터를 변경하는 중 오류가 발생했습니다."));
}

QString MsgAmountWrite(int tradeMode)
{
    return perMode(tradeMode, QStringLiteral("구매내역을 저장하는 중 오류가 발생했습니다."),
        QStringLiteral("판매내역을 저장하는 중 오류가 발생했습니다."));
}

LedgerOutcome UpdateRowOil(dao::Database& db, TradeLine& line)
{
    // The price is written as the row's Cost together with the new oil code and name. The price
    // read and the fit checks all report through values.refusal(), which is looked at once.
    return RunLineWrite(db, line, MsgOilWrite, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
        LineValues values(shown);
        const double price = values.price();
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
        const std::optional<qint32> oil = CodeOf(shown.cell(TradeLine::CellOCode));
        // A non-numeric oil code is refused before the row is touched.
        if (!oil) return LedgerOutcome::refused(MsgOilNotRegistered);
        if (db.execute(QStringLiteral("UPDATE Trade SET Cost = ?, OCode = ?, OilName = ? WHERE Code = ?"),
                { price, *oil, shown.cell(TradeLine::CellOil), before.Code })
            != 1)
            return FailedOn(db, MsgOilWrite);
        LedgerOutcome out;
        // Litres typed while stock was not linked leave the oil they counted for and join the new one.
        const qint64 litres = WholeLitres(before.Quantity);
        // Stock moves only when it is linked, the row has litres and the oil really changed. First
        // the litres go back to the old oil (new 0, old litres), then they are taken by the new
        // one. For example, on a sale row of 20 litres, the old oil's stock rises by 20 and the
        // new oil's falls by 20.
        if (shown.StockLinked && litres != 0 && before.OCode != *oil) {
            if (!out.absorb(ApplyStockDelta(db, before.Section, true, oilOf(before), 0, litres))) return out;
            if (!out.absorb(ApplyStockDelta(db, before.Section, true, QString::number(*oil), litres, 0)))
                return out;
        }
        return out;
    });
}

LedgerOutcome UpdateRowCharge(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(db, line, MsgChargeWrite, IsEntryRow, [&](const TradeRow& before, TradeLine& shown) {
        // A charge code that is not a number is refused with the write message itself.
        const std::optional<qint32> charge = CodeOf(shown.cell(TradeLine::CellCCode));
        if (!charge) return LedgerOutcome::refused(MsgChargeWrite);
        if (db.execute(QStringLiteral("UPDATE Trade SET CCode = ?, Charge = ? WHERE Code = ?"),
                { *charge, shown.cell(TradeLine::CellCharge), before.Code })
            != 1)
            return FailedOn(db, MsgChargeWrite);
        return LedgerOutcome();
    });
}

LedgerOutcome UpdateRowQuantity(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(
        db, line, MsgQuantityWrite, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
            LineValues values(shown);
            // All figures are read before the refusal check, because values.fits records an
            // overflow instead of stopping. Example: quantity 20, price 1500, D/C 1000, collected
            // 20000 gives gross 30000, net 29000 and unpaid 9000. The balance then moves by 9000
            // minus the stored unpaid.
            const double quantity = values.quantity(TradeLine::CellQuantity);
            const double price = values.price();
            const qint64 dc = values.won(TradeLine::CellDC);
            const qint64 collect = values.won(TradeLine::CellCollect);
            const qint64 gross = values.fits(text::grossAmount(quantity, price));
            const qint64 net = values.fits(gross - dc);
            const qint64 unpaid = values.fits(net - collect);
            if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
            // The quantity is stored at two decimals, and the litres come from that rounded value,
            // so the stock moves by what is written.
            const double stored = text::roundHalfEven(quantity, 2);
            const qint64 litres = WholeLitres(stored);
            if (const std::optional<QString> refusal = stockRefusal(db, shown, before, litres))
                return LedgerOutcome::refused(*refusal);

            if (db.execute(QStringLiteral(
                               "UPDATE Trade SET Quantity = ?, Cost = ?, SaleUnit = ?, SaleAll = ?, DC = ?, "
                               "Collect = ? WHERE Code = ?"),
                    { stored, price, gross, net, dc, collect, before.Code })
                != 1)
                return FailedOn(db, MsgQuantityWrite);
            LedgerOutcome out;
            if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), unpaid))) return out;
            // Here an unlinked line leaves the stock untouched. UpdateRowAmount instead passes the
            // flag on to ApplyStockDelta, which sets the stock to 0 when it is off.
            if (shown.StockLinked
                && !out.absorb(ApplyStockDelta(
                    db, before.Section, true, oilOf(before), litres, WholeLitres(before.Quantity))))
                return out;
            // Cells are rewritten only after both deltas were absorbed; an early return leaves
            // them as typed.
            shown.cell(TradeLine::CellQuantity) = text::formatQuantity(stored);
            shown.cell(TradeLine::CellAmount) = QString::number(gross);
            shown.cell(TradeLine::CellDC) = QString::number(dc);
            shown.cell(TradeLine::CellCollect) = QString::number(collect);
            shown.cell(TradeLine::CellUnpaid) = QString::number(unpaid);
            return out;
        });
}

LedgerOutcome UpdateRowCollect(dao::Database& db, TradeLine& line)
{
    const QString failure = MsgCollectWrite(line.TradeMode);
    return RunLineWrite(db, line, failure, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
        LineValues values(shown);
        // The amount cell is written as SaleUnit, while quantity and price stay as stored.
        const qint64 amount = values.won(TradeLine::CellAmount);
        const qint64 dc = values.won(TradeLine::CellDC);
        const qint64 collect = values.won(TradeLine::CellCollect);
        const qint64 net = values.fits(amount - dc);
        const qint64 unpaid = values.fits(net - collect);
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
        // The collection alone is checked first, then the collection plus the D/C. For example,
        // amount 10000 with D/C 2000 and collection 9000 passes the first check but fails the
        // second, since 11000 is more than 10000.
        if (amount < collect) return LedgerOutcome::refused(MsgCollectOverAmount(shown.TradeMode));
        if (amount < collect + dc) return LedgerOutcome::refused(MsgCollectAndDCOverAmount(shown.TradeMode));

        if (db.execute(QStringLiteral(
                           "UPDATE Trade SET SaleUnit = ?, DC = ?, SaleAll = ?, Collect = ? WHERE Code = ?"),
                { amount, dc, net, collect, before.Code })
            != 1)
            return FailedOn(db, failure);
        LedgerOutcome out;
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), unpaid))) return out;
        shown.cell(TradeLine::CellUnpaid) = QString::number(unpaid);
        return out;
    });
}

LedgerOutcome UpdateCollectRow(dao::Database& db, TradeLine& line)
{
    const QString failure = MsgCollectRowWrite(line.TradeMode);
    const auto isPayment = [](const TradeRow& row) { return row.isPayment(); };
    return RunLineWrite(db, line, failure, isPayment, [&](const TradeRow& before, TradeLine& shown) {
        LineValues values(shown);
        // On a payment row the amount cell holds the balance before the payment. It is written as
        // both SaleUnit and SaleAll, the row is forced to Section 5 and Decision 1, and both dates
        // are set to the typed day.
        const qint64 balanceBefore = values.won(TradeLine::CellAmount);
        const qint64 payment = values.won(TradeLine::CellCollect);
        const qint64 left = values.fits(balanceBefore - payment);
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
        const std::optional<QString> date = TradeDate(shown.Year, shown.cell(TradeLine::CellDate));
        if (!date) return LedgerOutcome::refused(MsgBadDate);

        if (db.execute(
                QStringLiteral("UPDATE Trade SET SaleUnit = ?, SaleAll = ?, Collect = ?, DealDate = ?, "
                               "DeciDate = ?, Section = 5, Decision = 1 WHERE Code = ?"),
                { balanceBefore, balanceBefore, payment, *date, *date, before.Code })
            != 1)
            return FailedOn(db, failure);
        LedgerOutcome out;
        // The previous payment is the stored one, not the text the cell held when editing began.
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), payment, before.Collect))) return out;
        shown.cell(TradeLine::CellUnpaid) = QString::number(left);
        return out;
    });
}

LedgerOutcome UpdateRowDate(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(db, line, MsgDateWrite, IsEntryRow, [&](const TradeRow& before, TradeLine& shown) {
        const std::optional<QString> date = TradeDate(shown.Year, shown.cell(TradeLine::CellDate));
        if (!date) return LedgerOutcome::refused(MsgBadDate);
        // A payment's two dates move together: the list shows DealDate, the reports count DeciDate,
        // and both must name the day the operator typed (as writing its amount does).
        const int written = before.isPayment()
            ? db.execute(QStringLiteral("UPDATE Trade SET DealDate = ?, DeciDate = ? WHERE Code = ?"),
                  { *date, *date, before.Code })
            : db.execute(QStringLiteral("UPDATE Trade SET DealDate = ? WHERE Code = ?"), { *date, before.Code });
        if (written != 1) return FailedOn(db, MsgDateWrite);
        // The cell shows five characters from position 5 of the stored date, the month-day form
        // the date cell is typed in.
        shown.cell(TradeLine::CellDate) = date->mid(5, 5);
        return LedgerOutcome();
    });
}

LedgerOutcome UpdateRowDC(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(db, line, MsgDCWrite, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
        LineValues values(shown);
        // The amount is the stored one: this write keeps SaleAll = SaleUnit - DC without writing SaleUnit.
        const qint64 amount = before.SaleUnit;
        const qint64 dc = values.won(TradeLine::CellDC);
        // The collection is re-read and written along with the D/C, because SaleAll and the unpaid
        // amount depend on both. For example, a stored SaleUnit of 30000, D/C 500 and collection
        // 20000 give net 29500 and unpaid 9500.
        const qint64 collect = values.won(TradeLine::CellCollect);
        const qint64 net = values.fits(amount - dc);
        const qint64 unpaid = values.fits(net - collect);
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());

        if (db.execute(QStringLiteral("UPDATE Trade SET DC = ?, Collect = ?, SaleAll = ? WHERE Code = ?"),
                { dc, collect, net, before.Code })
            != 1)
            return FailedOn(db, MsgDCWrite);
        LedgerOutcome out;
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), unpaid))) return out;
        shown.cell(TradeLine::CellAmount) = QString::number(amount);
        shown.cell(TradeLine::CellCollect) = QString::number(collect);
        shown.cell(TradeLine::CellUnpaid) = QString::number(unpaid);
        return out;
    });
}

LedgerOutcome UpdateRowAmount(dao::Database& db, TradeLine& line)
{
    const QString failure = MsgAmountWrite(line.TradeMode);
    return RunLineWrite(db, line, failure, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
        LineValues values(shown);
        const qint64 amount = values.won(TradeLine::CellAmount);
        // The price is rounded to whole won before dividing, and a price of 0 is refused before
        // the division.
        const qint64 price = text::roundHalfEven(values.price());
        const qint64 dc = values.won(TradeLine::CellDC);
        const qint64 collect = values.won(TradeLine::CellCollect);
        const qint64 net = values.fits(amount - dc);
        const qint64 unpaid = values.fits(net - collect);
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
        if (price == 0) return LedgerOutcome::refused(MsgZeroPrice);
        // The quantity is the amount divided by the price, rounded half-even to whole litres. For
        // example, 31000 at 1500 gives 20.67, which becomes 21; values.fitsLitres then checks that
        // it fits.
        const qint64 quantity = text::roundHalfEven(double(amount) / double(price));
        values.fitsLitres(double(quantity));
        if (values.refusal()) return LedgerOutcome::refused(*values.refusal());
        // Unlike UpdateRowQuantity, no stock shortage is checked here; a linked line only needs an
        // oil.
        if (shown.StockLinked && IsNoOil(oilOf(before))) return LedgerOutcome::refused(MsgOilNotRegistered);

        if (db.execute(QStringLiteral(
                           "UPDATE Trade SET Quantity = ?, SaleUnit = ?, DC = ?, SaleAll = ?, Collect = ? "
                           "WHERE Code = ?"),
                { double(quantity), amount, dc, net, collect, before.Code })
            != 1)
            return FailedOn(db, failure);
        LedgerOutcome out;
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), unpaid))) return out;
        if (!out.absorb(ApplyStockDelta(db, before.Section, shown.StockLinked, oilOf(before), quantity,
                WholeLitres(before.Quantity))))
            return out;
        // The quantity cell shows the whole litres just written, and the amount cell stays as it
        // was typed.
        shown.cell(TradeLine::CellQuantity) = text::formatQuantity(double(quantity));
        shown.cell(TradeLine::CellDC) = QString::number(dc);
        shown.cell(TradeLine::CellCollect) = QString::number(collect);
        shown.cell(TradeLine::CellUnpaid) = QString::number(unpaid);
        return out;
    });
}
