/*
 * Most changes here follow one order: look up the chosen record, take the stored row's old effect
 * off the counterpart's balance and the oil's stock, write the row, then copy the new values into
 * the shown cells. RunLineWrite hands each lambda the row as stored and the shown line, and checks
 * the row first with a predicate (IsGoodsRow, IsEntryRow or a payment test). LedgerOutcome::absorb
 * gathers the balance and stock results, and the first one that does not pass ends the lambda with
 * that result. ChangeCharge moves no amounts, and ChangeUnitPrice writes the row before it moves
 * the balance.
 */
#include "ledger/LedgerLineChanges.h"

#include "core/TextHelpers.h"
#include "ledger/LineValues.h"
#include "platform/text/Format.h"

namespace {

// The stored litres of a goods row go back to its oil: into the stock from a sale, out of it for a
// purchase; not linked, that oil's stock becomes 0.
LedgerOutcome reverseLitres(dao::Database& db, const TradeLine& line, const TradeRow& row)
{
    // Passing 0 as one side and the stored whole litres as the other makes the change the full
    // stored quantity. The row's own Section picks the direction, not the window's mode.
    return ApplyStockDelta(
        db, row.Section, line.StockLinked, QString::number(row.OCode), 0, WholeLitres(row.Quantity));
}

// Only the five number cells are cleared. Price, oil and code cells are left for the caller, and
// ChangeToCollectRow then writes the balance over the amount cell.
void zeroAmounts(TradeLine& line)
{
    for (int cell : { TradeLine::CellQuantity, TradeLine::CellAmount, TradeLine::CellDC,
             TradeLine::CellCollect, TradeLine::CellUnpaid })
        line.cell(cell) = QStringLiteral("0");
}

} // namespace

QString MsgPaymentCustomer(int tradeMode)
{
    // Any mode other than purchase, sale included, gets the second text.
    return tradeMode == SectionPurchase
        ? QStringLiteral("지불로 변경되었을 경우 거래처를 변경할 수 없습니다.")
        : QStringLiteral("수금로 변경되었을 경우 거래처를 변경할 수 없습니다.");
}

LedgerOutcome ChangeOil(dao::Database& db, TradeLine& line, const QString& newOilCode)
{
    return RunLineWrite(db, line, MsgChangeOil, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
        const std::optional<qint32> code = CodeOf(newOilCode);
        const auto oil = code
            ? db.openSnapshot(QStringLiteral("SELECT Name, Cost, Sale FROM Oil WHERE Code = ?"), { *code })
            : nullptr;
        // A code that parses but returns no snapshot counts as a database failure. A code that
        // does not parse, or that finds no oil, is a refusal with no messages.
        if (code && !oil) return FailedOn(db, MsgChangeOil);
        if (!oil || oil->recordCount() == 0) return LedgerOutcome { LedgerStatus::Refused, {} };
        const QString name = NullToStr(oil->value(0));
        // Sale mode takes column 2 (Sale) and any other mode column 1 (Cost). Rounding half to
        // even turns 1234.5 into 1234 and 1235.5 into 1236.
        const qint64 price
            = text::roundHalfEven(oil->value(shown.TradeMode == SectionSale ? 2 : 1).toDouble());

        LedgerOutcome out;
        // The new unpaid is 0, so the whole stored unpaid comes off the balance: with a stored
        // unpaid of 50000 and a balance of 200000, the balance becomes 150000.
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), 0))) return out;
        // The shown line supplies StockLinked, and the stored row supplies the old oil and its
        // litres.
        if (!out.absorb(reverseLitres(db, shown, before))) return out;
        // Exactly one row must change. A count of 0 (the row is gone) or more than 1 is treated as
        // a failure.
        if (db.execute(QStringLiteral(
                           "UPDATE Trade SET OCode = ?, OilName = ?, Cost = ?, Quantity = 0, SaleUnit = 0, "
                           "DC = 0, SaleAll = 0, Collect = 0 WHERE Code = ?"),
                { *code, name, double(price), before.Code })
            != 1)
            return FailedOn(db, MsgChangeOil);
        shown.cell(TradeLine::CellOil) = name;
        shown.cell(TradeLine::CellPrice) = QString::number(price);
        zeroAmounts(shown);
        shown.cell(TradeLine::CellOCode) = QString::number(*code);
        return out;
    });
}

