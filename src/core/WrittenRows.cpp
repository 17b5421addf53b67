#include "core/WrittenRows.h"

#include "platform/dao/Database.h"

#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <vector>

bool WrittenRows::isOn(const dao::Database* db) const
{
    if (!db) return false;
    if (db == through.lock().get()) return true;
    return !file.isEmpty() && db->isOpen() && QFileInfo(db->path()).canonicalFilePath() == file;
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

// Names of one file compare equal however the file was reached (another case of its name, a link,
// a relative folder): the windows match the news by the file they list from.
QString fileOf(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

std::vector<std::weak_ptr<const dao::Database>>& thisCopys()
{
    static std::vector<std::weak_ptr<const dao::Database>> connections;
    return connections;
}

bool isThisCopys(const dao::Database& db)
{
    auto& connections = thisCopys();
    std::erase_if(connections, [](const auto& c) { return c.expired(); });
    return std::any_of(connections.begin(), connections.end(), [&db](const auto& c) { return c.lock().get() == &db; });
}

// The file of a write through `db`: "" for a connection that is not this copy's shared one, whose
// news then reaches only the windows reading through it.
QString fileOfWrite(const dao::Database& db)
{
    return isThisCopys(db) ? fileOf(db.path()) : QString();
}

void tell(WrittenRows rows)
{
    RowNews* news = &RowNews::hub();
    QMetaObject::invokeMethod(news, [news, rows = std::move(rows)] { emit news->written(rows); }, Qt::QueuedConnection);
}

} // namespace

void TellRowsWritten(const dao::Database& db, const QString& table, const QString& keyColumn, const QList<qint64>& keys)
{
    if (keys.isEmpty()) return;
    tell({ db.weak_from_this(), fileOfWrite(db), table, keyColumn, keys });
}

void TellTableWritten(const dao::Database& db, const QString& table)
{
    tell({ db.weak_from_this(), fileOfWrite(db), table, {}, {} });
}

void CountAsThisCopys(const std::shared_ptr<const dao::Database>& db)
{
    if (db && !isThisCopys(*db)) thisCopys().push_back(db);
}

void TellTableWrittenIn(const QString& path, const QString& table)
{
    tell({ {}, fileOf(path), table, {}, {} });
}
