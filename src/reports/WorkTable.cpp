#include "reports/WorkTable.h"

#include "platform/dao/Schema.h"

#include <sqlite3.h>

namespace {

// The work table is this desk's own, held by the connection that prints it and never written into
// the shared year file: filling a year of rows takes seconds, and another desk's read meanwhile
// then neither waits for the print nor makes it fail. Found first by the engine for the name, it
// stands in front of a table of that name an earlier version left in the file.
bool hasWorkTable(const DbPtr& db, const QString& table)
{
    const QVariant found = db->scalar(
        QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), { table });
    return found.isValid();
}

} // namespace

bool CreateWorkTable(const DbPtr& db, const QString& table, const QList<dao::FieldDef>& fields)
{
    if (!db || !db->isOpen()) return false;
    const QString name = dao::quoteIdentifier(table);
    if (db->execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(name)) < 0) return false;
    QStringList columns;
    for (const dao::FieldDef& field : fields)
        columns << dao::columnSql(field);
    return db->execute(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))) >= 0;
}

WorkTableFill::WorkTableFill(const DbPtr& db, const QString& table, const QStringList& columns,
    bool (*create)(const DbPtr&), ClosingRow closing)
    : m_db(db)
    , m_closing(closing)
    , m_columns(int(columns.size()))
{
    if (!db || !db->isOpen()) return;
    if (!hasWorkTable(db, table) && !create(db)) return;
    // A savepoint, not the file's write transaction: only the connection's own table is written.
    if (db->execute(QStringLiteral("SAVEPOINT orvane_work_table")) < 0) return;
    m_open = true;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM %1").arg(table));
    if (held.isNull()) return;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM %1").arg(table)) <= 0) {
        m_state = WorkTableWrite::DeleteFailed;
        return;
    }
    const QStringList marks(columns.size(), QStringLiteral("?"));
    m_insert = db->prepareStatement(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (m_insert) m_state = WorkTableWrite::Written;
}

WorkTableFill::~WorkTableFill() { undo(); }

void WorkTableFill::undo()
{
    if (!m_open) return;
    m_open = false;
    m_insert.reset();
    // Past the layer, so the failure that brought us here stays what the window reports.
    sqlite3_exec(m_db->handle(), "ROLLBACK TO orvane_work_table; RELEASE orvane_work_table;", nullptr, nullptr, nullptr);
}

bool WorkTableFill::add(const QVariantList& values)
{
    if (!ok()) return false;
    if (m_insert->execute(values) != 1) m_state = WorkTableWrite::WriteFailed;
    m_lastSeq = std::max(m_lastSeq, values.value(0).toLongLong());
    return ok();
}

WorkTableWrite WorkTableFill::finish()
{
    if (ok()) {
        QVariantList closing(m_columns);
        closing[0] = m_closing == ClosingRow::First ? 0 : m_lastSeq + 1;
        add(closing);
    }
    m_insert.reset();
    if (ok()) {
        if (m_db->execute(QStringLiteral("RELEASE orvane_work_table")) < 0)
            m_state = WorkTableWrite::WriteFailed;
        else
            m_open = false;
    }
    undo();
    return m_state;
}

dao::FieldDef WorkSeq()
{
    return dao::FieldDef { QStringLiteral("Seq"), dao::TypeLong, 0, true, true, {} };
}

dao::FieldDef WorkText(const char* name, int size)
{
    return dao::FieldDef { QString::fromLatin1(name), dao::TypeText, size, true, false, {} };
}

dao::FieldDef WorkSum(const char* name)
{
    return dao::FieldDef { QString::fromLatin1(name), dao::TypeBigInt, 0, true, false, {} };
}

dao::FieldDef WorkDate(const char* name)
{
    return dao::FieldDef { QString::fromLatin1(name), dao::TypeDate, 0, true, false, {} };
}
