#include "core/DataFolderLock.h"

#include "platform/shell/FileErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QFile>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // It names this desk and its process: the shop's business, not every account's.
    KeepForShop(path, folder);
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

QString DataFolderWorkLockName()
{
    return QStringLiteral("Orvane-작업잠금.lock");
}

QString RestoreJournalName()
{
    return QStringLiteral("Orvane-복구일지");
}

bool IsDataFolderWorkFile(const QString& fileName)
{
    if (fileName.compare(DataFolderWorkLockName(), Qt::CaseInsensitive) == 0) return true;
    // The journal and the name it is written under until it is whole.
    if (fileName.startsWith(RestoreJournalName(), Qt::CaseInsensitive)) return true;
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

namespace {

struct WorkHold
{
    int fd = -1;
    int holders = 0;
};

QHash<QString, WorkHold>& workHolds()
{
    static QHash<QString, WorkHold> holds;
    return holds;
}

// The word the holder leaves in the lock file, so the one refused can say what holds the folder.
QByteArray workWord(FolderWork work)
{
    switch (work) {
    case FolderWork::Backup:
        return "backup";
    case FolderWork::Restore:
        return "restore";
    case FolderWork::CarryOver:
        return "carry-over";
    case FolderWork::StartUp:
        return "start-up";
    }
    return {};
}

FolderWork workOf(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    const QByteArray word = QByteArray(text, n > 0 ? int(n) : 0).trimmed();
    for (const FolderWork work : { FolderWork::Restore, FolderWork::CarryOver, FolderWork::StartUp })
        if (word == workWord(work)) return work;
    return FolderWork::Backup;
}

bool writable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

} // namespace

QString DataFolderWorkLockPath(const QString& dataFolder)
{
    return DataFolderPath(dataFolder) + QLatin1Char('/') + DataFolderWorkLockName();
}

DataFolderWorkLock::DataFolderWorkLock(const QString& dataFolder, FolderWork work)
    : m_folder(DataFolderPath(dataFolder))
{
    WorkHold& hold = workHolds()[m_folder];
    if (hold.holders == 0) {
        const QByteArray path = QFile::encodeName(DataFolderWorkLockPath(m_folder));
        const auto refused = [this](int error) {
            m_error = error;
            m_state = error == EWOULDBLOCK ? State::Busy
                : (error == EROFS || ((error == EACCES || error == EPERM) && !writable(m_folder))) ? State::ReadOnly
                                                                                                 : State::Failed;
            workHolds().remove(m_folder);
        };
        // The holder removes the file before it lets go; a file locked after it was removed is no
        // lock any more, and the one now at the name is tried instead.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 100; ++tries) {
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            // One there already locks as well when it can only be read (a read-only disk, another
            // user's file).
            if (fd < 0 && errno != ENOENT) {
                const int error = errno;
                fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                if (fd < 0) errno = error;
            }
            if (fd < 0) {
                refused(errno);
                return;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                if (error == EWOULDBLOCK) m_busyWith = workOf(fd);
                ::close(fd);
                refused(error);
                return;
            }
            struct stat locked;
            struct stat named;
            if (::fstat(fd, &locked) != 0 || ::stat(path.constData(), &named) != 0 || locked.st_ino != named.st_ino
                || locked.st_dev != named.st_dev) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0) {
            refused(EBUSY);
            return;
        }
        KeepForShop(fd, m_folder);
        const QByteArray word = workWord(work) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd, word.constData(), size_t(word.size()), 0);
        }
        hold.fd = fd;
    }
    ++hold.holders;
    m_state = State::Held;
}

DataFolderWorkLock::~DataFolderWorkLock()
{
    if (!held()) return;
    WorkHold& hold = workHolds()[m_folder];
    if (--hold.holders > 0) return;
    // Nothing of the work stays in the dealer's folder; removed while still locked, so no work takes
    // the old file for the lock.
    ::unlink(QFile::encodeName(DataFolderWorkLockPath(m_folder)).constData());
    ::close(hold.fd);
    workHolds().remove(m_folder);
}

QString FolderBusyMessage(FolderWork holder)
{
    switch (holder) {
    case FolderWork::CarryOver:
        return QStringLiteral("다른 곳에서 이월작업을 하고 있습니다. 이월작업이 끝난 뒤 다시 실행해 주십시오.");
    case FolderWork::StartUp:
        return QStringLiteral("다른 곳에서 프로그램이 올해 자료 파일을 만들고 있습니다. 그 작업이 끝난 뒤 다시 실행해 주십시오.");
    case FolderWork::Backup:
    case FolderWork::Restore:
        break;
    }
    return QStringLiteral("다른 백업이나 복구 작업이 진행 중입니다. 그 작업이 끝난 뒤 다시 실행해 주십시오.");
}

QString DataFolderWorkLock::refusal() const
{
    switch (m_state) {
    case State::Held:
        return {};
    case State::Busy:
        return FolderBusyMessage(m_busyWith);
    case State::ReadOnly:
    case State::Failed:
        break;
    }
    return QStringLiteral("작업 잠금 파일을 만들 수 없습니다: ") + DataFolderWorkLockPath(m_folder) + QStringLiteral("\r\n")
        + FileErrorText(m_error);
}
