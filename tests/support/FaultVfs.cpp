/*
 * Wraps the engine's default file layer in one of its own: install copies the default layer's
 * table, puts its own open, delete, access and full-path functions in, and registers it as the new
 * default. Each file opened through it is a File that holds the real file right behind it in the
 * same block and passes every call on, except that open, sync and delete are reported to the hook
 * and writes may be refused as on a full disk. runKilledAtEvent forks, installs the layer in the
 * child, and turns the hook into an exit at the n-th event.
 */
#include "support/FaultVfs.h"

#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace faultvfs {

namespace {

// Set once by install; every pass-through call ends in this real layer.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::function<void(Event, const QString&)> g_hook;
QString g_fullSuffix;
qint64 g_fullLimit = 0;

// base must stay first: the engine hands back a pointer to base, and the casts read it as a File.
struct File
{
    sqlite3_file base;
    sqlite3_file* real;
    // Owned by the file, made in vfsOpen and freed in xClose; null when the open failed.
    std::string* name;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

void tell(Event event, const char* name)
{
    // Files opened without a name are reported with an empty name.
    if (g_hook) g_hook(event, QString::fromUtf8(name ? name : ""));
}

int xClose(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    delete file->name;
    file->name = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    File* file = reinterpret_cast<File*>(f);
    // The write is refused when its end passes the limit: with a limit of 4096, 1024 bytes at
    // offset 3072 end at 4096 and go through, while at offset 3584 they end at 4608 and get
    // SQLITE_FULL.
    if (!g_fullSuffix.isEmpty() && file->name && QString::fromStdString(*file->name).endsWith(g_fullSuffix)
        && offset + amount > g_fullLimit)
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags)
{
    File* file = reinterpret_cast<File*>(f);
    tell(Event::Sync, file->name ? file->name->c_str() : nullptr);
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); }

const sqlite3_io_methods kMethods = { 3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
    xFetch, xUnfetch };

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // The real file sits just past the File struct, in the room szOsFile reserves in install.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = nullptr;
    // Left null until the real open succeeds, so that a failed open gives the engine no methods to
    // close.
    file->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->name = new std::string(name ? name : "");
    file->base.pMethods = &kMethods;
    tell(Event::Open, name);
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    tell(Event::Delete, name);
    return g_real->xDelete(g_real, name, syncDir);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

} // namespace

void install()
{
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    // Makes room for the wrapper and the real layer's own file in each allocation the engine
    // makes.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.zName = "orvane-fault";
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    // The 1 makes this the default layer for connections opened after it.
    sqlite3_vfs_register(&g_vfs, 1);
}

void setEventHook(std::function<void(Event, const QString&)> hook)
{
    g_hook = std::move(hook);
}

void setDiskFullFor(const QString& suffix, qint64 limit)
{
    g_fullSuffix = suffix;
    g_fullLimit = limit;
}

RunEnd runKilledAtEvent(int n, const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0) return RunEnd::Lost;
    if (child == 0) {
        install();
        // Shared so that every copy of the hook that std::function makes counts on the same
        // number; an n of 0 or less never matches.
        auto count = std::make_shared<int>(0);
        setEventHook([n, count](Event, const QString&) {
            // _exit ends the child without running destructors or exit handlers, as a kill would.
            if (++*count == n) _exit(9);
        });
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return RunEnd::Lost;
    switch (WEXITSTATUS(status)) {
    case 0: return RunEnd::Finished;
    case 1: return RunEnd::Failed;
    // Any exit code other than 0 or 1, 9 included, is taken as the kill.
    default: return RunEnd::Killed;
    }
}

} // namespace faultvfs
