// Writing one edited cell of an existing ledger line: the row, the line's recomputed cells, and the
// counterpart's balance and the oil's stock moved by the change, in one transaction (see the top of
// LedgerBook.h). Each reads the new values from the line's cells and the before-values from the
// stored row; a line without a row (cell 15 empty) is left alone. Refused or failed: nothing
// written, the line shown as the ledger holds the row.
#pragma once

#include "ledger/LedgerBook.h"

inline const QString MsgOilWrite = QStringLiteral("석유정보를 저장하는 중 오류가 발생했습니다.");
inline const QString MsgChargeWrite = QStringLiteral("담당자에 대한 정보를 저장하는 중 오류가 발생했습니다.");
inline const QString MsgQuantityWrite = QStringLiteral("거래내역을 저장하는 중 오류가 발생했습니다.");
inline const QString MsgDateWrite = QStringLiteral("거래일자를 변경하는 중 오류가 발생했습니다.");
inline const QString MsgDCWrite = QStringLiteral("D/C 금액을 변경하는 중 오류가 발생했습니다.");
inline const QString MsgOilNotRegistered = QStringLiteral("석유가 등록되어 있지 않습니다.");
inline const QString MsgStockShort = QStringLiteral("석유 재고량이 입력하신 석유유량보다 적습니다.");
inline const QString MsgZeroPrice = QStringLiteral("단가가 0원이어서 금액으로 수량을 계산할 수 없습니다.");
// The texts that name the mode's goods and payments.
QString MsgCollectWrite(int tradeMode);
QString MsgCollectOverAmount(int tradeMode);
QString MsgCollectAndDCOverAmount(int tradeMode);
QString MsgCollectRowWrite(int tradeMode);
QString MsgAmountWrite(int tradeMode);

// The oil chosen for a line that had none: Cost, OCode and OilName from cells 6, 13 and 4. Litres
// the line already carries (typed while stock was not linked) go to that oil while stock is linked.
LedgerOutcome UpdateRowOil(dao::Database& db, TradeLine& line);
// The staff member or vehicle chosen for a line that had none: CCode and Charge from cells 14, 11.
LedgerOutcome UpdateRowCharge(dao::Database& db, TradeLine& line);
// The typed quantity (cell 5) at the unit price (cell 6) with the discount and collected amount:
// gross, net and unpaid, the balance by the unpaid's change and, while stock is linked, the stock by
// the whole litres' change. While linked a line without an oil is refused, and in sale mode so is a
// quantity whose extra litres the stock does not hold.
LedgerOutcome UpdateRowQuantity(dao::Database& db, TradeLine& line);
// The collected or paid amount of a goods line (cells 7, 8, 9); refused when it, or it and the
// discount, exceed the amount.
LedgerOutcome UpdateRowCollect(dao::Database& db, TradeLine& line);
// The amount of a payment (cell 9) against the balance before it (cell 7), dated from cell 1; the
// balance moves by the previous payment less the new one.
LedgerOutcome UpdateCollectRow(dao::Database& db, TradeLine& line);
// The date cell: DealDate of a goods line, DeciDate of a payment.
LedgerOutcome UpdateRowDate(dao::Database& db, TradeLine& line);
// The discount (cell 8) and collected amount (cell 9) against the stored amount; the unpaid may go
// below 0.
LedgerOutcome UpdateRowDC(dao::Database& db, TradeLine& line);
// The typed amount (cell 7): the quantity follows as amount / unit price rounded to whole won, both
// halves to even, and the stock moves by the litres' change, linked or not (not linked: set to 0).
// A price that rounds to 0 is refused.
LedgerOutcome UpdateRowAmount(dao::Database& db, TradeLine& line);