LedgerOutcome ChangeCharge(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(db, line, MsgChangeCharge, IsEntryRow, [&](const TradeRow& before, TradeLine& shown) {
        // The code comes from the shown cell 14, not from a parameter, so the window must fill
        // that cell first.
        const std::optional<qint32> code = CodeOf(shown.cell(TradeLine::CellCCode));
        const auto charge = code
            ? db.openSnapshot(QStringLiteral("SELECT Name FROM Charge WHERE Code = ?"), { *code })
            : nullptr;
        if (code && !charge) return FailedOn(db, MsgChangeCharge);
        if (!charge || charge->recordCount() == 0) return LedgerOutcome { LedgerStatus::Refused, {} };
        const QString name = NullToStr(charge->value(0));
        if (db.execute(QStringLiteral("UPDATE Trade SET CCode = ?, Charge = ? WHERE Code = ?"),
                { *code, name, before.Code })
            != 1)
            return FailedOn(db, MsgChangeCharge);
        shown.cell(TradeLine::CellCharge) = name;
        shown.cell(TradeLine::CellCCode) = QString::number(*code);
        // A staff member carries no amounts, so neither the balance nor the stock moves.
        return LedgerOutcome();
    });
}

LedgerOutcome ChangeCustomer(dao::Database& db, TradeLine& line, const QString& newCustomerCode)
{
    return RunLineWrite(
        db, line, MsgChangeCustomer, IsEntryRow, [&](const TradeRow& before, TradeLine& shown) {
            // A payment is refused with a message, while a customer who is not found is refused
            // silently.
            if (before.isPayment()) return LedgerOutcome::refused(MsgPaymentCustomer(shown.TradeMode));
            const std::optional<qint32> code = CodeOf(newCustomerCode);
            const auto customer = code
                ? db.openSnapshot(
                    QStringLiteral("SELECT C_Name, U_Name, Post, Addr1, Addr2, DDD, Tel_Home, MapFile "
                                   "FROM Customer WHERE Code = ?"),
                    { *code })
                : nullptr;
            if (code && !customer) return FailedOn(db, MsgChangeCustomer);
            if (!customer || customer->recordCount() == 0) return LedgerOutcome { LedgerStatus::Refused, {} };

            LedgerOutcome out;
            if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), 0))) return out;
            // Only a row with an oil (OCode above 0) has litres to return.
            if (before.OCode > 0 && !out.absorb(reverseLitres(db, shown, before))) return out;
            // The eight values follow the SELECT's column order, which matches the SET order
            // CuComp through MapFile. The code goes first and the row's Code last, for WHERE.
            QVariantList values { *code };
            for (int i = 0; i < 8; ++i)
                values << NullToStr(customer->value(i));
            values << before.Code;
            if (db.execute(QStringLiteral(
                               "UPDATE Trade SET CuCode = ?, CuComp = ?, CuName = ?, Post = ?, CuAddr1 = ?, "
                               "CuAddr2 = ?, DDD = ?, Tel_Home = ?, MapFile = ?, OCode = 0, OilName = '', "
                               "Quantity = 0, Cost = 0, SaleUnit = 0, DC = 0, SaleAll = 0, Collect = 0 "
                               "WHERE Code = ?"),
                    values)
                != 1)
                return FailedOn(db, MsgChangeCustomer);
            // Many copied columns change at once, so the shown line is refilled from the row read
            // back by the code cell.
            if (const std::optional<TradeRow> after = ReadTradeRow(db, shown.cell(TradeLine::CellCode)))
                FillLineFromRow(*after, shown);
            return out;
        });
}

LedgerOutcome ChangeToCollectRow(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(
        db, line, MsgChangeToCollect, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
            LedgerOutcome out;
            if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), 0))) return out;
            if (!out.absorb(reverseLitres(db, shown, before))) return out;
            // This read comes after the balance delta, so it is the balance without this line:
            // 300000 holding this line's unpaid of 80000 gives 220000, which is stored in both
            // SaleUnit and SaleAll.
            const qint64 balance = NonPay(db, before.cuCodeText());
            if (db.execute(
                    QStringLiteral(
                        "UPDATE Trade SET Section = 5, OCode = -1, OilName = '', Quantity = 0, Cost = 0, "
                        "DC = 0, SaleUnit = ?, SaleAll = ?, Collect = 0 WHERE Code = ?"),
                    { balance, balance, before.Code })
                != 1)
                return FailedOn(db, MsgChangeToCollect);
            // Section 5 and OCode -1 are what mark the row as a payment, and the shown cells
            // follow them.
            shown.cell(TradeLine::CellKind) = KindText(shown.TradeMode, true);
            shown.cell(TradeLine::CellOil).clear();
            zeroAmounts(shown);
            shown.cell(TradeLine::CellPrice) = QStringLiteral("0");
            // The amount cell shows the balance before the payment, which UpdateCollectRow later
            // reads back from cell 7.
            shown.cell(TradeLine::CellAmount) = QString::number(balance);
            shown.cell(TradeLine::CellOCode) = QStringLiteral("-1");
            return out;
        });
}

