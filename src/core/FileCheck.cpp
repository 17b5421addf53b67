#include "core/FileCheck.h"

QString CheckFileBeforeRewrite(const DbPtr& db)
{
    if (!db || !db->isOpen()) return {};
    // quick_check reads every page but skips the index-against-table comparison, which is what
    // makes the full check too slow to run before each operation. Only this file: the link sources
    // attached beside it are not the file about to be rewritten.
    const RsPtr rs = db->openSnapshot(QStringLiteral("PRAGMA main.quick_check"));
    if (!rs) return db->lastError().description;
    if (!rs->eof() && rs->value(0).toString() == QLatin1String("ok")) return {};
    db->markDamaged();
    return dao::Database::damageDescription(db->path());
}
