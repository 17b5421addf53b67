#include "platform/shell/OpenWriters.h"

#include <QFile>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

bool isNumber(const char* name)
{
    if (*name == '\0') return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// The access mode the descriptor was opened with, from the "flags:" line of its fdinfo (octal).
bool openForWriting(int procFd, const char* pid, const char* fd)
{
    char path[600];
    std::snprintf(path, sizeof path, "%s/fdinfo/%s", pid, fd);
    const int info = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (info < 0) return false;
    char text[256];
    const ssize_t n = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (n <= 0) return false;
    text[n] = '\0';
    const char* flags = std::strstr(text, "flags:");
    if (!flags) return false;
    const long mode = std::strtol(flags + 6, nullptr, 8);
    return (mode & O_ACCMODE) != O_RDONLY;
}

} // namespace

bool heldForWritingByOthers(dev_t device, ino_t inode)
{
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return false;
    DIR* processes = ::fdopendir(::dup(procFd));
    if (!processes) {
        ::close(procFd);
        return false;
    }
    char self[32];
    std::snprintf(self, sizeof self, "%d", int(::getpid()));
    bool held = false;
    while (!held) {
        const dirent* process = ::readdir(processes);
        if (!process) break;
        if (!isNumber(process->d_name) || std::strcmp(process->d_name, self) == 0) continue;
        char fdPath[300];
        std::snprintf(fdPath, sizeof fdPath, "%s/fd", process->d_name);
        const int fdDir = ::openat(procFd, fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0) continue; // another user's, or gone meanwhile
        DIR* fds = ::fdopendir(fdDir);
        if (!fds) {
            ::close(fdDir);
            continue;
        }
        while (const dirent* fd = ::readdir(fds)) {
            if (!isNumber(fd->d_name)) continue;
            struct stat st {};
            // Follows the descriptor's link to the open file itself, renamed or deleted as it may be.
            if (::fstatat(fdDir, fd->d_name, &st, 0) != 0) continue;
            if (st.st_dev != device || st.st_ino != inode) continue;
            if (openForWriting(procFd, process->d_name, fd->d_name)) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    ::close(procFd);
    return held;
}

namespace {

// The kernel refuses a read lease on a file that anyone holds open for writing: one call answers
// what a look through every process answers. A lease is given only on a file of one's own (or to
// the superuser) and on a disk that keeps leases; elsewhere the answer is unknown (none).
std::optional<bool> askByLease(const QByteArray& path)
{
    // The lease is let go at once; a program opening the file to write in that moment would be told
    // by a signal that must not end this one.
    static const bool ignoring = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return current.sa_handler == SIG_IGN;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        return ::sigaction(SIGIO, &ignore, nullptr) == 0;
    }();
    if (!ignoring) return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<bool> held;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        held = false;
    } else if (errno == EAGAIN) {
        held = true;
    }
    ::close(fd);
    return held;
}

} // namespace

bool heldForWritingByOthers(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (const std::optional<bool> held = askByLease(name)) return *held;
    return heldForWritingByOthers(st.st_dev, st.st_ino);
}

} // namespace shell
