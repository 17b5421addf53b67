// A counterpart's payments as the payment history lists them, and the two writes it makes: a
// payment's amount corrected and a payment deleted, each with the counterpart's balance moved by the
// bookkeeping rule in one transaction. No widgets: the window only shows what these hand back.
#pragma once

#include "ledger/LedgerBook.h"

#include <QString>
#include <optional>
#include <vector>

inline const QString MsgPaymentOverBalance
    = QStringLiteral("입력하신 결재액이 현재미수금보다 많습니다. 다시 입력하여 주십시요.");
inline const QString MsgPaymentSaveFailed = QStringLiteral("거래내역을 저장하는 중 오류가 발생했습니다.");
// Deletion uses MsgDeleteFailed of the ledger book: the same step, the same words.

// One listed payment: the settlement date (or the decision's word when it has none), the balance
// before it, the payment and the balance after it, and the row's Code.
struct PaymentLine
{
    QString Date;
    qint64 SaleAll = 0;
    qint64 Collect = 0;
    qint64 Remaining = 0;
    QString Code;
    qint64 Stamp = 0; // the row's stamp as listed (TradeRowShape)
};

struct PaymentList
{
    // Every payment row read, listed or not; the lines the next load clears.
    int RowsRead = 0;
    // The rows settled in full or in part, in the order read; other decisions take no line.
    std::vector<PaymentLine> Lines;
};

// The counterpart's payment rows (Section 5, not reserved), rows without a settlement date first.
// A code that is empty or no number lists nothing.
PaymentList LoadPayments(dao::Database& db, const QString& cuCode);

// The name a counterpart is shown by: C_Name, else U_Name, else Tel_Home; "" when there is none.
QString FindCustomerName(dao::Database& db, const QString& code);

// The payment row's Collect becomes newAmount and the counterpart's TotNoPay moves by old - new, the
// old amount being the stored one. Refused, writing nothing: an amount beyond 32 bits
// (MsgAmountRange), or one more than the balance with the old payment taken back
// (MsgPaymentOverBalance), and one whose row no longer holds what was listed with `listedStamp`,
// changed or deleted at another desk (MsgChangedElsewhere, changedElsewhere). Failed and rolled back
// (MsgPaymentSaveFailed): the counterpart is gone or the row is no longer this counterpart's
// payment, the balance would leave 32 bits, or a write changes no row.
LedgerOutcome CorrectPayment(dao::Database& db, const QString& cuCode, const QString& rowCode,
    std::optional<qint64> listedStamp, qint64 newAmount);

// Deletes the payment row and gives its stored Collect + DC back to the counterpart's TotNoPay.
// Refused and failed (MsgDeleteFailed) on the same grounds as a correction.
LedgerOutcome DeletePayment(
    dao::Database& db, const QString& cuCode, const QString& rowCode, std::optional<qint64> listedStamp);
