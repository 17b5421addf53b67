#include "platform/shell/AsideHolds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The asides this copy holds, by absolute path, with the descriptor that carries the lock. A lock
// of a network file system may be one per process: this copy's own sweep asks here first.
struct Holds
{
    std::mutex mutex;
    QHash<QString, int> held;
};

Holds& holds()
{
    static Holds* instance = new Holds;
    return *instance;
}

bool sameFile(int fd, const QByteArray& name)
{
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A sweep holds a file's lock only while it looks at it: a little patience sees it through. A file
// system without locks holds the file all the same: a sweep there cannot lock it either, and
// leaves it.
bool lockSoon(int fd)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    errno = EBUSY;
    return false;
}

} // namespace

bool HoldAside(const QString& aside, bool fresh, int* error)
{
    const QString key = QFileInfo(aside).absoluteFilePath();
    Holds& h = holds();
    std::lock_guard lock(h.mutex);
    if (h.held.contains(key)) {
        if (!fresh) return true;
        if (error) *error = EEXIST;
        return false;
    }
    const QByteArray name = QFile::encodeName(key);
    int e = EBUSY;
    // A sweep of another copy may take a file away between its opening here and its lock: the lock
    // then holds a file that is no longer there, and the name is tried again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (fresh ? O_EXCL : 0), 0666);
        if (fd < 0) {
            e = errno;
            break;
        }
        if (!lockSoon(fd)) {
            e = errno;
            ::close(fd);
            break;
        }
        if (sameFile(fd, name)) {
            h.held.insert(key, fd);
            return true;
        }
        ::close(fd);
    }
    if (error) *error = e;
    return false;
}

void ReleaseAside(const QString& aside)
{
    const QString key = QFileInfo(aside).absoluteFilePath();
    Holds& h = holds();
    std::lock_guard lock(h.mutex);
    const auto it = h.held.find(key);
    if (it == h.held.end()) return;
    ::close(it.value());
    h.held.erase(it);
}

int RemoveLeftoverAsides(const QString& folder, const QString& suffix, const QByteArray& head)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return 0;
    const QString ending = suffix + QStringLiteral(".part");
    Holds& h = holds();
    std::lock_guard lock(h.mutex);
    int removed = 0;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.startsWith(QLatin1Char('.')) || !entry.endsWith(ending, Qt::CaseInsensitive)
            || entry.size() <= ending.size() + 1)
            continue;
        const QString key = QFileInfo(dir.filePath(entry)).absoluteFilePath();
        if (h.held.contains(key)) continue;
        const QByteArray name = QFile::encodeName(key);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        // A live job of another copy holds its file's lock until it is put in place.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            QByteArray start(head.size(), '\0');
            const ssize_t got = ::read(fd, start.data(), size_t(start.size()));
            const bool ours = got == 0 || (got == ssize_t(head.size()) && start == head);
            if (ours && sameFile(fd, name) && ::unlink(name.constData()) == 0) ++removed;
        }
        ::close(fd);
    }
    return removed;
}
