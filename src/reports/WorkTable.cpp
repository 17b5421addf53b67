#include "reports/WorkTable.h"

bool CreateWorkTable(const DbPtr& db, const QString& table, const QList<dao::FieldDef>& fields)
{
    if (!db || !db->isOpen()) return false;
    if (db->findTable(table, true) && !db->dropTable(table)) return false;
    return db->createTable(table, fields);
}

WorkTableFill::WorkTableFill(const DbPtr& db, const QString& table, const QStringList& columns,
    bool (*create)(const DbPtr&), ClosingRow closing)
    : m_db(db)
    , m_closing(closing)
    , m_columns(int(columns.size()))
{
    if (!db || !db->isOpen()) return;
    if (!db->findTable(table) && !create(db)) return;
    m_transaction = std::make_unique<dao::Transaction>(*db);
    if (!m_transaction->isActive()) return;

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

WorkTableFill::~WorkTableFill() = default;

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
    if (ok() && !m_transaction->commit()) m_state = WorkTableWrite::WriteFailed;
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
