#include "platform/shell/FileErrors.h"
#include "platform/shell/TestHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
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

bool PutAsideInPlace(const QString& aside, const QString& path, int* error)
{
    int e = 0;
    if (SyncPathToDisk(aside, false, &e)) {
        if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0) {
            // The new name reaches the disk with the folder; a failure there leaves the file whole.
            SyncPathToDisk(QFileInfo(path).absolutePath(), true);
            return true;
        }
        e = errno;
    }
    QFile::remove(aside);
    if (error) *error = e;
    return false;
}
