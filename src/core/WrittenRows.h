// Rows this copy of the program has just written, told to the windows that list them. A window keeps
// the stamp of every row it lists (RowGuard) and refuses a write from a row that no longer holds what
// it showed, saying another copy changed it. When another window of this same copy wrote the row
// (the payment history beside the entry, the customer register, the address clean-up, a map sketch),
// that would blame a desk that does not exist, and the window would go on showing old figures. So
// every writer tells, after its commit, which rows it wrote, and every window that lists them reads
// them again; the row guard then only ever speaks of another copy's change.
//
// The news is of a file: every window of this copy that lists from the year file takes it, whichever
// connection of this copy it reads through. The sales entry's year switch away and back, and the
// carry-over, open the year file on a new shared connection while an open register keeps the one it
// opened with; a write through either is this copy's own. A connection that was never this copy's
// shared one (another copy's, standing for another desk) tells only the windows that read through it
// itself. File work that writes through a connection of its own (the re-carry of the balances) tells
// of the file by its path.
//
//     TellRowsWritten(db, QStringLiteral("Trade"), QStringLiteral("Code"), { code });   // after commit
//     connect(&RowNews::hub(), &RowNews::written, this, &MyWindow::showWrittenRows);
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace dao {
class Database;
}

struct WrittenRows
{
    // The connection they were written through; a connection closed since matches none that came
    // after it.
    std::weak_ptr<const dao::Database> through;
    // The file they were written in, by its canonical path ("" for a connection without a file).
    QString file;
    QString table;
    // The column `keys` are values of ("Code", "CuCode"); empty: any row of the table.
    QString keyColumn;
    QList<qint64> keys;

    // Whether they were written in the file `db` reads (through it or any other connection).
    bool isOn(const dao::Database* db) const;
    // Whether a row of `table` whose `column` holds `key` may be among them.
    bool mayHold(const QString& table, const QString& column, qint64 key) const;
    // Whether any row of `table` may be among them.
    bool touches(const QString& table) const;
};

class RowNews : public QObject
{
    Q_OBJECT

public:
    static RowNews& hub();

signals:
    // On the turn of the event loop after the write: the writer's own window has finished its step
    // (and shows what it wrote) before any window answers.
    void written(const WrittenRows& rows);
};

// After a commit through `db`: the rows of `table` whose `keyColumn` holds one of `keys`.
void TellRowsWritten(const dao::Database& db, const QString& table, const QString& keyColumn, const QList<qint64>& keys);
// After a commit through `db` that may have changed any row of `table`.
void TellTableWritten(const dao::Database& db, const QString& table);
// The connection is this copy's shared one (the year file the windows list from): what is written
// through it, now or after it was replaced, is news to every window of this copy on the same file.
void CountAsThisCopys(const std::shared_ptr<const dao::Database>& db);
// After this copy's file work committed, through a connection of its own, a change that may have
// changed any row of `table` in the file at `path`.
void TellTableWrittenIn(const QString& path, const QString& table);
