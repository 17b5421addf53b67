// Two neighbouring year files read side by side: which of their customers, staff members or vehicles
// and oils are one record. Files made by earlier versions numbered each file alone, so one code may
// name two different records there; a row of one file is joined to a row of the other only when it is
// the same record: the newer row came from the older by a carry-over of this program, or the names
// agree, or the operator said they are one. Anything else is a clash, named to the operator and left
// as it is.
#pragma once

#include "core/Global.h"
#include "core/TradeCodes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <QString>
#include <map>
#include <optional>

// The mark a carry-over (or a re-carry) leaves in the newer file: the file it was made from and the
// highest code of each kind it took over. Codes at or below it came from that file (codes are never
// handed out twice); a kind without a code is joined by name alone. The oils it covers hold in their
// opening-stock rows the stock passed from that file; so do the oils a re-carry carried whole
// (stockPassed). Any other oil's opening row is as the pair's maker left it.
struct CarriedMark
{
    CodeMarks codes;
    // What the operator said of codes whose names differ in the two files: one record or not. A
    // record a re-carry brought over whole is one record too.
    std::map<std::pair<CodeKind, qint64>, bool> answers;
    // Records of the older file the operator said are another code's record in the newer one (the
    // same name registered again there): older code to newer code.
    std::map<std::pair<CodeKind, qint64>, qint64> joinedTo;
    QSet<qint64> stockPassed;
    // Made by this program's carry-over, which lists what it took: a kind without a code had no
    // record then, and the dispensers are listed one by one.
    bool listsEverything = false;
    // The dispensers' figures as they were passed from the older file, by code.
    struct Dispenser
    {
        QVariant rest;
        QVariant meter;
        QVariant editDate;
    };
    std::map<qint64, Dispenser> dispensers;

    std::optional<bool> answer(CodeKind kind, qint64 code) const;
    // The older file's code of the record the operator joined to the newer file's newerCode; none
    // when no join was kept, or when more than one older record was joined to it (nothing to pick).
    std::optional<qint64> joinedFrom(CodeKind kind, qint64 newerCode) const;
    // The highest code of the kind the carry-over took; none when it took none or the mark has none.
    std::optional<qint64> highest(CodeKind kind) const;
    bool covers(CodeKind kind, qint64 code) const;
    // The oil's opening-stock row holds the stock passed from that file.
    bool passedStockOf(qint64 oil) const { return covers(CodeKind::Oil, oil) || stockPassed.contains(oil); }
};

// The one rule by which two names are the same name: blanks of any script at either end aside, and
// the case of the basic Latin letters (as the database compares text). An empty result says nothing
// about the record.
QString RecordNameKey(const QString& name);

// The mark db (schema "main" or an attached one) holds for a carry from the file named sourceName
// (its name, without regard to case); nothing when there is none or it cannot be read.
std::optional<CarriedMark> CarriedFrom(dao::Database& db, const QString& sourceName);
// The counterparts (customers and suppliers) of the file named sourceName that the operator joined to
// db's records of other codes: their code there, with the code of db's record. None when db's mark
// cannot be read.
QHash<qint64, qint64> JoinedCounterparts(dao::Database& db, const QString& sourceName);

// Records in db that it was carried from sourceName with those codes, replacing the mark it held and
// forgetting what was recorded for any other file. Runs in the caller's transaction, if any.
bool MarkCarriedFrom(dao::Database& db, const QString& sourceName, const CodeMarks& codes);

// Records the operator's answer for one code of that kind (one record or not), in place of any
// earlier one. Runs in the caller's transaction, if any.
bool RecordSameAnswer(dao::Database& db, const QString& sourceName, CodeKind kind, qint64 code, bool same);

// Records that the older file's record `olderCode` is the newer file's `newerCode`. Runs in the
// caller's transaction, if any.
bool RecordJoinedTo(dao::Database& db, const QString& sourceName, CodeKind kind, qint64 olderCode, qint64 newerCode);

// Records the dispenser's figures as they were passed from sourceName, in place of earlier ones.
bool RecordDispenserPassed(dao::Database& db, const QString& sourceName, qint64 code, const CarriedMark::Dispenser& passed);

// The mark of a carry-over on the new file db, a copy of the file named sourceName: the highest code
// of each kind, and every dispenser with its figures. Runs in the caller's transaction, if any.
bool MarkCarryOver(dao::Database& db, const QString& sourceName);

// Records that the oil's opening-stock row now holds the stock passed from sourceName.
bool RecordStockPassed(dao::Database& db, const QString& sourceName, qint64 oil);

// The codes of each kind db's rows hold now (Customer, Charge, Oil), for MarkCarriedFrom.
std::optional<CodeMarks> RowCodes(dao::Database& db);

// Whether the code names one record in both files: olderName and newerName are the names each file
// gives it. Carried by this program, the same name (RecordNameKey), or the operator's answer.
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
// `olderSchema`, by kind and code; nothing when they cannot be read.
std::optional<QList<YearClash>> YearClashes(
    dao::Database& db, const QString& olderSchema, const std::optional<CarriedMark>& carried);

// The question whether a clash is one record after all, naming what each year calls it; asked once
// per code, its answer kept by RecordSameAnswer.
QString SameRecordQuestion(const YearClash& clash, int olderYear, int newerYear);

// One line naming a clash: "거래처 301 : 2025년 늦은상회 / 2026년 신규유통".
QString YearClashLine(const YearClash& clash, int olderYear, int newerYear);

// What the messages call a record of the kind: "거래처", "석유", "담당/차량".
QString RecordKindWord(CodeKind kind);
// A record's name as the messages show it: "(이름 없음)" for one without a name.
QString ShownRecordName(const QString& name);
