#include "platform/dao/Statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace dao {

bool refreshStatistics(Database& db)
{
    removeStaleSuperJournals(db.path());
    if (db.execute(QString::fromLatin1(kAnalysisLimitSql)) < 0 || db.lastError().isSet()) return false;
    // A bare ANALYZE also measures every attached file, and a commit over several files is one the
    // engine can leave a journal of its own for when the program is stopped inside it.
    return db.execute(QStringLiteral("ANALYZE main")) >= 0 && !db.lastError().isSet();
}

void removeStaleSuperJournals(const QString& databasePath)
{
    if (databasePath.isEmpty()) return;
    const QFileInfo file(databasePath);
    const QDir folder = file.absoluteDir();
    // The engine names them "-mj" and nine hexadecimal-looking characters after the file's own name.
    static const QRegularExpression suffix(QStringLiteral("^-mj[0-9A-F]{9}$"));
    for (const QString& name : folder.entryList({ file.fileName() + QStringLiteral("-mj*") }, QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(file.fileName()) || !suffix.match(name.mid(file.fileName().size())).hasMatch()) continue;
        const QString path = folder.filePath(name);
        QFile super(path);
        if (!super.open(QIODevice::ReadOnly)) continue;
        // The journals of the commit's files, each ended by a NUL; any of them still on the disk may
        // still need this one.
        const QByteArray children = super.readAll();
        super.close();
        bool needed = false;
        for (const QByteArray& child : children.split('\0'))
            if (!child.isEmpty() && QFileInfo::exists(QFile::decodeName(child))) needed = true;
        if (!needed) QFile::remove(path);
    }
}

bool hasStatistics(Database& db)
{
    // Made by the first measuring; an empty table gets no figures, so a new empty file counts as
    // measured and is not written again at every start.
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0;
}

} // namespace dao
