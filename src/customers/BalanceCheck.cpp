#include "customers/BalanceCheck.h"

#include "core/BalanceRule.h"
#include "core/FileCheck.h"
#include "core/ModCommon.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "platform/text/Format.h"

#include <QFileInfo>
#include <QHash>
#include <limits>
#include <optional>

namespace {

// Only the counterparts whose stored balance differs come back, so the check reads one row per
// correction, not one per counterpart. Both sums come from one pass over the ledger; a Null in a
// summed column counts as 0, as in every other balance: an older or converted file's payment without
// a discount still paid, and its sale without a collected amount still sold. The ledger is read in its own order
// (NOT INDEXED): through the counterpart index every row would be a scattered visit.
const char* const kDriftSql
    = "SELECT Code, C_Name, TotNoPay, Balance, BaseNoPay FROM (SELECT c.rowid AS Id, c.Code, c.C_Name, c.TotNoPay, "
      "ifnull(c.BaseNoPay, 0) AS BaseNoPay, "
      "ifnull(c.BaseNoPay, 0) + ifnull(t.Goods, 0) - ifnull(t.Paid, 0) AS Balance FROM Customer AS c "
      "LEFT JOIN (SELECT CuCode, Sum(iif(Section < 2, " ORVANE_GOODS_UNPAID_SQL ", NULL)) AS Goods, "
      "Sum(iif(Section = 5, " ORVANE_PAYMENT_SETTLED_SQL ", NULL)) AS Paid FROM Trade NOT INDEXED "
      "WHERE Section < 2 OR Section = 5 GROUP BY CuCode) AS t ON t.CuCode = c.Code) "
      "WHERE ifnull(TotNoPay, 0) <> Balance ORDER BY Id";

const char* const kUpdateSql = "UPDATE Customer SET TotNoPay = ? WHERE Code = ?";

// A busy or damaged file is told in its own sentence: the statement belongs only beside the
// engine's own words.
void showDbError(const DbPtr& db, const QString& statement)
{
    if (ShowPlainRefusal(db->lastError())) return;
    ShowError(db->lastError().description + QStringLiteral("\r") + statement, QStringLiteral("ERROR"));
}

QString money(qint64 value)
{
    return text::formatNumber(double(value), QStringLiteral("#,##0"));
}

// The customers of this file whose code names another record in last year's file, by code. Last
// year's file that cannot be read is named, and the check goes on without it.
QHash<qint64, YearClash> lastYearClashes(const DbPtr& db)
{
    QHash<qint64, YearClash> byCode;
    const std::optional<int> year = YearOfFileName(QFileInfo(db->path()).fileName());
    if (!year) return byCode;
    const QString last = dao::resolvePathNoCase(JoinPath(QFileInfo(db->path()).absolutePath(), YearFileName(*year - 1)));
    const QString refusal = NeighbourYearRefusal(last);
    if (!refusal.isEmpty()) {
        ShowError(refusal, QStringLiteral("ERROR"));
        return byCode;
    }
    if (!QFileInfo::exists(last)) return byCode;
    if (!db->attachReadOnly(last, QStringLiteral("balance_last"))) {
        ShowError(NeighbourYearRefusal(last, db->lastError()), QStringLiteral("ERROR"));
        return byCode;
    }
    const std::optional<CarriedMark> carried = CarriedFrom(*db, QFileInfo(last).fileName());
    const std::optional<QList<YearClash>> clashes = YearClashes(*db, QStringLiteral("balance_last"), carried);
    const dao::Error why = db->lastError();
    db->execute(QStringLiteral("DETACH DATABASE balance_last"));
    if (!clashes) {
        ShowError(NeighbourYearRefusal(last, why), QStringLiteral("ERROR"));
        return byCode;
    }
    // A customer the operator joined to last year's record of another code has that record for last
    // year, the same one: whatever last year holds under its own code is not its.
    for (const YearClash& clash : *clashes)
        if (clash.kind == CodeKind::Customer && !(carried && carried->joinedFrom(CodeKind::Customer, clash.code)))
            byCode.insert(clash.code, clash);
    return byCode;
}

} // namespace

