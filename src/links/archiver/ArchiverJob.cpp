#include "links/archiver/ArchiverJob.h"

#include "core/DataFolderLock.h"
#include "platform/shell/FileErrors.h"
#include "core/FileCheck.h"
#include "core/YearFiles.h"
#include "core/RestoreSwap.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/shell/TestHooks.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace archiver {
namespace {

const QString kStamp = QStringLiteral("yyyyMMdd-HHmmss");

QByteArray local(const QString& path) { return QFile::encodeName(path); }

bool isDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool isJournalName(const QString& name)
{
    return name.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive);
}

// The files a backup takes and a restore replaces: the folder's own plain files, not its subfolders
// (the kept copies of earlier restores among them), nor the marks of running copies, nor a pipe or
// a device (reading a pipe waits for a writer that may never come), nor a link, which may lead out
// of the folder to what is not the shop's.
QStringList dataFiles(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString name = file.fileName();
        if (IsDataFolderWorkFile(name) || isJournalName(name) || file.isSymLink() || !file.isFile()) continue;
        names << name;
    }
    return names;
}

// What a backup knows of each file it takes, to tell whether the folder changed while it read:
// which file the name stands for (another route's restore renames others in), and its size and
// time of change (a write in place).
struct FileMark
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1; // -1: the name is gone
    timespec changed {};
};

bool sameFile(const FileMark& a, const FileMark& b) { return a.device == b.device && a.inode == b.inode && a.size >= 0 && b.size >= 0; }
bool sameBytes(const FileMark& a, const FileMark& b)
{
    return sameFile(a, b) && a.size == b.size && a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

// The folder's files a backup takes, each with its mark, and whether a restore's journal is in the
// folder. A desk whose route cannot take the work lock (a read-only share) sees another desk's
// restore only by these.
struct FolderMarks
{
    QStringList names;
    QList<FileMark> marks;
    bool restoring = false;
};

FolderMarks markFolder(const QString& folder)
{
    FolderMarks found;
    for (const QString& path : { RestoreJournalPath(folder), OlderRestoreJournalPath(folder) }) {
        struct stat st;
        if (::lstat(local(path).constData(), &st) == 0) found.restoring = true;
    }
    found.names = dataFiles(folder);
    for (const QString& name : found.names) {
        FileMark mark;
        struct stat st;
        // What is read is what the name leads to.
        if (::stat(local(QDir(folder).filePath(name)).constData(), &st) == 0) {
            mark.device = st.st_dev;
            mark.inode = st.st_ino;
            mark.size = st.st_size;
            mark.changed = st.st_mtim;
        }
        found.marks << mark;
    }
    return found;
}

// The names whose file is not the one it was (compare(before, after) false), or that came or went.
QStringList changedFiles(const FolderMarks& before, const FolderMarks& after,
    bool (*compare)(const FileMark&, const FileMark&))
{
    QStringList changed;
    for (qsizetype i = 0; i < before.names.size(); ++i) {
        const qsizetype j = after.names.indexOf(before.names[i]);
        if (j < 0 || !compare(before.marks[i], after.marks[j])) changed << before.names[i];
    }
    for (const QString& name : after.names)
        if (!before.names.contains(name)) changed << name;
    return changed;
}

// Why a backup that read a folder changing under it is not made: its files may be of two sets.
QString folderChangedText(const FolderMarks& after, const QStringList& changed)
{
    if (after.restoring)
        return QStringLiteral("다른 곳에서 자료를 복구하는 중입니다. 복구가 끝난 뒤 다시 백업해 주십시오.");
    return QStringLiteral("백업하는 동안 자료 폴더의 파일이 바뀌었습니다: ") + changed.join(QStringLiteral(", "))
        + QStringLiteral("\r\n서로 맞지 않는 자료가 섞였을 수 있어 백업 파일을 만들지 않았습니다. 잠시 뒤 다시 백업해 주십시오.");
}

// The zip library's failures in the operator's words: its own texts are English. A failure of the
// file system under it is told as every other file error.
QString zipErrorText(const zip_error_t* error)
{
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) return FileErrorText(system);
    // The compressor that cannot get its memory is no fault of the data.
    if (zip_error_system_type(error) == ZIP_ET_ZLIB && system == Z_MEM_ERROR) return FileErrorText(ENOMEM);
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_CRC:
        return QStringLiteral("압축된 자료의 검사값이 맞지 않습니다.");
    case ZIP_ER_NOZIP:
        return QStringLiteral("압축 파일 형식이 아닙니다.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
        return QStringLiteral("압축된 자료가 깨져 있습니다.");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("이 프로그램이 풀 수 없는 압축 방식입니다.");
    case ZIP_ER_NOENT:
        return FileErrorText(ENOENT);
    case ZIP_ER_EXISTS:
        return FileErrorText(EEXIST);
    case ZIP_ER_MEMORY:
        return FileErrorText(ENOMEM);
    default:
        return QStringLiteral("압축 파일을 다루지 못했습니다. (압축 오류 %1)").arg(zip_error_code_zip(error));
    }
}

