#include "platform/dao/Statistics.h"

namespace dao {

bool refreshStatistics(Database& db)
{
    if (db.execute(QString::fromLatin1(kAnalysisLimitSql)) < 0 || db.lastError().isSet()) return false;
    return db.execute(QStringLiteral("ANALYZE")) >= 0 && !db.lastError().isSet();
}

bool hasStatistics(Database& db)
{
    // Made by the first measuring; an empty table gets no figures, so a new empty file counts as
    // measured and is not written again at every start.
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0;
}

} // namespace dao
