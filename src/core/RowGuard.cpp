/*
 * Stamps the columns a window shows and checks the stamp again before a write. read fetches the
 * current stamp by key, check sorts it into Same, Changed, Gone or Failed, and RefusedAsShown
 * turns that answer into a store's refusal or lets the write go on.
 */
#include "core/RowGuard.h"

#include <utility>

RowShape::RowShape(QString table, QString keyColumn, QStringList columns)
    : m_table(std::move(table)), m_key(std::move(keyColumn)), m_columns(std::move(columns))
{
}

QString RowShape::stampSql(const QString& alias) const
{
    QStringList columns;
    columns.reserve(m_columns.size());
    for (const QString& column : m_columns)
        columns << (alias.isEmpty() ? column : alias + QLatin1Char('.') + column);
    return QStringLiteral("rowstamp(%1)").arg(columns.join(QStringLiteral(", ")));
}

std::optional<qint64> RowShape::read(dao::Database& db, const QVariant& key, bool* failed) const
{
    if (failed) *failed = false;
    std::unique_ptr<dao::Recordset> rs = db.openSnapshot(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(stampSql(), m_table, m_key), { key });
    // A failed open sets *failed, so check can tell Failed from Gone; an open that finds no row
    // leaves it false.
    if (!rs) {
        if (failed) *failed = true;
        return std::nullopt;
    }
    if (rs->eof()) return std::nullopt;
    return rs->value(0).toLongLong();
}

RowCheck RowShape::check(dao::Database& db, const QVariant& key, qint64 stamp) const
{
    bool failed = false;
    const std::optional<qint64> now = read(db, key, &failed);
    if (failed) return RowCheck::Failed;
    if (!now) return RowCheck::Gone;
    return *now == stamp ? RowCheck::Same : RowCheck::Changed;
}

std::optional<StoreResult> RefusedAsShown(
    dao::Database& db, const RowShape& shape, const RowStamp& shown, const StoreResult& readFailure)
{
    switch (shown.check(db, shape)) {
    case RowCheck::Same:
        return std::nullopt;
    case RowCheck::Failed:
        return readFailure;
    // Changed and Gone both fall through to the same refusal.
    default:
        break;
    }
    StoreResult result;
    result.code = shown.key.toInt();
    result.error = MsgChangedElsewhere;
    result.changedElsewhere = true;
    return result;
}
