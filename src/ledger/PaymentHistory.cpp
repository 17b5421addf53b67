#include "ledger/PaymentHistory.h"
#include "core/BalanceRule.h"

#include "core/EntryLimits.h"
#include "core/TextHelpers.h"
#include "core/WrittenRows.h"
#include "ledger/LineValues.h"

#include <limits>
#include <optional>

namespace {

// Trade.Decision of a payment settled in full and in part.
constexpr int DecisionDone = 1;
constexpr int DecisionPart = 2;

// What a correction or a deletion reads inside its transaction before it writes: the counterpart's
// balance and the payment row, both still there and still belonging together.
struct PaymentRows
{
    qint32 cuCode = 0;
    qint64 balance = 0;
    TradeRow payment;
};

// The listed payment row changed or deleted at another desk since it was listed: the refusal.
std::optional<LedgerOutcome> staleRefusal(
    dao::Database& db, const QString& rowCode, std::optional<qint64> listedStamp, const QString& failure)
{
    const std::optional<qint32> code = CodeOf(rowCode);
    if (!code) return FailedOn(db, failure);
    const RowCheck check = RowStamp { *code, listedStamp }.check(db, TradeRowShape());
    if (check == RowCheck::Same) return std::nullopt;
    if (check == RowCheck::Failed) return FailedOn(db, failure);
    LedgerOutcome out = LedgerOutcome::refused(MsgChangedElsewhere);
    out.changedElsewhere = true;
    out.rowGone = check == RowCheck::Gone;
    return out;
}

std::optional<PaymentRows> readPaymentRows(dao::Database& db, const QString& cuCode, const QString& rowCode)
{
    const std::optional<qint32> cu = CodeOf(cuCode);
    if (!cu) return std::nullopt;
    const auto rs = db.openSnapshot(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), { *cu });
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    const std::optional<TradeRow> row = ReadTradeRow(db, rowCode);
    // A line listed earlier whose row was deleted, turned back into a goods line or moved to another
    // counterpart meanwhile is no payment of this one any more.
    if (!row || !row->isPayment() || row->CuCode != *cu) return std::nullopt;
    return PaymentRows { *cu, rs->value(0).toLongLong(), *row };
}

// The entry window beside the history lists the payment and shows the balance.
void tellWritten(dao::Database& db, const PaymentRows& rows)
{
    TellRowsWritten(db, QStringLiteral("Trade"), QStringLiteral("Code"), { rows.payment.Code });
    TellRowsWritten(db, QStringLiteral("Customer"), QStringLiteral("Code"), { rows.cuCode });
}

} // namespace

PaymentList LoadPayments(dao::Database& db, const QString& cuCode)
{
    PaymentList list;
    const std::optional<qint32> cu = CodeOf(cuCode);
    if (!cu) return list;
    const auto rs = db.openSnapshot(
        QStringLiteral("SELECT Code, DeciDate, Decision, SaleAll, Collect, " ORVANE_GOODS_UNPAID_SQL " AS NoPay, %1 FROM Trade "
                       "WHERE Section = 5 AND Reserve = 0 AND CuCode = ? ORDER BY DeciDate, Code")
            .arg(TradeRowShape().stampSql()),
        { *cu });
    if (!rs) return list;
    list.RowsRead = rs->recordCount();
    list.Lines.reserve(size_t(list.RowsRead));
    for (; !rs->eof(); rs->moveNext()) {
        const int decision = rs->value(2).toInt();
        if (decision != DecisionDone && decision != DecisionPart) continue;
        PaymentLine line;
        const QString date = NullToStr(rs->value(1)).left(10);
        if (!date.trimmed().isEmpty())
            line.Date = date;
        else
            line.Date = decision == DecisionDone ? QStringLiteral("결  재") : QStringLiteral("일부결재");
        line.SaleAll = rs->value(3).toLongLong();
        line.Collect = rs->value(4).toLongLong();
        line.Remaining = rs->value(5).toLongLong();
        line.Code = NullToStr(rs->value(0));
        line.Stamp = rs->value(6).toLongLong();
        list.Lines.push_back(line);
    }
    return list;
}

