#include "ledger/LedgerBook.h"

#include "core/StoredValues.h"
#include "core/EntryLimits.h"
#include "core/TextHelpers.h"
#include "core/TradeCodes.h"
#include "core/WrittenRows.h"

#include <QFileInfo>
#include <limits>

namespace {

// Text columns the look-up found nothing in are written as empty text, not Null.
QVariant textOf(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

LedgerOutcome FailedOn(const dao::Database& db, const QString& stepMessage)
{
    switch (db.lastError().number) {
    case dao::ErrFileReplaced:
        return LedgerOutcome::failed(db.lastError().description);
    // Another copy had the file, or the operator stopped waiting for it: said so, not as a fault.
    case dao::ErrCurrentlyLocked:
    case dao::ErrExclusivelyLocked:
    case dao::ErrWaitStopped:
        return LedgerOutcome::failed(stepMessage + QStringLiteral("\r\n") + db.lastError().description);
    default:
        return LedgerOutcome::failed(stepMessage);
    }
}

const RowShape& TradeRowShape()
{
    static const RowShape shape { QStringLiteral("Trade"), QStringLiteral("Code"),
        { QStringLiteral("Section"), QStringLiteral("CuSection"), QStringLiteral("CuCode"), QStringLiteral("CuComp"),
            QStringLiteral("OCode"), QStringLiteral("OilName"), QStringLiteral("Quantity"), QStringLiteral("Cost"),
            QStringLiteral("SaleUnit"), QStringLiteral("DC"), QStringLiteral("SaleAll"), QStringLiteral("Collect"),
            QStringLiteral("CCode"), QStringLiteral("Charge"), QStringLiteral("DealDate"), QStringLiteral("DeciDate"),
            QStringLiteral("Decision"), QStringLiteral("Reserve") } };
    return shape;
}

std::optional<LedgerOutcome> RefuseStaleLine(dao::Database& db, TradeLine& line, const QString& failure)
{
    const std::optional<qint32> code = CodeOf(line.cell(TradeLine::CellCode));
    if (!code) return FailedOn(db, failure);
    switch (RowStamp { *code, line.Stamp }.check(db, TradeRowShape())) {
    case RowCheck::Same:
        return std::nullopt;
    case RowCheck::Failed:
        return FailedOn(db, failure);
    case RowCheck::Gone: {
        LedgerOutcome out = LedgerOutcome::refused(MsgChangedElsewhere);
        out.changedElsewhere = out.rowGone = true;
        line.clearCells();
        line.Stamp.reset();
        return out;
    }
    case RowCheck::Changed:
        break;
    }
    const std::optional<TradeRow> stored = ReadTradeRow(db, line.cell(TradeLine::CellCode));
    if (!stored) return FailedOn(db, failure);
    FillLineFromRow(*stored, line);
    LedgerOutcome out = LedgerOutcome::refused(MsgChangedElsewhere);
    out.changedElsewhere = true;
    return out;
}

namespace {

// The refusal of a change to a line an issued invoice holds, naming the invoice.
LedgerOutcome invoicedRefusal(const dao::Database& db, qint64 code)
{
    const std::optional<QString> serial = InvoiceHoldingLine(QFileInfo(db.path()).fileName(), code);
    const QString which = serial && !serial->isEmpty() ? QStringLiteral("세금계산서 %1").arg(*serial)
                                                       : QStringLiteral("발행된 세금계산서");
    return LedgerOutcome::refused(
        QStringLiteral("이 거래는 %1에 들어 있어 거래처나 금액을 바꿀 수 없습니다.\r\n"
                       "세금계산서 발행의 재발행에서 그 세금계산서를 삭제한 뒤 바꾸고 다시 발행하십시오.")
            .arg(which));
}

} // namespace

std::optional<LedgerOutcome> RefuseInvoicedChange(dao::Database& db, const TradeRow& before, const QString& failure)
{
    const RsPtr now = db.openSnapshot(
        QStringLiteral("SELECT Tax, CuCode, ifnull(SaleAll, 0), Section FROM Trade WHERE Code = ?"), { before.Code });
    if (!now) return FailedOn(db, failure);
    if (now->recordCount() == 0 || now->value(0).toInt() != 1) return std::nullopt;
    if (now->value(1).toLongLong() == before.CuCode && now->value(2).toLongLong() == before.SaleAll
        && now->value(3).toInt() == before.Section)
        return std::nullopt;
    return invoicedRefusal(db, before.Code);
}

std::optional<TradeRow> ReadTradeRow(dao::Database& db, const QString& code)
{
    const std::optional<qint32> id = CodeOf(code);
    if (!id) return std::nullopt;
    const auto rs = db.openSnapshot(
        QStringLiteral("SELECT Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, SaleUnit, DC, "
                       "SaleAll, Collect, CCode, Charge, DealDate, DeciDate, %1 FROM Trade WHERE Code = ?")
            .arg(TradeRowShape().stampSql()),
        { *id });
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    TradeRow row;
    row.Code = rs->value(0).toLongLong();
    row.Section = rs->value(1).toInt();
    row.CuSection = rs->value(2).toInt();
    row.CuCode = rs->value(3).toLongLong();
    row.CuComp = NullToStr(rs->value(4));
    row.OCode = rs->value(5).toLongLong();
    row.OilName = NullToStr(rs->value(6));
    // Figures read as the start-up's pass reads them, whether or not it has run on this file.
    row.Quantity = StoredNumber(rs->value(7));
    row.Cost = StoredNumber(rs->value(8));
    row.SaleUnit = StoredWhole(rs->value(9));
    row.DC = StoredWhole(rs->value(10));
    row.SaleAll = StoredWhole(rs->value(11));
    row.Collect = StoredWhole(rs->value(12));
    row.CCode = rs->value(13).toLongLong();
    row.Charge = NullToStr(rs->value(14));
    row.DealDate = NullToStr(rs->value(15));
    row.DeciDate = NullToStr(rs->value(16));
    row.Stamp = rs->value(17).toLongLong();
    return row;
}

std::optional<qint32> NextTradeCode(dao::Database& db)
{
    return PeekTradeCode(db);
}

LedgerOutcome InsertTradeRow(dao::Database& db, TradeLine& line, const CustomerInfo& customer)
{
    const std::optional<qint32> code = CodeOf(line.cell(TradeLine::CellCode));
    const std::optional<qint32> cuCode = CodeOf(line.cell(TradeLine::CellCuCode));
    const std::optional<QString> date = TradeDate(line.Year, line.cell(TradeLine::CellDate));
    if (!date || !code || !cuCode) {
        line.cell(TradeLine::CellCode).clear();
        return LedgerOutcome::refused(date ? MsgInsertFailed : MsgBadDate);
    }
    const int cuSection = line.TradeMode == SectionPurchase ? int(CuSupplier) : line.CuClass;
    // The code is taken under the write lock with the row: the one the line was numbered with, unless
    // another copy took it meanwhile, then the next free one.
    dao::Transaction tx(db);
    const std::optional<qint32> rowCode = tx.isActive() ? TakeTradeCode(db, code) : std::nullopt;
    if (!rowCode) {
        line.cell(TradeLine::CellCode).clear();
        return FailedOn(db, MsgInsertFailed);
    }
    const int written = db.execute(
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, Post, CuAddr1, Tel_Home, "
                       "MapFile, DealDate, Tax) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        { *rowCode, line.TradeMode, cuSection, *cuCode, textOf(line.cell(TradeLine::CellCustomer)),
            textOf(customer.U_Name), textOf(customer.Post), textOf(customer.Addr1), textOf(customer.Tel_Home),
            textOf(customer.MapFile), *date });
    const std::optional<qint64> stamp = written == 1 ? TradeRowShape().read(db, *rowCode) : std::nullopt;
    if (!stamp || !tx.commit()) {
        line.cell(TradeLine::CellCode).clear();
        return FailedOn(db, MsgInsertFailed);
    }
    line.cell(TradeLine::CellCode) = QString::number(*rowCode);
    line.Stamp = stamp;
    return {};
}

LedgerOutcome ApplyBalanceDelta(dao::Database& db, const QString& cuCode, qint64 oldUnpaid, qint64 newUnpaid)
{
    if (oldUnpaid == newUnpaid) return {};
    const std::optional<qint32> id = CodeOf(cuCode);
    if (!id) return { LedgerStatus::Done, { MsgBalanceWrite } };
    const auto rs = db.openSnapshot(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), { *id });
    if (!rs) return FailedOn(db, MsgBalanceWrite);
    if (rs->recordCount() == 0) return { LedgerStatus::Done, { MsgBalanceWrite } };
    const qint64 balance = rs->value(0).toLongLong() + newUnpaid - oldUnpaid;
    if (!FitsMoneyColumn(balance)) return LedgerOutcome::refused(MsgBalanceRange);
    // The customer was just read: a statement that changes no row now was stopped, not missing.
    if (db.execute(QStringLiteral("UPDATE Customer SET TotNoPay = ? WHERE Code = ?"), { balance, *id }) < 1)
        return FailedOn(db, MsgBalanceWrite);
    return {};
}

