/*
 * Reads and saves a table kept to one row, the one with the highest rowid, keyed by rowid through
 * a RowShape. selectSql adds the key and stamp to the read, and shownFrom keeps them as the
 * window's RowStamp. write checks them inside one transaction before it inserts, updates or
 * deletes.
 */
#include "core/SingleRow.h"

#include <utility>

SingleRow::SingleRow(QString table, QStringList columns)
    : m_shape(std::move(table), QStringLiteral("rowid"), std::move(columns))
{
}

QString SingleRowSql(const QString& table)
{
    return QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid DESC LIMIT 1").arg(table);
}

QString SingleRow::selectSql() const
{
    // %1 is the stamp over the shape's columns; ORDER BY rowid DESC LIMIT 1 picks the same newest
    // row as SingleRowSql.
    return QStringLiteral("SELECT *, rowid AS RowKey, %1 AS RowStamp FROM \"%2\" ORDER BY rowid DESC LIMIT 1")
        .arg(m_shape.stampSql(), m_shape.table());
}

RowStamp SingleRow::shownFrom(const dao::Recordset& rs) const
{
    // An empty table gives an empty RowStamp, which write takes as the window having shown no row.
    if (rs.eof()) return {};
    return { rs.value(QStringLiteral("RowKey")), rs.value(QStringLiteral("RowStamp")).toLongLong() };
}

SingleRow::Write SingleRow::write(dao::Database& db, const RowStamp& shown, const QVariantList& values) const
{
    const QStringList& columns = m_shape.columns();
    if (values.size() != columns.size() || !db.isOpen()) return Write::Failed;
    dao::Transaction tx(db);
    if (!tx.isActive()) return Write::Failed;

    std::unique_ptr<dao::Recordset> newest = db.openSnapshot(
        QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid DESC LIMIT 1").arg(m_shape.table()));
    if (!newest) return Write::Failed;
    // An empty table leaves key invalid, which the two branches below test.
    const QVariant key = newest->eof() ? QVariant() : newest->value(0);
    newest.reset();

    if (!shown.isSet()) {
        // The window showed an empty table: another desk's row since then is not overwritten unseen.
        if (key.isValid()) return Write::ChangedElsewhere;
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                           .arg(m_shape.table(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values)
            != 1)
            return Write::Failed;
    } else {
        // A row added since the read now counts instead of the shown one, so a different newest
        // rowid refuses the save before the stamp is compared.
        if (!key.isValid() || key.toLongLong() != shown.key.toLongLong()) return Write::ChangedElsewhere;
        switch (shown.check(db, m_shape)) {
        case RowCheck::Same:
            break;
        case RowCheck::Failed:
            return Write::Failed;
        default:
            return Write::ChangedElsewhere;
        }
        QStringList sets;
        for (const QString& column : columns)
            sets << column + QStringLiteral(" = ?");
        QVariantList bound = values;
        bound << key;
        if (db.execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(m_shape.table(), sets.join(QStringLiteral(", "))),
                bound)
            != 1)
            return Write::Failed;
        // The rows an older copy kept beside it are read no more; the save leaves the one that counts.
        const int removed
            = db.execute(QStringLiteral("DELETE FROM \"%1\" WHERE rowid <> ?").arg(m_shape.table()), { key });
        // Zero rows removed is normal when the table already held one row; only an error set
        // alongside it counts as failure.
        if (removed < 0 || (removed == 0 && db.lastError().isSet())) return Write::Failed;
    }
    if (!tx.commit()) {
        // A commit that failed leaves its savepoint open: undo it here, the guard no longer will.
        db.rollback();
        return Write::Failed;
    }
    return Write::Done;
}