BalanceCheckResult CheckBalances(const DbPtr& db)
{
    BalanceCheckResult result;
    if (const QString damage = CheckFileBeforeRewrite(db); !damage.isEmpty()) {
        ShowError(damage, QStringLiteral("ERROR"));
        return result;
    }
    const QHash<qint64, YearClash> clashes = lastYearClashes(db);
    // The wrong balances are read inside the transaction that corrects them, which holds the write
    // lock: another copy's sale between the read and the correction would otherwise be undone.
    dao::Transaction tx(*db);
    if (!tx.isActive()) {
        showDbError(db, QStringLiteral("BEGIN"));
        return result;
    }
    RsPtr rs;
    if (!OpenRecordsetChecked(db, rs, QString::fromLatin1(kDriftSql))) return result;
    const QString update = QString::fromLatin1(kUpdateSql);
    QList<BalanceCorrection> corrections;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        BalanceCorrection c;
        c.code = rs->value(0).toInt();
        c.name = rs->value(1).toString();
        c.oldBalance = rs->value(2).toLongLong();
        c.newBalance = rs->value(3).toLongLong();
        if (const auto clash = clashes.constFind(c.code);
            clash != clashes.cend() && clash->olderBalance == rs->value(4).toLongLong()) {
            c.clash = clash->olderName;
            corrections.append(c);
            continue;
        }
        // The column would refuse it: the balance stays wrong, and the operator must be told so.
        if (c.newBalance < std::numeric_limits<qint32>::min() || c.newBalance > std::numeric_limits<qint32>::max()) {
            c.unstorable = true;
            corrections.append(c);
            continue;
        }
        const int changed = db->execute(update, { c.newBalance, c.code });
        // Any other refusal would leave a wrong balance unreported, as would a failure.
        if (changed < 0 || (changed == 0 && db->lastError().isSet())) {
            showDbError(db, update);
            return result;
        }
        if (changed > 0) corrections.append(c);
    }
    if (!tx.commit()) {
        showDbError(db, QStringLiteral("COMMIT"));
        return result;
    }
    QList<qint64> corrected;
    for (const BalanceCorrection& c : corrections)
        if (!c.unstorable && c.clash.isEmpty()) corrected << c.code;
    TellRowsWritten(*db, QStringLiteral("Customer"), QStringLiteral("Code"), corrected);
    result.ok = true;
    result.corrections = std::move(corrections);
    return result;
}

QString BalanceCorrectionReport(const QList<BalanceCorrection>& corrections)
{
    QString report;
    for (const BalanceCorrection& c : corrections)
        report += c.name + QLatin1Char('\t') + money(c.oldBalance) + QStringLiteral(" -> ")
            + money(c.newBalance) + (c.unstorable ? QStringLiteral("\t저장할 수 없는 금액") : QString())
            + (c.clash.isEmpty() ? QString()
                                 : QStringLiteral("\t전년도의 같은 코드는 다른 거래처(%1)이고 기초잔액이 그 거래처의 잔액과 같아 "
                                                  "고치지 않았습니다. 기초잔액을 확인하십시오.")
                                       .arg(c.clash))
            + QStringLiteral("\r\n");
    return report;
}

QString BalanceCheckMessage(const QList<BalanceCorrection>& corrections)
{
    if (corrections.isEmpty()) return QStringLiteral("모든 자료가 정상입니다.");
    return QString::number(corrections.size())
        + QStringLiteral("건의 자료에서 문제가 발견되었습니다.\r\n\r\n")
        + BalanceCorrectionReport(corrections);
}

QString BalanceCheckMessage(const QList<BalanceCorrection>& corrections, const QString& checkedFile)
{
    const QString name = QFileInfo(checkedFile).fileName();
    const std::optional<int> year = YearOfFileName(name);
    const QString checked = year ? QStringLiteral("%1년도 자료를 점검했습니다.").arg(*year)
                                 : QStringLiteral("%1 파일의 자료를 점검했습니다.").arg(name);
    return checked + QStringLiteral("\r\n\r\n") + BalanceCheckMessage(corrections);
}
