// The balance check behind the register's "잔액재정리": every counterpart's running balance recomputed
// from its opening balance and the year's ledger, the ones that drifted corrected, and the list of them.
#pragma once

#include "core/Global.h"

#include <QList>
#include <QString>

struct BalanceCorrection
{
    qint32 code = 0;
    QString name;
    qint64 oldBalance = 0; // a Null balance counts as 0
    qint64 newBalance = 0;
    // The computed balance lies beyond what TotNoPay holds (32 bits): listed, never written.
    bool unstorable = false;
    // Last year's file names another record by this code, and the opening balance is that record's
    // final balance (a re-carry that joined by code alone): listed, never written.
    QString clash;
};

struct BalanceCheckResult
{
    bool ok = false; // false: the failure has already been shown and nothing was written
    // Every balance found wrong, in the table's order: the corrected ones and the unstorable ones.
    QList<BalanceCorrection> corrections;
};

// The balance rule: BaseNoPay + Sum(SaleAll - Collect) of the goods lines (Section < 2, reservations
// included) - Sum(Collect + DC) of the payments (Section 5); a Null counts as 0. Computed for every
// counterpart in one statement and corrected in one transaction: all corrections are written or none.
// A counterpart whose opening balance came from another record of last year's file is not corrected
// but named: the correction would carry that record's balance on.
BalanceCheckResult CheckBalances(const DbPtr& db);

// One line per correction: name, TAB, old "#,##0", " -> ", new "#,##0", CR LF; an unstorable
// balance carries TAB and "저장할 수 없는 금액" before the CR LF.
QString BalanceCorrectionReport(const QList<BalanceCorrection>& corrections);

// The closing message: "모든 자료가 정상입니다." or the count (unstorable balances included), the text
// and the report.
QString BalanceCheckMessage(const QList<BalanceCorrection>& corrections);
// The same, led by the year whose file was checked ("2027년도 자료를 점검했습니다."): the sales
// entry's year list may stand on another year than the one the operator has in mind.
QString BalanceCheckMessage(const QList<BalanceCorrection>& corrections, const QString& checkedFile);
