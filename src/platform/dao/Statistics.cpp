#include "platform/dao/Statistics.h"

namespace dao {

bool refreshStatistics(Database& db)
{
    if (db.execute(QString::fromLatin1(kAnalysisLimitSql)) < 0 || db.lastError().isSet()) return false;
    return db.execute(QStringLiteral("ANALYZE")) >= 0 && !db.lastError().isSet();
}

bool hasStatistics(Database& db)
{
    // The table exists only once the figures were first measured; reading it before would fail.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_stat1'")).toInt() == 0)
        return false;
    return !db.scalar(QStringLiteral("SELECT 1 FROM main.sqlite_stat1 WHERE idx IS NOT NULL LIMIT 1")).isNull();
}

} // namespace dao