LedgerOutcome ApplyStockDelta(
    dao::Database& db, int tradeMode, bool stockLinked, const QString& oCode, qint64 newLitres, qint64 oldLitres)
{
    if (IsNoOil(oCode)) return {};
    const std::optional<qint32> id = CodeOf(oCode);
    if (!id) return { LedgerStatus::Done, { MsgStockWrite } };
    const auto rs = db.openSnapshot(QStringLiteral("SELECT Stock FROM Oil WHERE Code = ?"), { *id });
    if (!rs) return FailedOn(db, MsgStockWrite);
    if (rs->recordCount() == 0) return { LedgerStatus::Done, { MsgStockWrite } };
    double stock = 0.0;
    if (stockLinked) {
        if (newLitres == oldLitres) return {};
        // An older file's quantity beyond what a line may carry saturates to the 64-bit limits:
        // the difference is taken where it cannot overflow.
        const double moved = double(newLitres) - double(oldLitres);
        stock = rs->value(0).toDouble() + (tradeMode == SectionSale ? -moved : moved);
    }
    if (db.execute(QStringLiteral("UPDATE Oil SET Stock = ? WHERE Code = ?"), { stock, *id }) < 1)
        return FailedOn(db, MsgStockWrite);
    // The oil register guards a typed stock by the stock it showed. The news comes on the next turn
    // of the event loop, after the caller's transaction ended; the register compares what it listed
    // with what is stored then, so a write rolled back moves nothing there.
    TellRowsWritten(db, QStringLiteral("Oil"), QStringLiteral("Code"), { *id });
    return {};
}

