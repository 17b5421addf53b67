// Two neighbouring year files read side by side: which of their customers, staff members or vehicles
// and oils are one record. Files made by earlier versions numbered each file alone, so one code may
// name two different records there; a row of one file is joined to a row of the other only when it is
// the same record: the newer row came from the older by a carry-over of this program, or the names
// agree. Anything else is a clash, named to the operator and left as it is.
#pragma once

#include "core/Global.h"
#include "core/TradeCodes.h"

#include <QList>
#include <QString>
#include <optional>

// The mark a carry-over (or a re-carry) leaves in the newer file: the file it was made from and the
// highest code of each kind it took over. Codes at or below it came from that file (codes are never
// handed out twice); a kind without a code is joined by name alone. Its presence also says that the
// oils' opening-stock rows hold the stock passed from that file.
struct CarriedMark
{
    CodeMarks codes;
};

// The mark db (schema "main" or an attached one) holds for a carry from the file named sourceName
// (its name, without regard to case); nothing when there is none or it cannot be read.
std::optional<CarriedMark> CarriedFrom(dao::Database& db, const QString& sourceName);

// Records in db that it was carried from sourceName with those codes, replacing what it held. Runs in
// the caller's transaction, if any.
bool MarkCarriedFrom(dao::Database& db, const QString& sourceName, const CodeMarks& codes);

// The codes of each kind db's rows hold now (Customer, Charge, Oil), for MarkCarriedFrom.
std::optional<CodeMarks> RowCodes(dao::Database& db);

// An SQL condition that the row `older` (of the older file) and the row `newer` (of the newer file) of
// that kind, sharing a code, are one record.
QString SameRecordCondition(CodeKind kind, const std::optional<CarriedMark>& carried, const QString& older,
    const QString& newer);

// The same rule for one code read out of the two files: older and newer are the names each file gives it.
bool SameRecord(CodeKind kind, const std::optional<CarriedMark>& carried, qint64 code, const QString& olderName,
    const QString& newerName);

// Rows sharing a code that are not one record.
struct YearClash
{
    CodeKind kind = CodeKind::Customer;
    qint64 code = 0;
    QString olderName;
    QString newerName;
    qint64 olderBalance = 0; // customers: the older file's TotNoPay, Null as 0
};

// The clashes of every kind between the newer file db (main) and the older file attached to it as
// `olderSchema`; nothing when they cannot be read.
std::optional<QList<YearClash>> YearClashes(
    dao::Database& db, const QString& olderSchema, const std::optional<CarriedMark>& carried);

// One line naming a clash: "거래처 301 : 2025년 늦은상회 / 2026년 신규유통".
QString YearClashLine(const YearClash& clash, int olderYear, int newerYear);
