#include "core/DataFolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <memory>

namespace {

std::unique_ptr<QLockFile>& heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

const QString kPrefix = QStringLiteral("Orvane-inuse-");
const QString kSuffix = QStringLiteral(".lock");

// One file per copy: several copies may work on one data folder at once, and each must be waited for.
QString lockName()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return kPrefix + host + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()) + kSuffix;
}

} // namespace

bool HoldDataFolder(const QString& folder)
{
    const QString path = QDir(folder).filePath(lockName());
    if (heldLock() && heldLock()->fileName() == path) return true;
    heldLock().reset();
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its holder is gone, however long a day at the shop lasts.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    heldLock() = std::move(lock);
    return true;
}

bool DataFolderHeld()
{
    return heldLock() != nullptr;
}

void ReleaseDataFolder()
{
    heldLock().reset();
}

QString ArchiverRunLockName()
{
    return QStringLiteral("Orvane-작업잠금.lock");
}

bool IsDataFolderLockName(const QString& fileName)
{
    if (fileName.compare(ArchiverRunLockName(), Qt::CaseInsensitive) == 0) return true;
    // QLockFile writes through a temporary "<name>.rmlock"-style sibling while it works.
    return fileName.startsWith(kPrefix, Qt::CaseInsensitive)
        && (fileName.endsWith(kSuffix, Qt::CaseInsensitive) || fileName.contains(kSuffix + QLatin1Char('.')));
}

bool IsDataFolderInUse(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({ kPrefix + QStringLiteral("*") + kSuffix }, QDir::Files);
    for (const QString& name : names) {
        QLockFile probe(QDir(folder).filePath(name));
        probe.setStaleLockTime(0);
        // Taken means its holder is gone; the probe's own unlock then removes the file.
        if (!probe.tryLock(0)) return true;
        probe.unlock();
    }
    return false;
}
