#include "core/YearFiles.h"

#include "core/Global.h"
#include "platform/dao/Database.h"

#include <QFileInfo>
#include <QRegularExpression>

DbPtr StartYearConnection()
{
    const QString path = dao::resolvePathNoCase(YearDBPath);
    if (ActiveDB && ActiveDB->isOpen() && QFileInfo(ActiveDB->path()) == QFileInfo(path)) return ActiveDB;
    if (path.isEmpty()) return ActiveDB;
    return dao::Database::open(path);
}

QString YearFileName(int year)
{
    return QStringLiteral("OIL%1.MDB").arg(year);
}

std::optional<int> YearOfFileName(const QString& fileName)
{
    static const QRegularExpression kName(QStringLiteral("^OIL(\\d{4})\\.MDB$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kName.match(fileName);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

QString YearFilePath(int year)
{
    return dao::resolvePathNoCase(JoinPath(DBFolder, YearFileName(year)));
}

dao::Error YearFileRefusal(const dao::Error& e, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (e.number) {
    case dao::ErrNotADatabase:
        return { e.number, QStringLiteral("%1 파일을 읽을 수 없습니다. 자료 파일 형식이 아닙니다.").arg(name), e.source };
    case dao::ErrCurrentlyLocked:
    case dao::ErrExclusivelyLocked: {
        // The layer's own busy words stand (they may say what was not saved); the engine's English
        // for a file held exclusively becomes them.
        const QString busy = e.number == dao::ErrCurrentlyLocked
            ? e.description
            : QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");
        return { dao::ErrCurrentlyLocked, busy + QStringLiteral("\r\n") + QStringLiteral("파일 : ") + name, e.source };
    }
    default:
        return e;
    }
}
