// A read that goes once through a whole year file on the shared connection, which otherwise reads
// the same pages again and again: while it is held the connection neither maps the file into the
// program (every page read through the map stays in its resident set) nor keeps more than a small
// cache of it, and its sorts spill to temporary files early. Its own settings are back when it goes.
#pragma once

#include "core/Global.h"
#include "platform/dao/Database.h"

#include <QVariant>

class StraightRead
{
public:
    explicit StraightRead(const DbPtr& db)
        : m_db(db)
    {
        if (!m_db || !m_db->isOpen()) return;
        const QVariant map = m_db->scalar(QStringLiteral("PRAGMA main.mmap_size"));
        const QVariant cache = m_db->scalar(QStringLiteral("PRAGMA main.cache_size"));
        if (map.isNull() || cache.isNull()) return;
        m_map = map.toLongLong();
        m_cache = cache.toLongLong();
        m_set = true;
        m_db->scalar(QStringLiteral("PRAGMA main.mmap_size = 0"));
        m_db->scalar(QStringLiteral("PRAGMA main.cache_size = -2048"));
    }
    ~StraightRead()
    {
        if (!m_set || !m_db->isOpen()) return;
        m_db->scalar(QStringLiteral("PRAGMA main.mmap_size = %1").arg(m_map));
        m_db->scalar(QStringLiteral("PRAGMA main.cache_size = %1").arg(m_cache));
    }
    StraightRead(const StraightRead&) = delete;
    StraightRead& operator=(const StraightRead&) = delete;

private:
    DbPtr m_db;
    bool m_set = false;
    qint64 m_map = 0;
    qint64 m_cache = 0;
};
