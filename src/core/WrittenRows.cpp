#include "core/WrittenRows.h"

#include "platform/dao/Database.h"

#include <QFileInfo>
#include <QMetaObject>

bool WrittenRows::isOn(const dao::Database* db) const
{
    if (!db) return false;
    if (db == through.lock().get()) return true;
    return !file.isEmpty() && db->isOpen() && QFileInfo(db->path()) == QFileInfo(file);
}

bool WrittenRows::mayHold(const QString& inTable, const QString& column, qint64 key) const
{
    if (!touches(inTable)) return false;
    if (keyColumn.isEmpty()) return true;
    return keyColumn.compare(column, Qt::CaseInsensitive) == 0 && keys.contains(key);
}

bool WrittenRows::touches(const QString& inTable) const
{
    return table.compare(inTable, Qt::CaseInsensitive) == 0;
}

RowNews& RowNews::hub()
{
    static RowNews news;
    return news;
}

namespace {

void tell(WrittenRows rows)
{
    RowNews* news = &RowNews::hub();
    QMetaObject::invokeMethod(news, [news, rows = std::move(rows)] { emit news->written(rows); }, Qt::QueuedConnection);
}

} // namespace

void TellRowsWritten(const dao::Database& db, const QString& table, const QString& keyColumn, const QList<qint64>& keys)
{
    if (keys.isEmpty()) return;
    tell({ db.weak_from_this(), {}, table, keyColumn, keys });
}

void TellTableWritten(const dao::Database& db, const QString& table)
{
    tell({ db.weak_from_this(), {}, table, {}, {} });
}

void TellTableWrittenIn(const QString& path, const QString& table)
{
    tell({ {}, path, table, {}, {} });
}
