// Rows this copy of the program has just written, told to the windows that list them. A window keeps
// the stamp of every row it lists (RowGuard) and refuses a write from a row that no longer holds what
// it showed, saying another copy changed it. When another window of this same copy wrote the row
// (the payment history beside the entry, the customer register, the address clean-up, a map sketch),
// that would blame a desk that does not exist, and the window would go on showing old figures. So
// every writer tells, after its commit, which rows it wrote, and every window that lists them reads
// them again; the row guard then only ever speaks of another copy's change.
//
// The news is of a connection: every window of one copy reaches a year file through the one shared
// connection, and a window takes the news of the connection it lists from. Another copy (or a
// second connection standing for one) is never told. File work that writes through a connection of
// its own (the re-carry of the balances) tells of the file instead: every connection of this copy
// on that file takes it.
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
    // Written by this copy's file work through a connection of its own: the file's path.
    QString file;
    QString table;
    // The column `keys` are values of ("Code", "CuCode"); empty: any row of the table.
    QString keyColumn;
    QList<qint64> keys;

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
// After this copy's file work committed, through a connection of its own, a change that may have
// changed any row of `table` in the file at `path`.
void TellTableWrittenIn(const QString& path, const QString& table);
