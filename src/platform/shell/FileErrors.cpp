#include "platform/shell/FileErrors.h"
#include "platform/shell/TestHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The operator's words for what the file system says; the system's own words are English, so the rare
// rest is told by its number.
QString FileErrorText(int error)
{
    switch (error) {
    case EEXIST:
        return QStringLiteral("같은 이름의 파일이나 폴더가 이미 있습니다.");
    case ENOENT:
        return QStringLiteral("파일이나 폴더를 찾을 수 없습니다.");
    case EACCES:
    case EPERM:
        return QStringLiteral("파일에 접근할 권한이 없습니다.");
    case EROFS:
        return QStringLiteral("읽기 전용 디스크라 쓸 수 없습니다.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("디스크 공간이 부족합니다.");
    case EISDIR:
        return QStringLiteral("파일이 있어야 할 자리에 폴더가 있습니다.");
    case ENOTDIR:
        return QStringLiteral("경로 가운데 폴더가 아닌 것이 있습니다.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("다른 프로그램이 파일을 사용 중입니다.");
    case EIO:
        return QStringLiteral("디스크를 읽거나 쓰는 중에 오류가 났습니다.");
    case ENAMETOOLONG:
        return QStringLiteral("파일 이름이 너무 깁니다.");
    case EXDEV:
        return QStringLiteral("다른 디스크로는 옮길 수 없습니다.");
    case EFBIG:
        return QStringLiteral("파일이 너무 커서 쓸 수 없습니다.");
    case ENOLCK:
        return QStringLiteral("이 디스크에서는 파일을 잠글 수 없습니다.");
    case ENOMEM:
        return QStringLiteral("메모리가 부족합니다.");
    default:
        return QStringLiteral("파일을 읽거나 쓰지 못했습니다. (시스템 오류 %1)").arg(error);
    }
}

namespace {

shell::TestHook<void(const QString&, bool)> syncObserver;

} // namespace

void SetDiskSyncObserverForTests(std::function<void(const QString& path, bool folder)> observer)
{
    syncObserver.set(std::move(observer));
}

// Writes the file's data and then the folder's entry for it to the disk, so a rename that follows
// cannot outlive the data it names.
bool SyncPathToDisk(const QString& path, bool folder, int* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok && error) *error = errno;
    ::close(fd);
    if (ok) syncObserver.tell(path, folder);
    return ok;
}

QString AsidePath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
}

bool PutAsideInPlace(const QString& aside, const QString& path, int* error, Placing placing,
    const std::function<void(int step)>& after)
{
    const auto told = [&after](int step) {
        if (after) after(step);
    };
    int e = 0;
    if (SyncPathToDisk(aside, false, &e)) {
        told(1);
        e = placing == Placing::Replace
            ? (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0 ? 0 : errno)
            : RenameNoReplace(aside, path);
        if (!e) {
            told(2);
            // The new name reaches the disk with the folder; a failure there leaves the file whole.
            if (SyncPathToDisk(QFileInfo(path).absolutePath(), true)) told(3);
            return true;
        }
    }
    QFile::remove(aside);
    if (error) *error = e;
    return false;
}

QString DataFolderPath(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

namespace {

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa;
    struct stat sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

bool present(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// The data folder's group, or -1 when it cannot be read.
gid_t shopGroup(const QString& dataFolder)
{
    struct stat st;
    return ::stat(QFile::encodeName(dataFolder).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

} // namespace

int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // A link made and then cut short before the old name went: both names are the one file.
    if (sameFile(source, target)) return ::unlink(source.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(source.constData(), target.constData()) != 0) {
        if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
        if (present(target)) return EEXIST;
        if (!present(source)) return ENOENT;
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    }
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

bool KeepForShop(int fd, const QString& dataFolder, int* error)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        if (error) *error = errno;
        return false;
    }
    const gid_t group = shopGroup(dataFolder);
    const bool grouped = group != gid_t(-1) && (st.st_gid == group || ::fchown(fd, uid_t(-1), group) == 0);
    const mode_t mode = S_ISDIR(st.st_mode) ? (grouped ? 0770 : 0700) : (grouped ? 0660 : 0600);
    if ((st.st_mode & 07777) == mode) return true;
    if (::fchmod(fd, mode) == 0) return true;
    if (error) *error = errno;
    return false;
}

bool KeepForShop(const QString& path, const QString& dataFolder, int* error)
{
    // Only the shop's files and folders: a pipe or a device is never opened (opening a pipe waits
    // for a writer that may never come).
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (error) *error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        if (error) *error = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    const bool kept = KeepForShop(fd, dataFolder, error);
    ::close(fd);
    return kept;
}

bool KeepFolderForShop(const QString& folder, const QString& dataFolder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool kept = KeepForShop(fd, dataFolder);
    ::close(fd);
    return kept;
}

namespace {

// Whether an account outside the owner and the group may reach the file or folder.
bool openToOthers(const struct stat& st)
{
    return (st.st_mode & (S_IROTH | S_IWOTH | S_IXOTH)) != 0;
}

// names: the patterns the folder's entries must match to be taken; empty takes every entry.
void keepTree(const QByteArray& folder, const QList<QRegularExpression>& names, const QString& dataFolder, int depth)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (!names.isEmpty()
            && std::none_of(names.cbegin(), names.cend(),
                [text = QFile::decodeName(name)](const QRegularExpression& pattern) { return pattern.match(text).hasMatch(); }))
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st;
        // Links are not followed and pipes, sockets and devices never opened: only what the shop
        // keeps here is its own.
        if (::lstat(path.constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0) keepTree(path, {}, dataFolder, depth - 1);
            if (depth > 0 && openToOthers(st)) KeepFolderForShop(QFile::decodeName(path), dataFolder);
        } else if (S_ISREG(st.st_mode) && st.st_nlink == 1 && openToOthers(st)) {
            KeepForShop(QFile::decodeName(path), dataFolder);
        }
    }
    ::closedir(dir);
}

} // namespace

void KeepTreeForShop(const QString& folder, const QStringList& names, const QString& dataFolder, int depth)
{
    QList<QRegularExpression> patterns;
    for (const QString& name : names)
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(name),
            QRegularExpression::CaseInsensitiveOption);
    // An empty list would take every entry: nothing named, nothing taken.
    if (patterns.isEmpty()) return;
    keepTree(QFile::encodeName(folder), patterns, dataFolder.isEmpty() ? folder : dataFolder, depth);
}
