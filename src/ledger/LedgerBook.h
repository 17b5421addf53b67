// The ledger's bookkeeping: a ledger row written with Customer.TotNoPay and Oil.Stock kept in step.
//
// How an operation is put together. Every operation that writes runs as ONE transaction on the
// connection it is given (dao::Transaction), so a row and its balance and stock deltas commit
// together or not at all:
//
//     dao::Transaction tx(db);
//     if (!tx.isActive()) return FailedOn(db, <the operation's message>);
//     if (std::optional<LedgerOutcome> stale = RefuseStaleLine(db, line, <the operation's message>))
//         return *stale;                                   // another desk changed or deleted the row
//     const std::optional<TradeRow> before = ReadTradeRow(db, line.cell(TradeLine::CellCode));
//     if (!before) return FailedOn(db, <the operation's message>);   // deleted meanwhile
//     ... refusals of the new values, before anything is written ...
//     ... write the row; a statement that changes no row fails with the operation's message ...
//     LedgerOutcome out;
//     if (!out.absorb(ApplyBalanceDelta(db, cuCode, before->unpaid(), newUnpaid))) return out;
//     if (!out.absorb(ApplyStockDelta(db, mode, linked, oil, WholeLitres(newQty), WholeLitres(before->Quantity))))
//         return out;
//     line.Stamp = TradeRowShape().read(db, code);         // what the line shows from now on
//     if (!tx.commit()) return FailedOn(db, <the operation's message>);
//     FillLineFromRow(*ReadTradeRow(db, code), line);   // or write the recomputed cells
//     return out;
//
// Returning early lets the guard roll everything back. The primitives below never open a
// transaction of their own and never show anything: they work inside the caller's, and hand back an
// outcome. Before-values (old unpaid, quantity, oil, payment) come from the stored row read inside
// the transaction, never from the cells, which give only the new values. A counterpart or oil that
// no longer exists is no failure: the delta's message rides along as a notice and the row is
// written. Quantities reach ApplyStockDelta as whole litres of the stored quantity (WholeLitres).
#pragma once

#include "core/RowGuard.h"
#include "ledger/LedgerQueries.h"
#include "ledger/TradeLine.h"

#include <optional>

// The steps' own messages.
inline const QString MsgInsertFailed = QStringLiteral("거래처 정보를 저장하는 중 오류가 발생했습니다.");
inline const QString MsgBalanceWrite = QStringLiteral("누적미수금액을 변경하려는 중 오류가 발생했습니다.");
inline const QString MsgStockWrite = QStringLiteral("석유 재고량을 누적시키려는 중 오류가 발생했습니다.");
inline const QString MsgDeleteFailed = QStringLiteral("거래내역을 삭제하는 중 오류가 발생했습니다.");
inline const QString MsgBalanceRange
    = QStringLiteral("누적미수금액이 허용 범위(±2,147,483,647원)를 벗어나 변경할 수 없습니다.");
inline const QString MsgBadDate = QStringLiteral("거래일자가 올바르지 않습니다. 월-일(MM-DD)로 입력하세요.");

// The failure of a step: its own message, unless another copy put a new file in the place of the
// one the connection holds; then that is said, as the step's words would send the operator looking
// for a fault in the line.
LedgerOutcome FailedOn(const dao::Database& db, const QString& stepMessage);

enum StockCheck { StockNoOil = 0, StockShort = 1, StockEnough = 2, StockEmpty = 3 };

// The columns of a ledger row a window shows and writes from: the stamp every listing of lines
// takes with them and every write checks.
const RowShape& TradeRowShape();

// Inside a write's transaction, before anything is written: nothing while the line's row still
// holds what the line shows. Otherwise the outcome that refuses the write with MsgChangedElsewhere,
// the line then showing the row as stored (or, the row gone, emptied); a failed read fails with
// `failure`.
std::optional<LedgerOutcome> RefuseStaleLine(dao::Database& db, TradeLine& line, const QString& failure);

// Inside a write's transaction, after the body wrote: nothing unless the row is covered by a tax
// invoice and the write changed its customer, its amount or its kind. Then the refusal naming the
// invoice: what an issued invoice states must stay what its lines hold, and deleting it on the
// register tab reopens the lines for a corrected one.
std::optional<LedgerOutcome> RefuseInvoicedChange(dao::Database& db, const TradeRow& before, const QString& failure);

// The row with that Code as stored, with its stamp; nothing when there is none (or the code is not a number, or the
// read failed).
std::optional<TradeRow> ReadTradeRow(dao::Database& db, const QString& code);

// The code of the next new ledger line: one past the highest code the file ever handed out (see
// core/TradeCodes.h), 0 in a ledger that never had a row. Nothing when the ledger cannot be read or
// the next code would not fit in 32 bits.
std::optional<qint32> NextTradeCode(dao::Database& db);

// Writes the new goods line's row: Code from the row-code cell, the mode's Section and CuSection,
// the customer cells and the customer copies of the look-up, the date from the year shown and the
// date cell, no oil and no amounts. When it fails the line is left without a row (cell 15 empty).
LedgerOutcome InsertTradeRow(dao::Database& db, TradeLine& line, const CustomerInfo& customer);

// Moves the counterpart's TotNoPay by newUnpaid - oldUnpaid. A balance that would leave 32 bits is
// refused with MsgBalanceRange.
LedgerOutcome ApplyBalanceDelta(dao::Database& db, const QString& cuCode, qint64 oldUnpaid, qint64 newUnpaid);

// Moves the oil's stock by whole litres: sale mode current - new + old, purchase mode current + new
// - old, at full precision; when stock is not linked the stock becomes 0 instead. A line without an
// oil (code empty, 0 or -1) moves nothing and says nothing.
LedgerOutcome ApplyStockDelta(
    dao::Database& db, int tradeMode, bool stockLinked, const QString& oCode, qint64 newLitres, qint64 oldLitres);

// Compares a quantity with the oil's stock. ownLitres are what the line already took from the stock:
// only the litres beyond them must be there, and a quantity that adds none is never short.
StockCheck CheckStock(dao::Database& db, const QString& oCode, qint64 quantity, qint64 ownLitres = 0);

// Deletes the line's row (while it holds what the line shows), giving back its unpaid amount (a payment: Collect + DC) to the counterpart
// and its whole litres to the stock, linked or not. Done: the line's cells are emptied.
LedgerOutcome DeleteTradeLine(dao::Database& db, TradeLine& line);