StockCheck CheckStock(dao::Database& db, const QString& oCode, qint64 quantity, qint64 ownLitres)
{
    const std::optional<qint32> id = CodeOf(oCode);
    if (!id) return StockNoOil;
    const auto rs = db.openSnapshot(QStringLiteral("SELECT Stock FROM Oil WHERE Code = ?"), { *id });
    if (!rs || rs->recordCount() == 0) return StockNoOil;
    const QVariant stock = rs->value(0);
    if (stock.isNull()) return StockEnough;
    const double needed = double(quantity) - double(ownLitres);
    if (needed > 0 && stock.toDouble() < needed) return StockShort;
    if (stock.toDouble() == 0.0) return StockEmpty;
    return StockEnough;
}

LedgerOutcome DeleteTradeLine(dao::Database& db, TradeLine& line)
{
    if (!line.hasRow()) return {};
    dao::Transaction tx(db);
    if (!tx.isActive()) return FailedOn(db, MsgDeleteFailed);
    if (std::optional<LedgerOutcome> stale = RefuseStaleLine(db, line, MsgDeleteFailed)) return *stale;
    const std::optional<TradeRow> row = ReadTradeRow(db, line.cell(TradeLine::CellCode));
    // Only goods lines and payments are the entry window's to delete; a row gone meanwhile changes nothing.
    if (!row || !(row->Section == SectionPurchase || row->Section == SectionSale || row->isPayment()))
        return FailedOn(db, MsgDeleteFailed);

    LedgerOutcome out;
    const QString cuCode = QString::number(row->CuCode);
    // An older file's payment may carry a discount; the balance counted Collect + DC.
    const LedgerOutcome balance = row->isPayment() ? ApplyBalanceDelta(db, cuCode, 0, row->Collect + row->DC)
                                                   : ApplyBalanceDelta(db, cuCode, row->unpaid(), 0);
    if (!out.absorb(balance)) return out;
    // The litres go back as whole litres, the way they were taken, whether stock is linked or not.
    const qint64 litres = WholeLitres(row->Quantity);
    if (litres != 0) {
        const int direction = row->isPayment() ? line.TradeMode : row->Section;
        if (!out.absorb(ApplyStockDelta(db, direction, true, QString::number(row->OCode), 0, litres))) return out;
    }
    if (db.execute(QStringLiteral("DELETE FROM Trade WHERE Code = ?"), { row->Code }) != 1 || !tx.commit())
        return FailedOn(db, MsgDeleteFailed);
    line.clearCells();
    return out;
}
