// Changing an existing ledger line after entry: its oil, staff, customer, kind and unit price, each
// in one transaction (see the top of LedgerBook.h) with the counterpart's balance and the oil's
// stock moved from the stored row's before-values. Done means the line now has the change; refused
// or failed, nothing is written and the line is shown as the ledger holds the row. A refusal
// without messages is a chosen record that is not there (the window puts the old text back).
#pragma once

#include "ledger/LedgerBook.h"

inline const QString MsgChangeOil = QStringLiteral("석유 데이터를 변경하는 중 오류가 발생했습니다.");
inline const QString MsgChangeCharge = QStringLiteral("담당자를 변경하는 중 오류가 발생했습니다.");
inline const QString MsgChangeCustomer = QStringLiteral("거래처 데이터를 변경하는 중 오류가 발생했습니다.");
inline const QString MsgChangeToGoods = QStringLiteral("데이터를 갱신하는 중 오류가 발생했습니다.");
inline const QString MsgChangeToCollect = QStringLiteral("데이터를 변경하는 중 오류가 발생했습니다.");
inline const QString MsgChangeUnitPrice = QStringLiteral("단가 데이터 변경 중 오류가 발생했습니다.");
// A payment's counterpart is not changed; the text names the mode's payment.
QString MsgPaymentCustomer(int tradeMode);

// The line's oil becomes the oil `newOilCode`, at its price for the mode rounded to whole won, with
// no quantity and no amounts: the stored unpaid leaves the balance and the stored litres go back
// to the old oil (not linked: its stock becomes 0).
LedgerOutcome ChangeOil(dao::Database& db, TradeLine& line, const QString& newOilCode);
// The staff member or vehicle of cell 14, with its name from the staff register.
LedgerOutcome ChangeCharge(dao::Database& db, TradeLine& line);
// The line's counterpart becomes `newCustomerCode`, with its copies and no oil or amounts. The old
// counterpart, read from the stored row, loses the line's unpaid amount and the line's litres go
// back to their oil, in the same transaction as the row.
LedgerOutcome ChangeCustomer(dao::Database& db, TradeLine& line, const QString& newCustomerCode);
// A goods line becomes a payment: its unpaid leaves the balance, its litres go back, and the row
// holds the balance after that as the balance before the payment, which is typed next.
LedgerOutcome ChangeToCollectRow(dao::Database& db, TradeLine& line);
// A payment becomes a goods line of the mode dated from cell 1: the payment (with an older file's
// discount) goes back onto the balance, and the row holds no amounts.
LedgerOutcome ChangeToGoodsLine(dao::Database& db, TradeLine& line);
// The unit price of cell 6 on the stored quantity, with the discount and collected amount of cells
// 8 and 9: gross, net and unpaid, the balance by the unpaid's change; the stock stays.
LedgerOutcome ChangeUnitPrice(dao::Database& db, TradeLine& line);
