// The year-end file work without windows: the carry-over of the start-up year's file into the next
// year's file, and the re-carry of last year's final balances into this year's opening balances.
#pragma once

#include "core/FileBuild.h"
#include "core/Global.h"
#include "core/TradeCodes.h"
#include "core/YearFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The question before the carry-over of `year` into the year after it.
QString CarryOverQuestion(int year);

// The work entered into a next year's file since the carry-over made it: its lines (how many, the
// first day among them), its delivery reservations, the records registered there, the tax invoices
// issued for its lines.
struct EnteredLines
{
    int count = 0;
    QString firstDay; // "YYYY-MM-DD"; "" when none of them carries a date
    int reservations = 0;
    // One piece for each kind of record registered there, naming them: "거래처 1곳(새봄상회, 초기미수 30,000)".
    QStringList registered;
    int invoices = 0;

    bool onlyLines() const { return reservations == 0 && registered.isEmpty() && invoices == 0; }
    bool any() const { return count > 0 || !onlyLines(); }
};

// What of `db` (the year file of `year`) no carry-over put there: every row naming a counterpart
// (the carry-over leaves none), rows without one dated in that year or later, the counterparts, oils,
// staff and vehicles, and dispensers the file from which it was carried over (`olderFile`) does not
// hold under their codes, and the invoices of the tax-invoice register in its folder issued for its
// lines. nullopt when a file could not be read (db's error set, or `error`).
std::optional<EnteredLines> LinesEnteredIn(dao::Database& db, int year, const QString& olderFile, dao::Error* error = nullptr);

// What the carry-over says of a next year's file that already holds entered work: what and how much.
// Such a file is never built over: the re-carry keeps it.
QString CarryOverLinesText(int nextYear, const EnteredLines& lines);

// The next year's file made from the start-up year's file: the ledger emptied but for the oils'
// opening-stock rows and rows without a counterpart, each counterpart's final balance made its opening
// balance, everything else as it stands. A file already there is kept (FileBuildResult::keptAs); one
// that holds entered lines is not replaced at all (the step Check fails, saying so). One
// carry-over, backup or restore at a time on the data folder: another one running refuses this one.
FileBuildResult CarryOverYear(const QString& source, const QString& target);

// Why a carry-over did not start: another copy of the program is carrying over, backing up or
// restoring the same data folder.
QString CarryOverBusyText();

// The closing message of a carry-over, naming where a replaced file was kept.
QString CarryOverDoneText(int nextYear, const FileBuildResult& result);
// The one message of a failed carry-over: the step, the file and what the engine said.
QString CarryOverFailureText(const FileBuildResult& result);

struct RecarryResult
{
    enum Outcome { Done, NoSource, NoTarget, Failed, Busy };
    Outcome outcome = Failed;
    int rows = 0;      // counterparts of the source
    // Rows of the two files sharing a code that are not one record, one line each: left as they were.
    QStringList clashes;
    // Rows the operator answered for that another desk had answered otherwise meanwhile: carried or
    // left as that answer says, one line each.
    QStringList answeredElsewhere;
    // Records last year made after the carry-over, brought into this year's file whole.
    struct Added
    {
        int customers = 0;
        int oils = 0;
        int staff = 0;
        int dispensers = 0;
    } added;
    // Records the carry-over took that this year's file has deleted since: left deleted, one line each.
    QStringList deleted;
    // Records or figures left because the files cannot tell what to do with them, one line each with why.
    QStringList unsure;
    // Failed: the first failure; nothing was written then. Busy: what holds the folder, or that another
    // desk's re-carry changed what was asked meanwhile.
    dao::Error error;
};

// Every counterpart's final balance (TotNoPay) of the source file becomes its opening balance
// (BaseNoPay) in the target file, and its running balance (TotNoPay) there moves by as much, as one
// change: all of them or none. Counterparts the source does not have keep theirs. Each oil's opening
// stock becomes the source's final stock in the same change, and the oil's stock moves by as much.
// Only rows that are one record in both files are joined; a customer or oil whose names differ and
// whose answer is not kept yet is put to `askSame` (true: one record), once, and the answer kept in
// the target file; the others are listed in clashes and left as they were. Counterparts, oils, staff
// and dispensers the source made after the carry-over (its mark tells) and the target lacks are
// brought over as the carry-over would have made them; one whose name the target holds under another
// code is put to `askSame` first (true: carried into that record, and the answer kept). Those the
// carry-over took and the target deleted stay deleted. A dispenser's stock and meter move as the
// balances do. The answers are asked before anything is held and settled against the file once it
// is: an answer another desk kept meanwhile stands (answeredElsewhere); a question the records held
// then would raise anew stops the re-carry unwritten (Busy). One carry-over or re-carry at a time on
// the data folder: another one running, or a backup or restore, stops this one (Busy) before it
// writes. `started` is told the number of source rows before the first is written (never when there
// are none), `advanced` how many are done after each batch.
RecarryResult RecarryBalances(const QString& source, const QString& target, const std::function<void(int rows)>& started,
    const std::function<void(int done)>& advanced, const std::function<bool(const QString& question)>& askSame = {});

// The closing message of a re-carry into `year`'s file: its balances moved with their opening
// balances, so no balance check is left to do; what it brought over, and what it left and why.
QString RecarryDoneText(int year, const RecarryResult& result = {});

// The question whether a record last year made after the carry-over is this year's record of the
// same name under another code.
QString LateSameNameQuestion(CodeKind kind, qint64 olderCode, const QString& name, qint64 newerCode, int olderYear, int newerYear);

// The message naming the rows a re-carry left because their code names another record in the other file.
QString RecarryClashText(const QStringList& clashes);

// The message naming the rows whose answer another desk had kept otherwise before this re-carry held
// the file: they were carried, or left, as that answer says.
QString RecarryAnsweredElsewhereText(const QStringList& rows);

// Why a re-carry stopped unwritten: another desk changed the files meanwhile (a re-carry, or a record
// registered in either year) so that a question arose the operator was never asked.
QString RecarryChangedMeanwhileText();

// The message of a failed re-carry.
QString RecarryFailureText(const dao::Error& error);
