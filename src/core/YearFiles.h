// The year's ledger files of the data folder ("OIL2026.MDB"): every path to a year file is made here,
// every name is told to be one here, and what keeps one from being read is said here.
#pragma once

#include "core/Global.h"
#include "platform/dao/DaoError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

QString YearFileName(int year);
// The year a file name (without regard to case) names when it is a year file's; nothing otherwise.
std::optional<int> YearOfFileName(const QString& fileName);
// The year's file in the data folder: an existing file under any case of its name, else
// "OIL<year>.MDB".
QString YearFilePath(int year);

// The year a window works on is the one the sales entry's year list shows: the shared connection's
// (ActiveDB). The registers, the sales entry's panels and the stock chart read and write that year's
// file, name it in their captions, and follow the list when it moves.
class YearNews : public QObject
{
    Q_OBJECT

public:
    static YearNews& hub();

signals:
    // The shared connection now works on another year's file, put in form and ready to be read.
    void opened();
};

// Said by whoever re-points the shared connection at another year, once the file is ready.
void TellYearOpened();

// The year whose file the connection works on; nothing for a connection to a file that is not a year
// file's.
std::optional<int> YearOf(const DbPtr& db);

// A window's caption naming the year it works on: "신규 고객 등록 (2026년)"; the caption as it is when
// the connection names no year.
QString CaptionWithYear(const QString& caption, const DbPtr& db);

// Why a year file could not be opened or written, in the operator's words and naming the file where
// the engine's would be English or name none: no database, another copy holding it past the wait.
// Any other failure is handed back as it was.
dao::Error YearFileRefusal(const dao::Error& e, const QString& path);

// Another year's file read beside the one worked in (the next year's lines of a period, last year's
// panel or balances): nullptr with refusal empty when there is no such file; nullptr with the reason
// in Korean, naming the file, when it is there but cannot be read in any way (a folder, not a
// database, not a year file, cut short, held by another program, no permission to read); else a
// read-only connection to it. A file an earlier version left is first put in form by the start-up's
// pass (waiting for another desk's write as it does; its refusal, a read-only file's say, is the
// reason then), so that no reader ever takes one of its figures as stored.
DbPtr OpenNeighbourYear(const QString& path, QString* refusal);
// The connection a window reads the year file at path through: the shared one while it works on
// that file, else a read-only one as OpenNeighbourYear gives it (nullptr, refusal empty when there is
// no such file).
DbPtr YearFileToRead(const QString& path, QString* refusal);
// A year file opened read-only as the engine opens it, put in form first as above; error tells why
// not (the pass's refusal in its description).
DbPtr OpenYearFileToRead(const QString& path, dao::Error* error);
// The same check without keeping the connection: "" when the file is missing or readable.
QString NeighbourYearRefusal(const QString& path);
// Whether the statements a window reads that file with can be read there: "" when they can, else
// why not in the operator's words (its lines lacking a column they read, say), naming the file.
QString NeighbourYearReadRefusal(const DbPtr& db, const QString& path, const QStringList& statements);
// Why that file could not be read, when reading it failed with e.
QString NeighbourYearRefusal(const QString& path, const dao::Error& e);

// One year's share of a period: its days in that year and the file its lines lie in.
struct PeriodYearFile
{
    int year = 0;
    QString first; // "YYYY-MM-DD"
    QString last;
    QString path;
    DbPtr db; // the shared connection for the sales entry's year, a read-only one for any other
};
// The year files a period lies in, whatever year the sales entry shows, oldest first. A later year
// without a file holds no lines and is left out; nothing, with refusal saying why, when the first
// day's year has no file or a file is there but cannot be read (naming the file). A period the shared connection's file name says no year of, or that ends
// before it begins, is the shared connection's alone.
std::optional<std::vector<PeriodYearFile>> PeriodYearFiles(const QString& first, const QString& last, QString* refusal);