LedgerOutcome ChangeToGoodsLine(dao::Database& db, TradeLine& line)
{
    // The predicate is the reverse of IsGoodsRow's use elsewhere: only a payment row passes.
    const auto isPayment = [](const TradeRow& row) { return row.isPayment(); };
    return RunLineWrite(db, line, MsgChangeToGoods, isPayment, [&](const TradeRow& before, TradeLine& shown) {
        // The date is parsed with the window's year before anything is written. A date that does
        // not parse is refused with MsgBadDate.
        const std::optional<QString> date = TradeDate(shown.Year, shown.cell(TradeLine::CellDate));
        if (!date) return LedgerOutcome::refused(MsgBadDate);
        // An old unpaid of 0 and a new one equal to the payment raise the balance by the payment:
        // Collect 100000 with DC 5000 adds 105000.
        LedgerOutcome out;
        // An older file's payment may carry a discount: the balance counted it, and it goes back too.
        if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), 0, before.Collect + before.DC))) return out;
        // A purchase window keeps purchase, and any other mode becomes a sale. DeciDate and
        // Decision are cleared because a goods line is dated by DealDate.
        if (db.execute(
                QStringLiteral("UPDATE Trade SET Section = ?, DealDate = ?, Collect = 0, SaleUnit = 0, "
                               "SaleAll = 0, DC = 0, DeciDate = NULL, Decision = 0 WHERE Code = ?"),
                { shown.TradeMode == SectionPurchase ? int(SectionPurchase) : int(SectionSale), *date,
                    before.Code })
            != 1)
            return FailedOn(db, MsgChangeToGoods);
        // The quantity and price cells are left as shown; only the four amount cells are set to 0.
        shown.cell(TradeLine::CellKind) = KindText(shown.TradeMode, false);
        for (int cell :
            { TradeLine::CellAmount, TradeLine::CellDC, TradeLine::CellCollect, TradeLine::CellUnpaid })
            shown.cell(cell) = QStringLiteral("0");
        return out;
    });
}

LedgerOutcome ChangeUnitPrice(dao::Database& db, TradeLine& line)
{
    return RunLineWrite(
        db, line, MsgChangeUnitPrice, IsGoodsRow, [&](const TradeRow& before, TradeLine& shown) {
            // values.fits records a refusal instead of stopping. All three results are worked out,
            // and the refusal is checked once, before anything is written.
            LineValues values(shown);
            const double price = values.price();
            const qint64 dc = values.won(TradeLine::CellDC);
            const qint64 collect = values.won(TradeLine::CellCollect);
            // The quantity is the stored one: a price change leaves the litres and the stock as they are.
            const qint64 gross = values.fits(text::grossAmount(before.Quantity, price));
            const qint64 net = values.fits(gross - dc);
            const qint64 unpaid = values.fits(net - collect);
            if (values.refusal()) return LedgerOutcome::refused(*values.refusal());

            // Example: a stored quantity of 200 at 1500.5 with DC 1000 and collect 100000 gives
            // gross 300100, net 299100 and unpaid 199100.
            if (db.execute(QStringLiteral(
                               "UPDATE Trade SET Cost = ?, DC = ?, SaleAll = ?, SaleUnit = ?, Collect = ? "
                               "WHERE Code = ?"),
                    { price, dc, net, gross, collect, before.Code })
                != 1)
                return FailedOn(db, MsgChangeUnitPrice);
            LedgerOutcome out;
            // The balance moves by the new unpaid less the stored unpaid, inside the same
            // transaction as the row write above.
            if (!out.absorb(ApplyBalanceDelta(db, before.cuCodeText(), before.unpaid(), unpaid))) return out;
            // The price cell keeps the decimals as stored, so 1500.5 shows as 1500.5.
            shown.cell(TradeLine::CellPrice) = NullToStr(QVariant(price));
            shown.cell(TradeLine::CellAmount) = QString::number(gross);
            shown.cell(TradeLine::CellDC) = QString::number(dc);
            shown.cell(TradeLine::CellCollect) = QString::number(collect);
            shown.cell(TradeLine::CellUnpaid) = QString::number(unpaid);
            return out;
        });
}
