// The work table a report window prints through: made anew when the window loads, and on every
// print emptied and filled with the listed rows and the closing row all at once, so that a failed
// print leaves the rows of the previous one. It is the connection's own (a temporary table): the
// shared year file is neither written nor locked by a print.
#pragma once

#include "core/Global.h"
#include "platform/dao/Database.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

enum class WorkTableWrite { Written, DeleteFailed, WriteFailed };

// Drops the connection's own table of that name and creates it empty with those columns; a table of
// that name in the year file itself is left as it is.
bool CreateWorkTable(const DbPtr& db, const QString& table, const QList<dao::FieldDef>& fields);

// Where a table's closing row sorts: before its first row (Seq 0) or after its last (the last Seq
// + 1). It holds nothing but its Seq; the report file knows it by that and leaves it out.
enum class ClosingRow { First, Last };

// One print's rows: the constructor makes the table when the connection lacks it (create), opens
// the transaction, empties the table and prepares the insert of the columns in their order, Seq
// first; add() writes one row; finish() writes the closing row and keeps them. After the first failure
// nothing more is written and finish() reports it; the table is put back as it was.
class WorkTableFill
{
public:
    WorkTableFill(const DbPtr& db, const QString& table, const QStringList& columns, bool (*create)(const DbPtr&),
        ClosingRow closing = ClosingRow::Last);
    ~WorkTableFill();
    WorkTableFill(const WorkTableFill&) = delete;
    WorkTableFill& operator=(const WorkTableFill&) = delete;

    bool ok() const { return m_state == WorkTableWrite::Written; }
    // One row, a value per column; false once anything failed.
    bool add(const QVariantList& values);
    // A listed row the print leaves out keeps its Seq: the closing row comes after it too.
    void leaveOut(qint64 seq) { m_lastSeq = std::max(m_lastSeq, seq); }
    WorkTableWrite finish();

private:
    void undo();

    DbPtr m_db;
    bool m_open = false;
    std::unique_ptr<dao::Statement> m_insert;
    WorkTableWrite m_state = WorkTableWrite::WriteFailed;
    ClosingRow m_closing;
    int m_columns = 0;
    qint64 m_lastSeq = 0;
};

// The kinds of column a work table has; none is required but Seq, the order the report prints the
// rows in. Seq is the table's key: the rows are stored in print order, and the report reads them
// without sorting them again.
dao::FieldDef WorkSeq();
dao::FieldDef WorkText(const char* name, int size);
// 64-bit: the sum of many 32-bit amounts never wraps.
dao::FieldDef WorkSum(const char* name);
dao::FieldDef WorkDate(const char* name);
