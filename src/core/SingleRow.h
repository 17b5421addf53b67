// The shop's settings (Environment) and its own business record (User) are one row each. A copy made
// before saves were kept to one row may hold more (two desks once saved into the empty table at
// once): the newest row is the one that counts, every reader reads it, and the next save leaves only
// it. A save checks, in its own transaction, that the row still holds what its window showed.
#pragma once

#include "core/RowGuard.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class SingleRow
{
public:
    // columns: what the window shows and writes, from the program's fixed lists.
    SingleRow(QString table, QStringList columns);

    // The row that counts, every column, with its key (RowKey) and stamp (RowStamp) after them.
    QString selectSql() const;
    // What a window shows, read from selectSql's answer: an empty stamp when the table is empty.
    RowStamp shownFrom(const dao::Recordset& rs) const;

    enum class Write {
        Done,
        ChangedElsewhere, // the row no longer holds what was shown (or one came into an empty table)
        Failed,
    };
    // The row updated with `values` (in the order of the columns) and any other row deleted, or, in
    // an empty table, the only row inserted; nothing when the row is not as `shown`.
    Write write(dao::Database& db, const RowStamp& shown, const QVariantList& values) const;

    const RowShape& shape() const { return m_shape; }

private:
    RowShape m_shape;
};

// The one row of that table (Environment or User) as a reader wants it: the newest when an older
// copy holds more.
QString SingleRowSql(const QString& table);