QString zipError(zip_t* zip) { return zipErrorText(zip_get_error(zip)); }

// A file that could not be written while unpacking, in the words of every other file error.
QString fileError(int error)
{
    return FileErrorText(error != 0 ? error : EIO);
}

QString zipOpenError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

struct ZipCloser
{
    void operator()(zip_t* zip) const
    {
        if (zip) zip_discard(zip);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Reads one entry to its end, so its checksum is compared; the bytes go to `out` when it is open.
// writeFailed, where given, tells a file that could not be written from an archive that could not be
// read. An entry that gives more than `limit` bytes (its declared size) is refused as it grows: its
// declared size is what the free space was counted for.
bool readEntry(zip_t* zip, zip_uint64_t index, QFile* out, QString* error, bool* writeFailed = nullptr,
    zip_uint64_t limit = std::numeric_limits<zip_uint64_t>::max())
{
    zip_file_t* entry = zip_fopen_index(zip, index, 0);
    if (!entry) {
        *error = zipError(zip);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
        if (n < 0) {
            *error = zipErrorText(zip_file_get_error(entry));
            ok = false;
            break;
        }
        if (n == 0) break;
        total += zip_uint64_t(n);
        if (total > limit) {
            *error = QStringLiteral("압축을 풀면 적힌 크기보다 커집니다.");
            ok = false;
            break;
        }
        if (out && out->write(buffer.data(), n) != n) {
            *error = fileError(errno);
            if (writeFailed) *writeFailed = true;
            ok = false;
            break;
        }
    }
    zip_fclose(entry);
    return ok;
}

// The zip read back whole: the entries expected, each of its size and with a matching checksum.
bool verifyZip(const QString& path, const QStringList& names, const QList<qint64>& sizes, QString* error)
{
    int code = 0;
    ZipPtr zip(zip_open(local(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) {
        *error = zipOpenError(code);
        return false;
    }
    if (zip_get_num_entries(zip.get(), 0) != names.size()) {
        *error = QStringLiteral("항목 수가 맞지 않습니다.");
        return false;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_UTF_8, &stat) != 0
            || QString::fromUtf8(stat.name) != names[i] || qint64(stat.size) != sizes[i]) {
            *error = names[i] + QStringLiteral(" 항목이 맞지 않습니다.");
            return false;
        }
        if (!readEntry(zip.get(), zip_uint64_t(i), nullptr, error)) {
            *error = names[i] + QStringLiteral(": ") + *error;
            return false;
        }
    }
    return true;
}

bool isYearFileName(const QString& name)
{
    return YearOfFileName(name).has_value();
}

// The tables every year file holds, those the program reads as it starts and opens the sales entry.
// A database without them is no year file, whatever its name.
QString lackingYearTable(const DbPtr& db)
{
    for (const char* table : { "Trade", "Customer", "Oil", "Environment", "User" })
        if (!db->findTable(QString::fromLatin1(table))) return QString::fromLatin1(table);
    return {};
}

// A restore cut short is finished or undone before the folder is read or replaced; what was done
// leads the job's own message. False when it cannot be: `notice` then says why.
bool recoverFirst(const QString& dataFolder, QString* notice)
{
    const RestoreRecovery recovery = RecoverInterruptedRestore(dataFolder);
    *notice = recovery.message;
    if (recovery.settled() && !notice->isEmpty()) *notice += QStringLiteral("\r\n\r\n");
    return recovery.settled();
}

JobResult failed(const QString& message)
{
    JobResult result;
    result.message = message;
    return result;
}

shell::TestHook<void(int)> backupStepHook;

void backupStep(int step)
{
    backupStepHook.tell(step);
}

// A database the engine could not read, in the words of the archive's other faults: the engine's own
// words are English. `fallback` stands for the rest.
QString databaseFault(int number, const QString& fallback)
{
    switch (number) {
    case dao::ErrNotADatabase:
        return QStringLiteral("자료 파일 형식이 아닙니다.");
    case dao::ErrDamaged:
        return QStringLiteral("자료 파일이 깨져 있습니다.");
    default:
        return fallback;
    }
}

// The engine's refusal to read a database, in the operator's words.
QString engineFault(sqlite3* db)
{
    switch (sqlite3_errcode(db)) {
    case SQLITE_NOTADB:
        return databaseFault(dao::ErrNotADatabase, {});
    case SQLITE_CORRUPT:
        return databaseFault(dao::ErrDamaged, {});
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileErrorText(EBUSY);
    case SQLITE_NOMEM:
        return FileErrorText(ENOMEM);
    case SQLITE_IOERR:
        return FileErrorText(EIO);
    default:
        return QStringLiteral("자료 파일을 읽지 못했습니다. (엔진 오류 %1)").arg(sqlite3_errcode(db));
    }
}

} // namespace

QString BackupFileName(const QDateTime& when, bool afterSales)
{
    return QStringLiteral("Orvane-") + when.toString(kStamp) + (afterSales ? QStringLiteral("-AS") : QString())
        + QStringLiteral(".zip");
}

void SetBackupStepForTests(std::function<void(int step)> step) { backupStepHook.set(std::move(step)); }

JobResult Backup(const QString& dataFolder, const QString& targetFolder, bool afterSales, const QDateTime& when)
{
    if (!QFileInfo(dataFolder).isDir())
        return failed(QStringLiteral("백업 파일을 만들지 못했습니다.\r\n백업할 자료가 없습니다: ") + dataFolder);
    // A folder this route cannot write takes no lock; another route may still change it, which the
    // marks of its files tell.
    const DataFolderWorkLock run(dataFolder, FolderWork::Backup);
    if (!run.held() && run.state() != DataFolderWorkLock::State::ReadOnly)
        return failed(QStringLiteral("백업 파일을 만들지 못했습니다.\r\n") + run.refusal());
    QString notice;
    if (!recoverFirst(dataFolder, &notice))
        return failed(QStringLiteral("백업 파일을 만들지 못했습니다.\r\n") + notice);
    // What a restore killed while it unpacked left beside the folder.
    RemoveRestoreLeftovers(dataFolder);
    const QString failure = notice + QStringLiteral("백업 파일을 만들지 못했습니다.\r\n");
    // A backup kept among the files it backs up would hold every earlier one.
    if (QFileInfo(targetFolder).exists()
        && QFileInfo(targetFolder).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath())
        return failed(failure + QStringLiteral("자료 폴더에는 백업 파일을 둘 수 없습니다: ") + targetFolder);
    // A route that cannot lock (a read-only share) is not kept from the folder by its lock: another
    // desk may restore into it meanwhile. What is read is marked before and compared after.
    const FolderMarks listed = markFolder(dataFolder);
    if (listed.restoring) return failed(failure + folderChangedText(listed, {}));
    const QStringList names = listed.names;
    if (names.isEmpty())
        return failed(failure + QStringLiteral("백업할 자료가 없습니다: ") + dataFolder);
    if (!QDir().mkpath(targetFolder))
        return failed(failure + QStringLiteral("백업 폴더를 만들 수 없습니다: ") + targetFolder);

    const QString finalPath = QDir(targetFolder).filePath(BackupFileName(when, afterSales));
    const QString tempPath = finalPath + QStringLiteral(".part");
    if (QFileInfo::exists(finalPath))
        return failed(failure + QStringLiteral("같은 이름의 파일이 있습니다: ") + finalPath);
    // What a backup cut short left: the temporary zip and the zip library's own temporary beside it.
    for (const QString& name : QDir(targetFolder).entryList({ QStringLiteral("Orvane-*.zip.part"), QStringLiteral("Orvane-*.zip.part.*") }, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(targetFolder).filePath(name));

    // Each database stays in a read transaction until the zip is written, so no half-written state
    // of it is taken (a journal left by a crash is rolled back by the opening).
    std::vector<DbPtr> held;
    QList<qint64> sizes;
    for (const QString& name : names) {
        const QString path = QDir(dataFolder).filePath(name);
        if (isDatabaseFile(path)) {
            dao::Error openError;
            DbPtr db = dao::Database::open(path, false, &openError);
            if (!db) return failed(failure + name + QStringLiteral(": ") + databaseFault(openError.number, openError.description));
            if (sqlite3_exec(db->handle(), "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
                return failed(failure + name + QStringLiteral(": ") + engineFault(db->handle()));
            held.push_back(db);
        }
    }
    // The databases held are the files listed: a name that now stands for another file was swapped
    // meanwhile. Their sizes and times are taken now, as opening may settle a journal a crash left.
    const FolderMarks read = markFolder(dataFolder);
    if (const QStringList changed = changedFiles(listed, read, sameFile); read.restoring || !changed.isEmpty())
        return failed(failure + folderChangedText(read, changed));
    for (const FileMark& mark : read.marks) sizes << qint64(mark.size);
    backupStep(1);
    // Whether the folder changed since the databases were held; a fault met while reading it (a file
    // gone, a size that no longer matches) is then told as that change.
    const auto changedSinceRead = [&](QString* why) {
        const FolderMarks now = markFolder(dataFolder);
        const QStringList changed = changedFiles(read, now, sameBytes);
        if (!now.restoring && changed.isEmpty()) return false;
        *why = folderChangedText(now, changed);
        return true;
    };

    int code = 0;
    ZipPtr zip(zip_open(local(tempPath).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!zip) return failed(failure + tempPath + QStringLiteral(": ") + zipOpenError(code));
    for (const QString& name : names) {
        zip_source_t* source = zip_source_file(zip.get(), local(QDir(dataFolder).filePath(name)).constData(), 0, 0);
        const zip_int64_t index
            = source ? zip_file_add(zip.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            if (QString changed; changedSinceRead(&changed)) return failed(failure + changed);
            return failed(failure + name + QStringLiteral(": ") + zipError(zip.get()));
        }
        // The fastest level: the databases shrink well even so, and the operator is waiting.
        zip_set_file_compression(zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(zip.get()) != 0) {
        const QString why = zipError(zip.get());
        QFile::remove(tempPath);
        if (QString changed; changedSinceRead(&changed)) return failed(failure + changed);
        return failed(failure + tempPath + QStringLiteral(": ") + why);
    }
    zip.release();
    held.clear();
    // The backup holds the whole shop: for the people of the shop, whatever the umask.
    KeepForShop(tempPath, dataFolder);
    backupStep(2);

    QString why;
    const bool verified = verifyZip(tempPath, names, sizes, &why);
    // Every file read is still the one it was when the databases were held, and no restore began: the
    // zip holds one set. Otherwise it is not named, let alone reported.
    if (QString changed; changedSinceRead(&changed)) {
        QFile::remove(tempPath);
        return failed(failure + changed);
    }
    if (!verified) {
        QFile::remove(tempPath);
        return failed(failure + QStringLiteral("만든 파일을 다시 읽어 보니 맞지 않습니다.\r\n") + why);
    }
    backupStep(3);
    // On the disk before its name says it is whole, and its name on the disk before "done": a power
    // cut must leave no backup of that name that is empty or missing after it was reported. A zip of
    // that name made meanwhile is not replaced.
    int error = 0;
    int done = 0;
    const bool placed = PutAsideInPlace(tempPath, finalPath, &error, Placing::Beside, [&done](int step) {
        done = step;
        backupStep(3 + step);
    });
    if (!placed) {
        if (done == 0)
            return failed(failure + QStringLiteral("백업 파일을 디스크에 쓰지 못했습니다: ") + tempPath + QStringLiteral("\r\n")
                + FileErrorText(error));
        return failed(failure + QStringLiteral("이름을 바꾸지 못했습니다: ") + finalPath + QStringLiteral("\r\n") + FileErrorText(error));
    }
    if (done < 3) {
        QFile::remove(finalPath);
        return failed(failure + QStringLiteral("백업 폴더를 디스크에 쓰지 못했습니다: ") + targetFolder);
    }
    JobResult result;
    result.ok = true;
    result.file = finalPath;
    result.message = notice + QStringLiteral("백업 파일을 만들었습니다.\r\n") + finalPath;
    return result;
}

bool IsPlainEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return !IsDataFolderWorkFile(name) && !isJournalName(name);
}

JobResult Restore(const QString& dataFolder, const QString& zipPath, const QDateTime& when)
{
    const QString refused = QStringLiteral("복구하지 않았습니다. 현재 자료는 그대로입니다.\r\n");
    const QString stamp = when.toString(kStamp);

    if (!QFileInfo(dataFolder).isDir()) return failed(refused + QStringLiteral("자료 폴더가 없습니다: ") + dataFolder);
    // Held to the end: another run must not take this run's staging folder for a leftover.
    const DataFolderWorkLock run(dataFolder, FolderWork::Restore);
    if (!run.held()) return failed(refused + run.refusal());
    QString notice;
    if (!recoverFirst(dataFolder, &notice)) return failed(notice);
    // What an earlier restore left unpacked beside the folder before it was cut short.
    RemoveRestoreLeftovers(dataFolder);

    int code = 0;
    ZipPtr zip(zip_open(local(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) return failed(notice + refused + QStringLiteral("백업 파일을 열 수 없습니다: ") + zipPath + QStringLiteral("\r\n") + zipOpenError(code));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count <= 0) return failed(notice + refused + QStringLiteral("백업 파일에 자료가 없습니다: ") + zipPath);

    QStringList names;
    QList<zip_uint64_t> sizes;
    zip_uint64_t unpacked = 0;
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsPlainEntryName(name))
            return failed(notice + refused + QStringLiteral("백업 파일에 파일 이름이 아닌 항목이 있습니다: ") + name);
        // A backup makes plain files of known size only: no folder, no link, nothing of unknown size.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool known = zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
        const bool plain = zip_file_get_external_attributes(zip.get(), zip_uint64_t(i), 0, &system, &attributes) == 0
            && (system != ZIP_OPSYS_UNIX || (attributes >> 16) == 0 || S_ISREG(attributes >> 16));
        if (!known || !plain)
            return failed(notice + refused + QStringLiteral("백업 파일에 백업이 만들지 않는 항목이 있습니다: ") + name);
        sizes << stat.size;
        // Sizes written to overflow the sum still count as too much.
        unpacked = stat.size > std::numeric_limits<zip_uint64_t>::max() - unpacked ? std::numeric_limits<zip_uint64_t>::max()
                                                                                     : unpacked + stat.size;
        // File names are told apart without regard to case, as the program finds them.
        if (seen.contains(name.toLower()))
            return failed(notice + refused + QStringLiteral("백업 파일에 같은 이름의 항목이 둘 있습니다: ") + name);
        seen.insert(name.toLower());
        names << name;
    }
    // Without a year file the program would start on an empty one of its own making.
    if (std::none_of(names.cbegin(), names.cend(), isYearFileName))
        return failed(notice + refused + QStringLiteral("백업 파일에 연도별 자료 파일(OIL연도.MDB)이 없습니다: ") + zipPath);

    // The folder by its one path: the journal names the staging and aside folders by it.
    const QString folder = DataFolderPath(dataFolder);
    const QString staging = RestoreStagingPath(folder, stamp);
    // What the archive says it unpacks to must fit on the folder's disk beside what is there now,
    // which stays until the swap.
    struct statvfs disk;
    if (::statvfs(local(folder).constData(), &disk) == 0
        && unpacked > zip_uint64_t(disk.f_bavail) * zip_uint64_t(disk.f_frsize))
        return failed(notice + refused + QStringLiteral("자료 폴더의 디스크에 복구할 자료를 풀 자리가 없습니다.\r\n")
            + QStringLiteral("풀 자료: %1 바이트, 빈 자리: %2 바이트")
                  .arg(unpacked)
                  .arg(zip_uint64_t(disk.f_bavail) * zip_uint64_t(disk.f_frsize)));
    if (::mkdir(local(staging).constData(), 0700) != 0)
        return failed(notice + refused + QStringLiteral("복구할 자료를 풀 폴더를 만들 수 없습니다: ") + staging
            + QStringLiteral("\r\n") + FileErrorText(errno));
    KeepFolderForShop(staging, folder);
    const auto dropStaging = [&] { QDir(staging).removeRecursively(); };

    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names[i];
        QFile out(QDir(staging).filePath(name));
        QString why;
        // A file that cannot be written (a full disk, say) is no fault of the archive.
        bool writeFailed = false;
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            why = fileError(errno);
            writeFailed = true;
        } else {
            // For the shop alone before a byte is in it; a disk without modes of its own (FAT, many
            // shares) keeps to its own rule.
            KeepForShop(out.handle(), folder);
            if (readEntry(zip.get(), zip_uint64_t(i), &out, &why, &writeFailed, sizes[i])
                // On the disk before the journal names it: a power cut must not leave a restored name
                // on bytes that were never written.
                && (!out.flush() || ::fsync(out.handle()) != 0)) {
                why = fileError(errno);
                writeFailed = true;
            }
        }
        out.close();
        if (!why.isEmpty()) {
            dropStaging();
            return failed(notice + refused
                + (writeFailed ? QStringLiteral("복구할 자료를 풀어 쓰지 못했습니다: ") : QStringLiteral("백업 파일이 손상되었습니다: "))
                + name + QStringLiteral("\r\n") + why);
        }
    }
    zip.reset();

    for (const QString& name : names) {
        const QString path = QDir(staging).filePath(name);
        const bool mdb = name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
        if (!isDatabaseFile(path) && !mdb) continue;
        dao::Error openError;
        QString why;
        if (DbPtr db = dao::Database::open(path, false, &openError, true)) {
            why = CheckFileBeforeRewrite(db);
            if (!why.isEmpty()) why = databaseFault(db->isDamaged() ? dao::ErrDamaged : db->lastError().number, why);
            if (why.isEmpty() && isYearFileName(name))
                if (const QString table = lackingYearTable(db); !table.isEmpty())
                    why = QStringLiteral("연도별 자료 파일에 ") + table + QStringLiteral(" 테이블이 없습니다.");
            db->close();
        } else {
            why = databaseFault(openError.number, openError.description);
        }
        if (!why.isEmpty()) {
            dropStaging();
            return failed(notice + refused + QStringLiteral("백업 파일의 자료가 손상되었습니다: ") + name + QStringLiteral("\r\n") + why);
        }
    }

    const QString kept = QDir(folder).filePath(RestoreAsideName(stamp));
    if (QFileInfo::exists(kept)) {
        dropStaging();
        return failed(notice + refused + QStringLiteral("현재 자료를 보관할 폴더를 만들 수 없습니다: ") + kept);
    }
    // Every current file goes, journals too: one left behind would be played onto a restored file.
    QStringList current;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!IsDataFolderWorkFile(name)) current << name;

    // The files the archive does not bring back leave the folder with the rest: the operator says so.
    QStringList lacking;
    for (const QString& name : dataFiles(folder))
        if (!seen.contains(name.toLower())) lacking << name;
    // Without this year's file the program starts on none: what that means is said before anything moves.
    const QString thisYear = YearFileName(shell::today().year());
    QString yearNote;
    if (!seen.contains(thisYear.toLower())) {
        const bool keptAside = std::any_of(lacking.cbegin(), lacking.cend(),
            [&](const QString& name) { return name.compare(thisYear, Qt::CaseInsensitive) == 0; });
        yearNote = QStringLiteral("백업 파일에 올해 자료 파일 ") + thisYear
            + QStringLiteral(" 이(가) 없습니다. 복구한 자료에는 올해 자료가 없습니다.\r\n")
            + (keptAside ? QStringLiteral("프로그램을 시작할 때 보관한 ") + thisYear
                           + QStringLiteral(" 을(를) 되돌려 놓을지, 올해 자료 파일을 새로 만들지 묻습니다.\r\n\r\n")
                       : QStringLiteral("프로그램을 시작하면 올해 자료 파일을 새로 만듭니다.\r\n\r\n"));
    }
    if (!lacking.isEmpty() || !yearNote.isEmpty()) {
        const QString title = QStringLiteral("데이터 내려받기");
        const QString proceed = QStringLiteral("계속하시겠습니까?");
        const ui::Answer answer = lacking.isEmpty()
            ? ui::showMessage(yearNote + proceed, title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No)
            : ui::showListMessage(QStringLiteral("다음 파일은 백업 파일에 없습니다."), lacking,
                  QStringLiteral("복구하면 이 파일들은 자료 폴더에서 빠지고 ") + kept + QStringLiteral(" 에 보관됩니다.\r\n")
                      + (yearNote.isEmpty() ? QString() : QStringLiteral("\r\n") + yearNote) + proceed,
                  title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
        if (answer != ui::Answer::Yes) {
            dropStaging();
            JobResult result = failed(notice + refused + QStringLiteral("복구를 취소했습니다."));
            result.cancelled = true;
            return result;
        }
    }

    RestoreSwapPlan plan;
    plan.dataFolder = folder;
    plan.staging = staging;
    plan.aside = kept;
    plan.current = current;
    plan.restored = names;
    const RestoreSwapResult swap = SwapRestoredFiles(plan);
    if (!swap.ok) {
        if (swap.pending)
            return failed(notice + QStringLiteral("복구하지 못했습니다. 현재 자료는 ") + kept
                + QStringLiteral(" 에 있습니다.\r\n다음에 프로그램을 실행할 때 복구를 마치거나 되돌립니다.\r\n") + swap.message);
        dropStaging();
        return failed(notice + refused + swap.message);
    }
    JobResult result;
    result.ok = true;
    result.file = kept;
    result.message = notice + QStringLiteral("자료를 복구했습니다.\r\n복구 전 자료는 ") + kept + QStringLiteral(" 에 보관했습니다.");
    return result;
}

} // namespace archiver