QString FindCustomerName(dao::Database& db, const QString& code)
{
    const std::optional<qint32> id = CodeOf(code);
    if (!id) return QString();
    const auto rs = db.openSnapshot(
        QStringLiteral("SELECT C_Name, U_Name, Tel_Home FROM Customer WHERE Code = ?"), { *id });
    if (!rs || rs->recordCount() == 0) return QString();
    const QString name = NullToStr(rs->value(0));
    if (!name.isEmpty()) return name;
    const QString owner = NullToStr(rs->value(1));
    if (!owner.isEmpty()) return owner;
    return NullToStr(rs->value(2));
}

LedgerOutcome CorrectPayment(dao::Database& db, const QString& cuCode, const QString& rowCode,
    std::optional<qint64> listedStamp, qint64 newAmount)
{
    // The range the message names (±2,147,483,647), so the lowest 32-bit value is refused with it too.
    if (!FitsMoneyColumn(newAmount) || !FitsMoneyColumn(-newAmount)) return LedgerOutcome::refused(MsgAmountRange);
    dao::Transaction tx(db);
    if (!tx.isActive()) return FailedOn(db, MsgPaymentSaveFailed);
    if (std::optional<LedgerOutcome> stale = staleRefusal(db, rowCode, listedStamp, MsgPaymentSaveFailed))
        return *stale;
    const std::optional<PaymentRows> rows = readPaymentRows(db, cuCode, rowCode);
    if (!rows) return FailedOn(db, MsgPaymentSaveFailed);
    const qint64 balance = rows->balance + rows->payment.Collect - newAmount;
    if (balance < 0) return LedgerOutcome::refused(MsgPaymentOverBalance);
    if (!FitsMoneyColumn(balance)) return FailedOn(db, MsgPaymentSaveFailed);
    if (db.execute(QStringLiteral("UPDATE Customer SET TotNoPay = ? WHERE Code = ?"), { balance, rows->cuCode }) != 1)
        return FailedOn(db, MsgPaymentSaveFailed);
    if (db.execute(QStringLiteral("UPDATE Trade SET Collect = ? WHERE Code = ?"), { newAmount, rows->payment.Code })
        != 1)
        return FailedOn(db, MsgPaymentSaveFailed);
    if (!tx.commit()) return FailedOn(db, MsgPaymentSaveFailed);
    tellWritten(db, *rows);
    return {};
}

LedgerOutcome DeletePayment(
    dao::Database& db, const QString& cuCode, const QString& rowCode, std::optional<qint64> listedStamp)
{
    dao::Transaction tx(db);
    if (!tx.isActive()) return FailedOn(db, MsgDeleteFailed);
    if (std::optional<LedgerOutcome> stale = staleRefusal(db, rowCode, listedStamp, MsgDeleteFailed)) return *stale;
    const std::optional<PaymentRows> rows = readPaymentRows(db, cuCode, rowCode);
    if (!rows) return FailedOn(db, MsgDeleteFailed);
    // The balance took the payment off with its discount (an older file's payments may carry one).
    const qint64 balance = rows->balance + rows->payment.Collect + rows->payment.DC;
    if (!FitsMoneyColumn(balance)) return FailedOn(db, MsgDeleteFailed);
    if (db.execute(QStringLiteral("UPDATE Customer SET TotNoPay = ? WHERE Code = ?"), { balance, rows->cuCode }) != 1)
        return FailedOn(db, MsgDeleteFailed);
    if (db.execute(QStringLiteral("DELETE FROM Trade WHERE Code = ?"), { rows->payment.Code }) != 1)
        return FailedOn(db, MsgDeleteFailed);
    if (!tx.commit()) return FailedOn(db, MsgDeleteFailed);
    tellWritten(db, *rows);
    return {};
}
