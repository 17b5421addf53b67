#include "platform/dao/Database.h"

#include "platform/dao/JetFunctions.h"
#include "platform/dao/Statistics.h"
#include "platform/settings/Settings.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/FileErrors.h"
#include "platform/shell/SideBySide.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

const char kLinkTable[] = "orvane_links";

BusyNotifier g_busyNotifier = nullptr;
ReadWaiter g_readWaiter = nullptr;

// Files found damaged while the program runs, by their canonical path: every connection to one of
// them refuses writes from then on, so the damage is not spread by rewriting rows read from it.
QSet<QString>& damagedFiles()
{
    static QSet<QString> files;
    return files;
}

QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Bytes of the file no engine lock uses, locked with open-file-description locks: those behave the
// same on a shared network folder and are not dropped when another descriptor closes (whole-file
// flock is emulated as a byte-range lock over the network and would collide with the engine's).
// Copies waiting for the write lock hold a read lock on the first, so a copy that just committed lets
// them in before it writes again instead of starving them; an exclusive open holds the second.
constexpr off_t kWaitingByte = 0x40000000 + 0x1000;
constexpr off_t kExclusiveByte = kWaitingByte + 1;
// Every copy that has the file open holds a read lock on the third, one for all its connections.
constexpr off_t kOpenByte = kExclusiveByte + 1;
// A write that finds another copy reading waits this long, asleep, for a short read to end before it
// tells the operator: a box would only flash.
constexpr qint64 kQuietReadWaitMs = 300;
// A write's last step, once it waits to keep readers out, refuses every other copy a read until it
// gets in; beside another copy's read it gives up after this, well inside the others' own wait, and
// the write waits for the read holding nothing (or, a commit, is refused as busy).
constexpr qint64 kWriteBesideReadMs = 1000;
// A copy in the middle of a read holds a read lock on the fourth, through the same descriptor: a
// copy that waits to write sees another copy's read, never its own, and waits for it to end.
constexpr off_t kReadingByte = kOpenByte + 1;

bool lockByte(int fd, off_t byte, short type, int command)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, command, &lock) == 0 && (command != F_OFD_GETLK || lock.l_type != F_UNLCK);
}

bool lockWaitingByte(int fd, short type, int command) { return lockByte(fd, kWaitingByte, type, command); }

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void logFailure(const QString& file, const QString& operation, int rc, const QString& text)
{
    const QString logPath = failureLogPath();
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QString op = operation.simplified();
    if (op.size() > 300) op = op.left(300) + QStringLiteral("...");
    log.write(QStringLiteral("%1\t%2\t%3\t%4 %5\n")
                  .arg(QDateTime::currentDateTime().toString(Qt::ISODate), file, op)
                  .arg(rc)
                  .arg(text)
                  .toUtf8());
}

// What SQLite names after "no such table: " and the like, for a description of our own.
QString namedObject(const QString& msg)
{
    const qsizetype colon = msg.indexOf(QLatin1String(": "));
    return colon < 0 ? QString() : msg.mid(colon + 2).trimmed();
}

// The operator reads these, never SQLite's own words (those go to the failure log).
QString describe(int number, const QString& msg, const QString& path)
{
    switch (number) {
    case ErrCurrentlyLocked:
        return QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");
    case ErrExclusivelyLocked:
        return QStringLiteral("The file is opened exclusively by another user.");
    case ErrDamaged:
        return Database::damageDescription(path);
    case ErrFileReadOnly:
        return QStringLiteral("읽기 전용 파일이라 저장할 수 없습니다");
    case ErrDiskFull:
        return FileErrorText(ENOSPC);
    case ErrOutOfMemory:
        return FileErrorText(ENOMEM);
    case ErrFileNotFound:
        return QStringLiteral("Could not find file '%1'.").arg(path);
    case ErrNotADatabase:
        return QStringLiteral("Unrecognized database format '%1'.").arg(path);
    case ErrObjectNotFound:
        return QStringLiteral("Could not find the object '%1'.").arg(namedObject(msg));
    case ErrTooFewParameters:
        return msg.startsWith(QLatin1String("no such column"))
            ? QStringLiteral("Unknown field name: '%1'.").arg(namedObject(msg))
            : QStringLiteral("Too few parameters.");
    case ErrIndexedField:
        return QStringLiteral("Cannot delete a field that is part of an index.");
    case ErrSyntax:
        return QStringLiteral("Syntax error in SQL statement.");
    case ErrFieldExists:
        return QStringLiteral("Field '%1' already exists.").arg(namedObject(msg));
    case ErrFieldTooSmall:
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add.");
    case ErrZeroLength:
        return QStringLiteral("Field cannot be a zero-length string.");
    case ErrNumericOverflow:
        return QStringLiteral("Numeric field overflow.");
    case ErrValidationRule:
        return QStringLiteral("One or more values are prohibited by the validation rule.");
    case ErrFieldRequired:
        return QStringLiteral("Field cannot contain a Null value.");
    case ErrDuplicateKey:
        return QStringLiteral("The changes were not successful because they would create duplicate values in the "
                              "index or primary key.");
    default:
        return QStringLiteral("The database engine could not complete the operation.");
    }
}

// One place that turns SQLite's failures into the numbers the program's messages are written for.
int jetNumberFor(int rc, const QString& msg)
{
    // The pager and the file layer say it as an I/O failure of their own.
    if (rc == SQLITE_IOERR_NOMEM) return ErrOutOfMemory;
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (msg.contains(QLatin1String("CHECK constraint failed"))) {
            if (msg.endsWith(QLatin1String(": size"))) return ErrFieldTooSmall;
            if (msg.endsWith(QLatin1String(": nonempty"))) return ErrZeroLength;
            if (msg.endsWith(QLatin1String(": range"))) return ErrNumericOverflow;
            return ErrValidationRule;
        }
        if (msg.contains(QLatin1String("NOT NULL"))) return ErrFieldRequired;
        return ErrDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrCurrentlyLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ErrFileReadOnly;
    case SQLITE_CANTOPEN:
        return ErrFileNotFound;
    case SQLITE_FULL:
        return ErrDiskFull;
    case SQLITE_NOMEM:
        return ErrOutOfMemory;
    case SQLITE_NOTADB:
        return ErrNotADatabase;
    case SQLITE_CORRUPT:
        return ErrDamaged;
    case SQLITE_RANGE:
        return ErrTooFewParameters;
    case SQLITE_MISMATCH:
        return ErrNumericOverflow;
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return ErrObjectNotFound;
    if (msg.startsWith(QLatin1String("no such column"))) return ErrTooFewParameters;
    if (msg.contains(QLatin1String("drop column")) && msg.contains(QLatin1String("index"))) return ErrIndexedField;
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        return ErrSyntax;
    if (msg.startsWith(QLatin1String("duplicate column name"))) return ErrFieldExists;
    return ErrGeneral;
}

const QString kUnstorableText
    = QStringLiteral("저장할 수 없는 글자가 들어 있습니다. 붙여 넣은 글에 깨진 글자가 없는지 확인해 주십시오.");

// Every text from outside goes in here, so here it is made fit to be stored, as UTF-8 (the file keeps
// its text so) into out, whose room is reused. Bound as it is, a lone surrogate would be paired with
// the character after it and both saved as something else; such text is refused (false), not
// changed. Control characters other than tab, CR and LF come only from a paste and cannot be seen; a
// NUL would moreover end the text for length(), and so for the size check of the column: they are
// left out. (The control characters are exactly U+0000-U+001F and U+007F-U+009F.)
bool storableText(QStringView s, QByteArray& out)
{
    out.resize(s.size() * 3); // at most three bytes a unit: a pair of two takes four
    char* d = out.data();
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    for (; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80) {
            if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7f) continue;
            *d++ = char(u);
        } else if (u < 0x800) {
            if (u <= 0x9f) continue;
            *d++ = char(0xc0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u)) {
            if (p + 1 == end || !QChar::isLowSurrogate(p[1])) return false;
            const char32_t c = QChar::surrogateToUcs4(u, p[1]);
            ++p;
            *d++ = char(0xf0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3f));
            *d++ = char(0x80 | ((c >> 6) & 0x3f));
            *d++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        } else {
            *d++ = char(0xe0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3f));
            *d++ = char(0x80 | (u & 0x3f));
        }
    }
    out.resize(d - out.constData());
    return true;
}

// Dates go to the database as "YYYY-MM-DD" text; an invalid date is refused before it is bound.
// keep, where given, holds a text's bytes until the statement has run: the engine then reads them
// in place instead of copying each one.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, QString* problem, QByteArray* keep)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            *problem = QStringLiteral("Invalid date value");
            return false;
        }
        const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid()) {
            *problem = QStringLiteral("Invalid date value");
            return false;
        }
        const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QString s = v.toString();
        QByteArray local;
        QByteArray& utf8 = keep ? *keep : local;
        if (!storableText(s, utf8)) {
            *problem = kUnstorableText;
            return false;
        }
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), keep ? SQLITE_STATIC : SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant();
    }
}

struct StmtGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

// Closing any descriptor of a file drops every record lock this process holds on it, the engine's
// own among them, so another copy could then write beside a transaction of ours. The descriptors the
// layer opens itself are therefore never closed while the program runs: a connection takes one from
// this pool and gives it back, its own locks released, when it closes.
class LockFdPool
{
public:
    int take(const QString& path)
    {
        dropDeletedFiles();
        const QByteArray name = QFile::encodeName(path);
        struct stat named {};
        if (::stat(name.constData(), &named) == 0) {
            // A descriptor kept for this name may belong to a file since renamed away and replaced.
            QList<int>& free = m_free[fileKey(path)];
            for (qsizetype i = free.size() - 1; i >= 0; --i) {
                struct stat held {};
                if (::fstat(free[i], &held) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
                    return free.takeAt(i);
            }
        }
        return ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    void give(const QString& path, int fd)
    {
        if (fd < 0) return;
        lockByte(fd, kExclusiveByte, F_UNLCK, F_OFD_SETLK);
        lockWaitingByte(fd, F_UNLCK, F_OFD_SETLK);
        lockByte(fd, kOpenByte, F_UNLCK, F_OFD_SETLK);
        lockByte(fd, kReadingByte, F_UNLCK, F_OFD_SETLK);
        m_free[fileKey(path)].append(fd);
    }

private:
    // A file deleted from every name holds nobody's locks any more, so closing its descriptor is
    // harmless; a file only renamed may still be in use under its new name and keeps its descriptor.
    void dropDeletedFiles()
    {
        for (auto it = m_free.begin(); it != m_free.end();) {
            QList<int>& fds = it.value();
            for (qsizetype i = fds.size() - 1; i >= 0; --i) {
                struct stat held {};
                if (::fstat(fds[i], &held) != 0 || held.st_nlink == 0) {
                    ::close(fds[i]);
                    fds.removeAt(i);
                }
            }
            it = fds.isEmpty() ? m_free.erase(it) : std::next(it);
        }
    }

    QHash<QString, QList<int>> m_free;
};

LockFdPool& lockFds()
{
    static LockFdPool* const pool = new LockFdPool; // outlives every connection
    return *pool;
}

// The mark that this copy has a file open: one descriptor and one read lock per file (not per name:
// a file renamed away keeps its own), shared by every connection of the copy to it. The copy's own
// connections therefore never count as another copy's, and any other copy's lock is a second one.
class OpenMarks
{
public:
    // The descriptor that holds the mark of the file now at the path; -1 when none could be had.
    int hold(const QString& path)
    {
        const int fd = lockFds().take(path);
        struct stat file {};
        if (fd < 0 || ::fstat(fd, &file) != 0) {
            lockFds().give(path, fd);
            return -1;
        }
        const auto it = m_marks.find({ file.st_dev, file.st_ino });
        if (it != m_marks.end()) {
            lockFds().give(path, fd);
            ++it->second.connections;
            return it->second.fd;
        }
        // Refused only while another copy checks whether it may replace the file; that copy holds the
        // file exclusively, so this open fails on its own.
        lockByte(fd, kOpenByte, F_RDLCK, F_OFD_SETLK);
        m_marks[{ file.st_dev, file.st_ino }] = Mark { fd, 1, path };
        return fd;
    }
    // Reads of any connection and thread of the copy, counted per file (per mark): the lock stands
    // while one is under way.
    void reading(int fd, bool on)
    {
        if (fd < 0) return;
        const std::lock_guard<std::mutex> guard(m_readingMutex);
        if (on) {
            if (m_reading[fd]++ == 0) lockByte(fd, kReadingByte, F_RDLCK, F_OFD_SETLK);
            return;
        }
        // A read that outlived its connection: the mark went with the connection.
        const auto it = m_reading.find(fd);
        if (it == m_reading.end()) return;
        if (--it->second == 0) {
            lockByte(fd, kReadingByte, F_UNLCK, F_OFD_SETLK);
            m_reading.erase(it);
        }
    }
    // A view's read lasts as long as the view: its mark is remembered for its end.
    void viewReading(const void* view, int fd)
    {
        reading(fd, true);
        const std::lock_guard<std::mutex> guard(m_readingMutex);
        m_views[view] = fd;
    }
    void viewEnded(const void* view)
    {
        int fd = -1;
        {
            const std::lock_guard<std::mutex> guard(m_readingMutex);
            const auto it = m_views.find(view);
            if (it == m_views.end()) return;
            fd = it->second;
            m_views.erase(it);
        }
        reading(fd, false);
    }
    void release(int fd)
    {
        for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
            if (it->second.fd != fd) continue;
            if (--it->second.connections == 0) {
                forgetReads(fd);
                lockFds().give(it->second.path, fd);
                m_marks.erase(it);
            }
            return;
        }
    }

private:
    struct Mark
    {
        int fd = -1;
        int connections = 0;
        QString path;
    };
    std::map<std::pair<dev_t, ino_t>, Mark> m_marks;
    void forgetReads(int fd)
    {
        const std::lock_guard<std::mutex> guard(m_readingMutex);
        m_reading.erase(fd);
        std::erase_if(m_views, [fd](const auto& view) { return view.second == fd; });
    }

    std::mutex m_readingMutex;
    std::map<int, int> m_reading;
    std::map<const void*, int> m_views;
};

OpenMarks& openMarks()
{
    static OpenMarks* const marks = new OpenMarks; // outlives every connection
    return *marks;
}

bool looksLikeSqlite(const QString& path)
{
    const int fd = lockFds().take(path);
    if (fd < 0) return true; // let the engine report why it cannot be read
    char head[16] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    lockFds().give(path, fd);
    return n == ssize_t(sizeof head) && std::memcmp(head, "SQLite format 3\0", sizeof head) == 0;
}

} // namespace

void setBusyNotifier(BusyNotifier notifier) { g_busyNotifier = notifier; }

void setReadWaiter(ReadWaiter waiter) { g_readWaiter = waiter; }

QString failureLogPath() { return QDir(settings::folder()).filePath(QStringLiteral("dberrors.log")); }

QString Database::damageDescription(const QString& path)
{
    return QStringLiteral("%1 파일이 손상되었습니다. 백업에서 복구하십시오.").arg(QDir::toNativeSeparators(path));
}

QString resolvePathNoCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString current = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) continue;
        QDir dir(current);
        QString found;
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        if (found.isEmpty()) return path;
        current = dir.filePath(found);
    }
    return current;
}

std::shared_ptr<Database> Database::open(const QString& path, bool exclusive, Error* error, bool readOnly)
{
    Error local;
    Error& err = error ? *error : local;
    err.clear();
    const QString resolved = resolvePathNoCase(path);
    const QFileInfo info(resolved);
    if (!info.exists() || !info.isFile()) {
        err = { ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), QStringLiteral("DAO.Workspace") };
        return nullptr;
    }
    // An empty file would open as an empty database; the old engine refused it, and so do we.
    if (info.size() == 0 || !looksLikeSqlite(resolved)) {
        err = { ErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path),
                QStringLiteral("DAO.Workspace") };
        return nullptr;
    }

    std::shared_ptr<Database> db(new Database);
    db->m_path = resolved;
    db->m_exclusive = exclusive;
    // Marked before the first read: a copy that replaces the file takes it exclusively first and then
    // looks for marks, so an open either fails or is seen.
    db->m_openMarkFd = openMarks().hold(resolved);
    const QByteArray file = QFile::encodeName(resolved);
    // URIs name files attached read-only (attachReadOnly); a plain path is taken as before.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(file.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        db->m_lastSql = QStringLiteral("open");
        db->setError(rc, {});
        err = db->m_error;
        return nullptr;
    }
    // An exclusive open is told from an ordinary lock by a whole-file lock of its own beside the
    // engine's, which every other connection can probe without waiting.
    db->m_lockFd = lockFds().take(resolved);
    sqlite3_busy_handler(db->m_db, &Database::onBusy, db.get());
    sqlite3_extended_result_codes(db->m_db, 1);
    // The searches read whole registers again and again: a page cache that holds them and reads
    // through a memory map keep each pass from copying the file anew.
    sqlite3_exec(db->m_db, "PRAGMA cache_size = -65536; PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);

    // Reading the schema is what tells a database from any other file.
    db->m_lastSql = QStringLiteral("open");
    rc = sqlite3_exec(db->m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_READONLY_ROLLBACK && readOnly) {
        // A writer killed mid-write left its journal, and only a connection that may write rolls it
        // back: one opened for that a moment puts the file as it was before that write.
        if (const std::shared_ptr<Database> settle = open(resolved, false, nullptr, false)) settle->close();
        rc = sqlite3_exec(db->m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && exclusive) {
        // The file alone: unqualified, the mode would pass to every file attached later, and a linked
        // template read once would stay locked against every other file linked to it.
        rc = sqlite3_exec(db->m_db, "PRAGMA main.locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                          nullptr);
        if (rc == SQLITE_OK && db->m_lockFd >= 0) {
            // A read lock, as the descriptor is opened for reading; the others probe for any lock on
            // the byte, and nobody but an exclusive holder ever takes one.
            if (!lockByte(db->m_lockFd, kExclusiveByte, F_RDLCK, F_OFD_SETLK)) rc = SQLITE_BUSY;
        }
    }
    db->waitEnded();
    if (rc != SQLITE_OK) {
        db->setError(rc, {});
        err = db->m_error;
        return nullptr;
    }
    db->registerFunctions();
    db->attachLinks();
    return db;
}

std::shared_ptr<Database> Database::create(const QString& path, Error* error)
{
    Error local;
    Error& err = error ? *error : local;
    err.clear();
    if (QFileInfo::exists(path)) {
        err = { ErrGeneral, QStringLiteral("Database already exists."), QStringLiteral("DAO.Workspace") };
        return nullptr;
    }
    std::shared_ptr<Database> db(new Database);
    db->m_path = path;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db->m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db->m_db, &Database::onBusy, db.get());
        sqlite3_extended_result_codes(db->m_db, 1);
        // Writes the header now, so the new file is a database even before its first table.
        rc = sqlite3_exec(db->m_db, "PRAGMA user_version = 0; VACUUM;", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        db->setError(rc, {});
        err = db->m_error;
        db->close();
        QFile::remove(path);
        return nullptr;
    }
    db->registerFunctions();
    return db;
}

Database::~Database() { close(); }

void Database::close()
{
    if (m_db) {
        // Only a connection that wrote can have moved the figures; a read leaves the file as it was.
        // Another copy holding the file is not waited for: the next close catches up.
        if (sqlite3_total_changes(m_db) > 0 && sqlite3_get_autocommit(m_db) && !isDamaged()
            && sqlite3_db_readonly(m_db, "main") == 0) {
            sqlite3_busy_handler(m_db, nullptr, nullptr);
            // The file's own schema only: the files attached through links were not written here, and
            // measuring them would write into them and take their write locks.
            sqlite3_exec(m_db, (QByteArray(kAnalysisLimitSql) + " PRAGMA main.optimize;").constData(), nullptr, nullptr,
                nullptr);
        }
        waitEnded();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        // Its page cache, up to 64 MB, goes back to the system, not only to the heap.
        shell::giveBackFreedMemory();
    }
    m_txDepth = 0;
    if (m_lockFd >= 0) {
        lockFds().give(m_path, m_lockFd);
        m_lockFd = -1;
    }
    if (m_openMarkFd >= 0) {
        openMarks().release(m_openMarkFd);
        m_openMarkFd = -1;
    }
}

bool Database::isReadOnly() const
{
    if (!m_db) return true;
    if (sqlite3_db_readonly(m_db, "main") == 1) return true;
    // The journal is made beside the file: a folder that cannot be written refuses every write too.
    const QFileInfo info(m_path);
    return !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
}

void Database::markDamaged() { damagedFiles().insert(fileKey(m_path)); }

bool Database::isDamaged() const { return damagedFiles().contains(fileKey(m_path)); }

bool Database::openedElsewhere() const
{
    // The copy's own mark never conflicts with the write lock asked for here; another copy's does.
    return m_openMarkFd >= 0 && lockByte(m_openMarkFd, kOpenByte, F_WRLCK, F_OFD_GETLK);
}

bool Database::writingElsewhere()
{
    if (!m_db || !sqlite3_get_autocommit(m_db)) return false;
    if (heldExclusivelyElsewhere()) return true;
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_handler(m_db, &Database::onBusy, this);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool Database::heldExclusivelyElsewhere() const
{
    if (m_lockFd < 0 || m_exclusive) return false;
    return lockByte(m_lockFd, kExclusiveByte, F_WRLCK, F_OFD_GETLK);
}

// Waits for another copy of the program in short steps, so a lock held a moment costs about that
// moment; gives up at once when the file is held exclusively, where waiting cannot help.
int Database::onBusy(void* self, int count)
{
    // Called from the engine's C frames: nothing may unwind through them. A wait that cannot go on
    // (the hourglass could not be shown) ends as a busy file, which every caller already tells.
    try {
        return waitWhileBusy(static_cast<Database*>(self), count);
    } catch (...) {
        return 0;
    }
}

int Database::waitWhileBusy(Database* db, int count)
{
    if (db->heldExclusivelyElsewhere()) {
        db->m_heldExclusively = true;
        return 0;
    }
    const qint64 now = steadyMs();
    // One statement waits at a time on a thread.
    static thread_local qint64 waitFirstMs = 0;
    if (count == 0) db->m_waitStartMs = waitFirstMs = now;
    // A write waiting here to keep readers out refuses them a read meanwhile: beside another copy's
    // read it lets go soon, and waits for that read where it holds nothing.
    if ((db->m_writeStep || db->m_writeStepCommit) && now - waitFirstMs >= kWriteBesideReadMs && db->readingElsewhere()) return 0;
    if (now - db->m_waitStartMs >= kBusyTimeoutMs) {
        // Kept out by another copy's read, which ends by itself: the wait goes on while it lasts, and
        // the usual wait follows it.
        if (!db->readingElsewhere() || now - waitFirstMs >= kLongReadWaitMs) return 0;
        db->m_waitStartMs = now;
    }
    if (!db->m_waiting) {
        db->m_waiting = true;
        db->markWaiting(true);
        if (g_busyNotifier) g_busyNotifier(true);
    }
    sqlite3_sleep(count < 100 ? 2 : 5);
    return 1;
}

bool Database::readingElsewhere() const
{
    // The copy's own reads hold the lock through the same mark and never conflict with this probe.
    return m_openMarkFd >= 0 && lockByte(m_openMarkFd, kReadingByte, F_WRLCK, F_OFD_GETLK);
}

bool Database::waitForReadsElsewhere()
{
    if (!readingElsewhere()) return true;
    const qint64 start = steadyMs();
    // Most reads beside a save are another copy's short ones: looked at again soon, so a save in a
    // row of saves loses no more than such a read takes.
    while (readingElsewhere() && steadyMs() - start < kQuietReadWaitMs) sqlite3_sleep(steadyMs() - start < 50 ? 1 : 10);
    if (!readingElsewhere()) return true;
    const std::function<bool()> stillReading = [this] { return readingElsewhere(); };
    if (g_readWaiter) {
        if (g_readWaiter(stillReading)) return true;
        setError(ErrWaitStopped, waitStoppedText(), true);
        return false;
    }
    while (stillReading() && steadyMs() - start < kLongReadWaitMs) sqlite3_sleep(20);
    if (!stillReading()) return true;
    setError(ErrCurrentlyLocked, describe(ErrCurrentlyLocked, {}, m_path), true);
    return false;
}

namespace {

// Statements that change nothing in the file itself: transaction control (a commit is marked by
// Database::commit), links and scratch tables.
bool writesNothingOfTheFile(const QString& sql)
{
    const QString statement = sql.simplified();
    for (const char* word : { "BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "ATTACH", "DETACH",
             "CREATE TEMP", "DROP TABLE IF EXISTS temp.", "DROP VIEW IF EXISTS temp." })
        if (statement.startsWith(QLatin1String(word), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

int Database::runToEnd(sqlite3_stmt* stmt)
{
    // A write of its own takes and lets go of every lock within this step: given up for a read, the
    // engine has undone it whole, and it is simply run again.
    const bool ownWrite = sqlite3_get_autocommit(m_db) && !sqlite3_stmt_readonly(stmt)
        && !writesNothingOfTheFile(QString::fromUtf8(sqlite3_sql(stmt)));
    if (ownWrite && !waitForReadsElsewhere()) return kWaitRefused;
    for (;;) {
        m_writeStep = ownWrite;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
        m_writeStep = false;
        waitEnded();
        if (!ownWrite || (rc & 0xff) != SQLITE_BUSY || !sqlite3_get_autocommit(m_db) || !readingElsewhere()) return rc;
        sqlite3_reset(stmt);
        if (!waitForReadsElsewhere()) return kWaitRefused;
    }
}

void Database::waitEnded()
{
    if (!m_waiting) return;
    m_waiting = false;
    markWaiting(false);
    if (g_busyNotifier) g_busyNotifier(false);
}

void Database::markWaiting(bool waiting)
{
    if (m_lockFd < 0 || waiting == m_waitMarked) return;
    if (waiting)
        m_waitMarked = lockWaitingByte(m_lockFd, F_RDLCK, F_OFD_SETLK);
    else {
        lockWaitingByte(m_lockFd, F_UNLCK, F_OFD_SETLK);
        m_waitMarked = false;
    }
}

// Saves in a row would otherwise take the write lock again the moment they let it go, and a copy
// polling for it would seldom get in: while another copy waits, this one holds back a little.
void Database::yieldToWaiters()
{
    if (m_lockFd < 0) return;
    const qint64 start = steadyMs();
    while (steadyMs() - start < 50 && lockWaitingByte(m_lockFd, F_WRLCK, F_OFD_GETLK))
        sqlite3_sleep(2);
}

void Database::setError(int rc, const QString& context)
{
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    m_error.number = jetNumberFor(rc, msg);
    if (m_error.number == ErrCurrentlyLocked && m_heldExclusively) m_error.number = ErrExclusivelyLocked;
    if (m_error.number == ErrDamaged) markDamaged();
    m_error.description = describe(m_error.number, msg, m_path);
    // Not read-only at all: another copy of the program put a new file in its place (a carry-over
    // done again), and this connection still holds the one it replaced.
    if (rc == SQLITE_READONLY_DBMOVED) {
        m_error.number = ErrFileReplaced;
        m_error.description = fileReplacedText();
    }
    if (!context.isEmpty()) m_error.description = context + QStringLiteral(": ") + m_error.description;
    m_error.source = QStringLiteral("DAO.Database");
    logFailure(m_path, m_lastSql, rc, msg);
}

void Database::setError(int number, const QString& description, bool)
{
    m_error.number = number;
    m_error.description = description;
    m_error.source = QStringLiteral("DAO.Database");
}

bool Database::prepare(const QString& sql, const QVariantList& params, sqlite3_stmt** stmt)
{
    m_error.clear();
    *stmt = nullptr;
    m_heldExclusively = false;
    m_lastSql = sql;
    if (!m_db) {
        setError(ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"), true);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), stmt, &tail);
    // One statement per call: a second one after the first would otherwise be dropped unseen.
    if (rc == SQLITE_OK && tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        setError(ErrCharactersAfterEnd, QStringLiteral("Characters found after end of SQL statement."), true);
        return false;
    }
    if (rc != SQLITE_OK) {
        setError(rc);
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    if (!*stmt) { // nothing but blanks or comments
        setError(ErrSyntax, QStringLiteral("Invalid SQL statement; expected a statement."), true);
        return false;
    }
    // Links and scratch tables live outside the file and may still be made. Asked only once some file
    // was found damaged, so ordinary writes pay nothing for it.
    const auto outsideTheFile = [&sql] {
        const QString statement = sql.simplified();
        return statement.startsWith(QLatin1String("ATTACH"), Qt::CaseInsensitive)
            || statement.startsWith(QLatin1String("CREATE TEMP"), Qt::CaseInsensitive)
            || statement.startsWith(QLatin1String("DROP TABLE IF EXISTS temp."), Qt::CaseInsensitive);
    };
    if (!damagedFiles().isEmpty() && !sqlite3_stmt_readonly(*stmt) && isDamaged() && !outsideTheFile()) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        setError(ErrDamaged, damageDescription(m_path), true);
        return false;
    }
    if (!bindAll(*stmt, params)) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    return true;
}

bool Database::bindAll(sqlite3_stmt* stmt, const QVariantList& params, std::vector<QByteArray>* keep)
{
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        refuseCount(sqlite3_bind_parameter_count(stmt));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        QString problem;
        if (!bindValue(stmt, i + 1, params[i], &problem, keep ? &(*keep)[size_t(i)] : nullptr)) {
            refuseValue(problem);
            return false;
        }
    }
    return true;
}

void Database::refuseValue(const QString& problem)
{
    // Broken text is the operator's to mend, not a fault of the statement.
    setError(problem == kUnstorableText ? ErrUnstorableText : ErrNumericOverflow,
        problem.isEmpty() ? QStringLiteral("Data type mismatch") : problem, true);
}

void Database::refuseCount(int expected)
{
    setError(ErrTooFewParameters, QStringLiteral("Wrong number of parameters. Expected %1.").arg(expected), true);
}

std::unique_ptr<Statement> Database::prepareStatement(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    // Prepared with placeholders for values that come later: the count is checked at each run.
    const int count = [&] {
        sqlite3_stmt* probe = nullptr;
        const QByteArray text = sql.toUtf8();
        if (!m_db || sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &probe, nullptr) != SQLITE_OK)
            return 0;
        const int n = sqlite3_bind_parameter_count(probe);
        sqlite3_finalize(probe);
        return n;
    }();
    if (!prepare(sql, QVariantList(count), &stmt)) return nullptr;
    return std::unique_ptr<Statement>(new Statement(*this, stmt));
}

Statement::Statement(Database& db, sqlite3_stmt* stmt)
    : m_db(db)
    , m_stmt(stmt)
    , m_count(sqlite3_bind_parameter_count(stmt))
{
    m_texts.resize(size_t(m_count));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::bound(int rc)
{
    if (rc != SQLITE_OK) m_refused = true; // a placeholder the statement lacks, or no memory
    return !m_refused;
}

// The next placeholder of a typed run, from 1; its first value starts the row afresh.
int Statement::nextPlace()
{
    if (m_next == 0) sqlite3_reset(m_stmt);
    return ++m_next;
}

// A refused value or a placeholder too many spoils the row; the rest of it is only counted.
Statement& Statement::bindNull()
{
    const int at = nextPlace();
    if (!m_refused) bound(sqlite3_bind_null(m_stmt, at));
    return *this;
}

Statement& Statement::bindInteger(qint64 value)
{
    const int at = nextPlace();
    if (!m_refused) bound(sqlite3_bind_int64(m_stmt, at, value));
    return *this;
}

Statement& Statement::bindReal(double value)
{
    const int at = nextPlace();
    if (!m_refused) bound(sqlite3_bind_double(m_stmt, at, value));
    return *this;
}

Statement& Statement::bindText(QStringView text)
{
    const int at = nextPlace();
    if (m_refused || at > m_count) {
        m_refused = true;
        return *this;
    }
    QByteArray& utf8 = m_texts[size_t(at - 1)];
    if (!storableText(text, utf8)) {
        m_problem = kUnstorableText;
        m_refused = true;
        return *this;
    }
    bound(sqlite3_bind_text(m_stmt, at, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    return *this;
}

int Statement::run()
{
    m_db.m_error.clear();
    const int given = m_next;
    const bool refused = m_refused;
    const QString problem = std::exchange(m_problem, QString());
    m_next = 0;
    m_refused = false;
    // Counted before a refusal is told: a row of the wrong shape is the caller's fault whatever it holds.
    if (given != m_count) {
        m_db.refuseCount(m_count);
        return -1;
    }
    if (refused) {
        m_db.refuseValue(problem);
        return -1;
    }
    return step();
}

namespace {

// The rows the statement just run changed itself. The count of the connection's last change is left
// over from an earlier statement after DDL, which changes none, so it is read only when the total
// moved; the total alone would add the rows the file's triggers changed.
int changedRows(sqlite3* db, qint64 totalBefore)
{
    return sqlite3_total_changes64(db) == totalBefore ? 0 : int(sqlite3_changes64(db));
}

} // namespace

int Statement::execute(const QVariantList& params)
{
    m_db.m_error.clear();
    sqlite3_reset(m_stmt);
    // Every placeholder is bound again (bindAll checks the count): nothing of the last run stays.
    m_next = 0;
    m_refused = false;
    m_problem.clear();
    m_texts.resize(std::max(m_texts.size(), size_t(params.size())));
    if (!m_db.bindAll(m_stmt, params, &m_texts)) return -1;
    return step();
}

int Statement::step()
{
    const qint64 before = sqlite3_total_changes64(m_db.m_db);
    const int rc = m_db.runToEnd(m_stmt);
    if (rc == Database::kWaitRefused) return -1;
    if (rc != SQLITE_DONE) {
        m_db.setError(rc);
        sqlite3_reset(m_stmt);
        return (rc & 0xff) == SQLITE_CONSTRAINT ? 0 : -1;
    }
    sqlite3_reset(m_stmt);
    return changedRows(m_db.m_db, before);
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return -1;
    const qint64 before = sqlite3_total_changes64(m_db);
    const int rc = runToEnd(g.stmt);
    if (rc == kWaitRefused) return -1;
    if (rc != SQLITE_DONE) {
        setError(rc);
        return (rc & 0xff) == SQLITE_CONSTRAINT ? 0 : -1;
    }
    return changedRows(m_db, before);
}

bool Database::backupTo(const QString& path)
{
    m_error.clear();
    m_lastSql = QStringLiteral("backup to ") + path;
    if (!m_db) {
        setError(ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"), true);
        return false;
    }
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        setError(ErrGeneral, QStringLiteral("Database already exists."), true);
        return false;
    }
    sqlite3* target = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(target, 1);
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", m_db, "main");
        if (!copy) {
            rc = sqlite3_errcode(target);
        } else {
            // One step over every page: the source is read under one read lock, so the copy is one
            // state. Another copy writing meanwhile is waited for as long as any statement waits.
            const qint64 start = steadyMs();
            for (;;) {
                rc = sqlite3_backup_step(copy, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || steadyMs() - start >= kBusyTimeoutMs) break;
                sqlite3_sleep(20);
            }
            const int finished = sqlite3_backup_finish(copy);
            if (rc == SQLITE_DONE) rc = finished;
        }
    }
    waitEnded();
    QString text;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) text = QString::fromUtf8(target ? sqlite3_errmsg(target) : "open");
    sqlite3_close_v2(target);
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return true;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    m_error.number = jetNumberFor(rc, text);
    m_error.description = describe(m_error.number, text, path);
    m_error.source = QStringLiteral("DAO.Database");
    logFailure(path, m_lastSql, rc, text);
    return false;
}

std::unique_ptr<Recordset> Database::materialise(sqlite3_stmt* stmt)
{
    const int cols = sqlite3_column_count(stmt);
    QStringList names;
    names.reserve(cols);
    for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    auto rs = std::make_unique<Recordset>(std::move(names));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                rs->appendInteger(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                rs->appendReal(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                rs->appendBytes(Recordset::Cell::Text, text, sqlite3_column_bytes(stmt, c));
                break;
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                rs->appendBytes(Recordset::Cell::Blob, data, sqlite3_column_bytes(stmt, c));
                break;
            }
            default:
                rs->appendNull();
                break;
            }
        }
    }
    waitEnded();
    if (rc != SQLITE_DONE) {
        setError(rc);
        return nullptr;
    }
    rs->finishRows();
    return rs;
}

namespace {

// A read under way on a connection (through the copy's mark of the file), marked for the other
// copies while it lasts.
class ReadingMark
{
public:
    explicit ReadingMark(int markFd) : m_fd(markFd) { openMarks().reading(m_fd, true); }
    ~ReadingMark() { openMarks().reading(m_fd, false); }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    int m_fd;
};

} // namespace

std::unique_ptr<Recordset> Database::openSnapshot(const QString& sql, const QVariantList& params)
{
    const ReadingMark reading(m_openMarkFd);
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return nullptr;
    return materialise(g.stmt);
}

bool Database::forEachRow(
    const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& visit)
{
    const ReadingMark reading(m_openMarkFd);
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return false;
    const RowView row(g.stmt);
    int rc;
    while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW)
        visit(row);
    waitEnded();
    if (rc != SQLITE_DONE) {
        setError(rc);
        return false;
    }
    return true;
}

int Database::readingParts()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

namespace {

// A part no other connection could read: this connection reads it after the others.
constexpr int kPartLeft = -1;

// One part on a connection of its own: SQLITE_DONE, an engine failure, or kPartLeft when the file
// could not be read before the first row (another copy about to write holds it).
int readPart(const QByteArray& file, const QByteArray& sql, const QVariantList& params, int part,
    const std::function<void(int, const RowView&)>& visit, const std::function<RowView(sqlite3_stmt*)>& view)
{
    // Closed whatever a visit throws.
    struct Connection
    {
        sqlite3* db = nullptr;
        ~Connection() { sqlite3_close(db); }
    } connection;
    if (sqlite3_open_v2(file.constData(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return kPartLeft;
    sqlite3* db = connection.db;
    registerJetFunctions(db);
    // A pass reads each page once: copied through a small cache, a year is not mapped into the
    // program's memory page by page.
    sqlite3_exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -2048;", nullptr, nullptr, nullptr);
    StmtGuard g;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &g.stmt, nullptr);
    qint64 rows = 0;
    if (rc == SQLITE_OK) {
        QString problem;
        for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i)
            if (!bindValue(g.stmt, i + 1, params[i], &problem, nullptr)) rc = SQLITE_MISMATCH;
        if (rc == SQLITE_OK) {
            const RowView row = view(g.stmt);
            while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW) {
                visit(part, row);
                ++rows;
            }
        }
    }
    if (rc == SQLITE_DONE) return rc;
    const int primary = rc & 0xff;
    if (rows == 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CANTOPEN))
        return kPartLeft;
    return rc;
}

} // namespace

ReadView::ReadView(Database& db)
{
    openMarks().viewReading(this, db.m_openMarkFd);
    // A statement stepped once and not yet ended holds the connection's read until it is finalized.
    sqlite3_stmt* stmt = nullptr;
    if (!db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"), {}, &stmt)) return;
    const int rc = sqlite3_step(stmt);
    db.waitEnded();
    if (rc != SQLITE_ROW) {
        db.setError(rc);
        sqlite3_finalize(stmt);
        return;
    }
    m_stmt = stmt;
}

ReadView::~ReadView()
{
    sqlite3_finalize(m_stmt);
    openMarks().viewEnded(this);
}

bool Database::forEachRowInParts(const QString& table, const QString& sql, const QVariantList& params, int parts,
    const std::function<void(int part, const RowView& row)>& visit)
{
    parts = std::max(parts, 1);
    const ReadingMark reading(m_openMarkFd);
    // The statement that gives the bounds keeps the read lock until every part is read.
    StmtGuard hold;
    if (!prepare(QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(quoteIdentifier(table)), {}, &hold.stmt))
        return false;
    int rc = sqlite3_step(hold.stmt);
    waitEnded();
    if (rc != SQLITE_ROW) {
        setError(rc);
        return false;
    }
    const qint64 low = sqlite3_column_int64(hold.stmt, 0);
    const qint64 high = sqlite3_column_int64(hold.stmt, 1);
    std::vector<QVariantList> bounds;
    bounds.resize(size_t(parts));
    const quint64 span = quint64(high) - quint64(low);
    for (int p = 0; p < parts; ++p) {
        const auto at = [&](int i) -> qint64 {
            if (i == 0) return std::numeric_limits<qint64>::min();
            const auto offset = quint64(double(span) * i / parts);
            return qint64(quint64(low) + std::min(offset, span));
        };
        const qint64 first = at(p);
        const qint64 next = p + 1 == parts ? first : at(p + 1);
        if (p + 1 < parts && next == first)
            bounds[size_t(p)] = params + QVariantList { qint64(1), qint64(0) }; // nothing
        else
            bounds[size_t(p)] = params + QVariantList { first, p + 1 == parts ? std::numeric_limits<qint64>::max() : next - 1 };
    }

    // The statement is checked here, on this connection, before any thread starts.
    StmtGuard mine;
    if (!prepare(sql, bounds[0], &mine.stmt)) return false;

    // Whether another file has taken this one's name since it was opened (a carry-over done again at
    // another desk): a part read by name would then read that file.
    const auto replaced = [this] {
        int moved = 0;
        return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
    };
    const bool apart = parts > 1 && !m_exclusive && sqlite3_get_autocommit(m_db) && !m_path.isEmpty() && !replaced()
        && scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0;
    std::vector<int> results(size_t(parts), kPartLeft);
    if (apart) {
        const QByteArray file = QFile::encodeName(m_path);
        const QByteArray text = sql.toUtf8();
        const auto view = [](sqlite3_stmt* stmt) { return RowView(stmt); };
        // What a visit throws reaches the caller once every part has ended.
        shell::runSideBySide(parts, [&](int p) { results[size_t(p)] = readPart(file, text, bounds[size_t(p)], p, visit, view); });
        // Replaced while the parts were opened: some may have read the new file.
        if (replaced()) {
            setError(SQLITE_READONLY_DBMOVED);
            return false;
        }
    }
    for (int p = 0; p < parts; ++p) {
        if (results[size_t(p)] != kPartLeft) continue;
        if (p > 0) {
            sqlite3_reset(mine.stmt);
            if (!bindAll(mine.stmt, bounds[size_t(p)])) return false;
        }
        const RowView row(mine.stmt);
        while ((rc = sqlite3_step(mine.stmt)) == SQLITE_ROW)
            visit(p, row);
        waitEnded();
        results[size_t(p)] = rc;
    }
    for (const int result : results)
        if (result != SQLITE_DONE) {
            setError(result);
            return false;
        }
    return true;
}

bool RowView::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

bool RowView::isInteger(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_INTEGER; }

bool RowView::isText(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_TEXT; }

qint64 RowView::integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

double RowView::real(int col) const { return sqlite3_column_double(m_stmt, col); }

qint64 RowView::whole(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, col);
    default:
        return qRound64(sqlite3_column_double(m_stmt, col));
    }
}

std::string_view RowView::bytes(int col) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, col))) : std::string_view();
}

std::optional<std::string_view> RowView::textOrNull(int col) const
{
    // The engine gives no pointer for Null only; an empty text has one.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!text) return std::nullopt;
    return std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, col)));
}

QString RowView::text(int col) const
{
    const std::string_view v = bytes(col);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

std::unique_ptr<Recordset> Database::openDynaset(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return nullptr;
    const int cols = sqlite3_column_count(g.stmt);
    QString schema, table;
    QStringList sources;
    for (int c = 0; c < cols; ++c) {
        const char* t = sqlite3_column_table_name(g.stmt, c);
        const char* d = sqlite3_column_database_name(g.stmt, c);
        const char* o = sqlite3_column_origin_name(g.stmt, c);
        const QString tn = QString::fromUtf8(t ? t : "");
        const QString dn = QString::fromUtf8(d ? d : "");
        if (!t || !o || (!table.isEmpty() && (tn != table || dn != schema))) {
            setError(ErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."), true);
            return nullptr;
        }
        table = tn;
        schema = dn;
        sources << QString::fromUtf8(o);
    }
    if (table.isEmpty()) {
        setError(ErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."), true);
        return nullptr;
    }
    auto rs = materialise(g.stmt);
    if (!rs) return nullptr;
    rs->m_db = shared_from_this();
    rs->m_table = quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
    rs->m_sourceColumns = sources;

    // A row is found again by its key when the set holds the whole key; else by all its values.
    QStringList key;
    auto pk = openSnapshot(QStringLiteral("SELECT name FROM %1.pragma_table_info(?) WHERE pk > 0 ORDER BY pk")
                               .arg(quoteIdentifier(schema)),
                           { table });
    if (pk)
        for (; !pk->eof(); pk->moveNext()) key << pk->value(0).toString();
    if (key.isEmpty()) {
        auto list = openSnapshot(
            QStringLiteral("SELECT name FROM %1.pragma_index_list(?) WHERE \"unique\" = 1 AND partial = 0")
                .arg(quoteIdentifier(schema)),
            { table });
        if (list && !list->eof()) {
            auto cols2 = openSnapshot(QStringLiteral("SELECT name FROM %1.pragma_index_info(?) ORDER BY seqno")
                                          .arg(quoteIdentifier(schema)),
                                      { list->value(0) });
            if (cols2)
                for (; !cols2->eof(); cols2->moveNext()) key << cols2->value(0).toString();
        }
    }
    bool keyInSet = !key.isEmpty();
    for (const QString& k : key)
        if (!sources.contains(k, Qt::CaseInsensitive)) keyInSet = false;
    if (keyInSet) rs->m_keyColumns = key;
    m_error.clear();
    return rs;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return QVariant();
    const int rc = sqlite3_step(g.stmt);
    waitEnded();
    if (rc == SQLITE_ROW) return columnValue(g.stmt, 0);
    if (rc != SQLITE_DONE) setError(rc);
    return QVariant();
}

QList<TableDef> Database::tableDefs()
{
    QList<TableDef> result;
    auto rs = openSnapshot(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                          "AND substr(name, 1, 7) <> 'sqlite_' AND name <> ? ORDER BY name"),
                           { QString::fromLatin1(kLinkTable) });
    if (!rs) return result;
    for (; !rs->eof(); rs->moveNext()) result.append(TableDef { rs->value(0).toString(), false, {}, {} });
    // The connection's own scratch tables (a report's work table) are found, used and dropped by
    // their names like the file's; they live only as long as the connection.
    auto own = openSnapshot(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table' ORDER BY name"));
    if (own)
        for (; !own->eof(); own->moveNext()) result.append(TableDef { own->value(0).toString(), false, {}, {} });
    if (hasLinkTable()) {
        auto links = openSnapshot(QStringLiteral("SELECT Name, SourcePath, SourceTable FROM main.%1 ORDER BY Name")
                                      .arg(QString::fromLatin1(kLinkTable)));
        if (links)
            for (; !links->eof(); links->moveNext())
                result.append(TableDef { links->value(0).toString(), true, links->value(1).toString(),
                                         links->value(2).toString() });
    }
    m_error.clear();
    return result;
}

bool Database::hasLinkTable()
{
    const bool found = scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type='table' AND name = ?"),
                              { QString::fromLatin1(kLinkTable) })
                           .isValid();
    m_error.clear();
    return found;
}

std::optional<TableDef> Database::findTable(const QString& name, bool caseSensitive)
{
    for (const TableDef& t : tableDefs())
        if (t.name.compare(name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return t;
    return std::nullopt;
}

std::optional<QList<FieldDef>> Database::fields(const QString& table)
{
    StmtGuard g;
    if (!prepare(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?)"), { table }, &g.stmt))
        return std::nullopt;
    QList<FieldDef> result;
    int pkCount = 0;
    QString pkType;
    int pkIndex = -1;
    int rc;
    while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW) {
        const QString name = columnValue(g.stmt, 0).toString();
        const QString type = columnValue(g.stmt, 1).toString();
        const QVariant dflt = columnValue(g.stmt, 2);
        if (sqlite3_column_int(g.stmt, 3) > 0) {
            ++pkCount;
            pkType = type;
            pkIndex = int(result.size());
        }
        result.append(fieldFromDeclaration(name, type, dflt, false));
    }
    waitEnded();
    // A file that stayed busy or is damaged is not a missing table.
    if (rc != SQLITE_DONE) {
        setError(rc, QStringLiteral("table_info"));
        return std::nullopt;
    }
    if (result.isEmpty()) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return std::nullopt;
    }
    if (pkCount == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        result[pkIndex].autoIncrement = true;
    return result;
}

QList<IndexDef> Database::indexes(const QString& table)
{
    QList<IndexDef> result;
    auto list = openSnapshot(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), { table });
    if (!list) return result;
    for (; !list->eof(); list->moveNext()) {
        IndexDef idx;
        idx.name = list->value(0).toString();
        idx.unique = list->value(1).toInt() != 0;
        idx.automatic = list->value(2).toString() != QLatin1String("c");
        auto cols = openSnapshot(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), { idx.name });
        if (cols)
            for (; !cols->eof(); cols->moveNext()) idx.fields << cols->value(0).toString();
        result.append(idx);
    }
    return result;
}

namespace {
bool containsField(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

bool Database::addField(const QString& table, const FieldDef& field)
{
    const auto t = findTable(table);
    if (!t) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return false;
    }
    if (t->linked) {
        setError(ErrNotUpdatable, QStringLiteral("Cannot modify the design of linked table '%1'.").arg(table), true);
        return false;
    }
    const auto existing = fields(t->name);
    if (existing && containsField(*existing, field.name)) {
        setError(ErrFieldExists, QStringLiteral("Cannot define field more than once."), true);
        return false;
    }
    FieldDef def = field;
    def.autoIncrement = false; // SQLite cannot add a key column to an existing table
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(t->name), columnSql(def)));
    return !m_error.isSet();
}

bool Database::dropField(const QString& table, const QString& field)
{
    const auto existing = fields(table);
    if (!existing) return false;
    if (!containsField(*existing, field)) {
        setError(ErrItemNotFound, QStringLiteral("Item not found in this collection."), true);
        return false;
    }
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdentifier(table), quoteIdentifier(field)));
    return !m_error.isSet();
}

bool Database::renameField(const QString& table, const QString& from, const QString& to)
{
    execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(quoteIdentifier(table), quoteIdentifier(from), quoteIdentifier(to)));
    return !m_error.isSet();
}

bool Database::dropIndex(const QString& index)
{
    execute(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(index)));
    return !m_error.isSet();
}

bool Database::createTable(const QString& table, const QList<FieldDef>& fieldDefs)
{
    QStringList cols;
    for (const FieldDef& f : fieldDefs) cols << columnSql(f);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), cols.join(QStringLiteral(", "))));
    return !m_error.isSet();
}

bool Database::dropTable(const QString& table)
{
    const auto t = findTable(table, true);
    if (!t) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return false;
    }
    if (!t->linked) {
        // The connection's own table is found first by its name, and dropping it writes nothing of the file.
        const bool own = scalar(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), { t->name })
                             .isValid();
        execute((own ? QStringLiteral("DROP TABLE IF EXISTS temp.%1") : QStringLiteral("DROP TABLE %1")).arg(quoteIdentifier(t->name)));
        return !m_error.isSet();
    }
    Transaction tx(*this);
    if (execute(QStringLiteral("DELETE FROM main.%1 WHERE Name = ?").arg(QString::fromLatin1(kLinkTable)), { t->name })
        != 1)
        return false;
    execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdentifier(t->name)));
    return tx.commit();
}

bool Database::createLink(const QString& table, const QString& sourcePath, const QString& sourceTable)
{
    if (findTable(table)) {
        setError(ErrGeneral, QStringLiteral("Table '%1' already exists.").arg(table), true);
        return false;
    }
    const QString links = QString::fromLatin1(kLinkTable);
    if (execute(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (Name TEXT PRIMARY KEY COLLATE NOCASE, "
                               "SourcePath TEXT NOT NULL, SourceTable TEXT NOT NULL)")
                    .arg(links))
        < 0)
        return false;
    if (execute(QStringLiteral("INSERT INTO main.%1 (Name, SourcePath, SourceTable) VALUES (?, ?, ?)").arg(links),
                { table, sourcePath, sourceTable })
        != 1)
        return false;
    attachLinks();
    return true;
}

bool Database::attachReadOnly(const QString& path, const QString& alias)
{
    const QString source = resolvePathNoCase(path);
    if (!QFileInfo(source).isFile() || !looksLikeSqlite(source)) {
        setError(ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), true);
        return false;
    }
    QUrl uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro"));
    return execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(alias)), { uri.toString(QUrl::FullyEncoded) })
        >= 0;
}

void Database::attachLinks()
{
    if (!hasLinkTable()) return;
    auto links = openSnapshot(
        QStringLiteral("SELECT Name, SourcePath, SourceTable FROM main.%1").arg(QString::fromLatin1(kLinkTable)));
    if (!links) return;
    for (; !links->eof(); links->moveNext()) {
        const QString name = links->value(0).toString();
        if (scalar(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type='view' AND name = ?"), { name }).isValid())
            continue;
        // The source is looked for where it was, then beside this file (a data folder moved whole).
        QString source = resolvePathNoCase(links->value(1).toString());
        if (!QFileInfo::exists(source))
            source = resolvePathNoCase(
                QFileInfo(m_path).dir().filePath(QFileInfo(links->value(1).toString()).fileName()));
        // ATTACH would create a missing file: only an existing database is attached.
        if (!QFileInfo::exists(source) || !looksLikeSqlite(source)) continue;
        // Read only: a link is read through, never written, so no transaction here takes the source's
        // write lock, and two year files linked to one template are written at once.
        const QString alias = QStringLiteral("link%1").arg(++m_attachSeq);
        if (!attachReadOnly(source, alias)) continue;
        m_linked = true;
        execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                    .arg(quoteIdentifier(name), alias, quoteIdentifier(links->value(2).toString())));
    }
    m_error.clear();
}

bool Database::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

// A deferred transaction that reads first cannot wait for the write lock (the engine would risk a
// deadlock and refuses at once), so the outermost level takes it before anything is read.
bool Database::beginTransaction()
{
    if (!inTransaction()) {
        m_txDepth = 0;
        // Waited for before the write lock is taken: the wait holds nothing, and the transaction's
        // commit then seldom meets a read it would keep the others from.
        if (!waitForReadsElsewhere()) return false;
        yieldToWaiters();
        // A transaction that outgrows the page cache would write its pages into the file before the
        // commit, and from then on hold every other copy's read out until it ends: beside other
        // copies it keeps them in memory instead. Alone at the file, it lets them go to the file.
        sqlite3_exec(m_db, openedElsewhere() ? "PRAGMA main.cache_spill = OFF" : "PRAGMA main.cache_spill = ON",
            nullptr, nullptr, nullptr);
        if (!m_linked) {
            if (execute(QStringLiteral("BEGIN IMMEDIATE")) < 0) return false;
        } else {
            // BEGIN IMMEDIATE would take a read lock on every linked source too and keep it to the
            // end, holding up whoever rewrites the source (the postal rebuild) for the length of
            // every write here. A write that changes nothing takes this file's write lock alone; a
            // source is locked only by a read of it, for as long as that read needs.
            if (execute(QStringLiteral("BEGIN")) < 0) return false;
            if (execute(QStringLiteral("UPDATE main.%1 SET Name = Name WHERE 0").arg(QString::fromLatin1(kLinkTable)))
                < 0) {
                rollbackAll();
                return false;
            }
        }
        m_txDepth = 1;
        return true;
    }
    if (execute(QStringLiteral("SAVEPOINT orvane_%1").arg(m_txDepth + 1)) < 0) return false;
    ++m_txDepth;
    return true;
}

bool Database::commit()
{
    if (!inTransaction()) {
        // The engine ended the transaction (a failed statement rolled it back): nothing was saved.
        m_txDepth = 0;
        if (!m_error.isSet())
            setError(ErrGeneral, QStringLiteral("작업이 중단되어 아무것도 저장되지 않았습니다."), true);
        return false;
    }
    if (m_txDepth > 1) {
        if (execute(QStringLiteral("RELEASE orvane_%1").arg(m_txDepth)) < 0) return false;
        --m_txDepth;
        return true;
    }
    // A read another copy began since the transaction did is waited out before the commit, holding
    // only what keeps other writers away (readers still read): a long write is not refused for a
    // read it met, and stopping that wait writes nothing.
    // COMMIT waits for the readers of other copies like any statement; one that still fails leaves
    // the transaction open, and it is undone here so no later write joins it unseen.
    // A read begun in the moment between is not waited out with the readers kept away: the commit
    // is refused as busy instead, and undone below.
    bool committed = waitForReadsElsewhere();
    if (committed) {
        m_writeStepCommit = true;
        committed = execute(QStringLiteral("COMMIT")) >= 0 && !inTransaction();
        m_writeStepCommit = false;
    }
    if (committed) {
        m_txDepth = 0;
        return true;
    }
    if (!m_error.isSet()) setError(ErrGeneral, QStringLiteral("The database engine could not complete the operation."), true);
    rollbackAll();
    // A stopped wait already says that nothing was saved.
    if (m_error.number != ErrWaitStopped) m_error.description += QStringLiteral("\r\n아무것도 저장되지 않았습니다.");
    return false;
}

bool Database::rollbackAll()
{
    const Error kept = m_error;
    for (int attempt = 0; attempt < 5 && inTransaction(); ++attempt) {
        if (attempt > 0) sqlite3_sleep(20);
        execute(QStringLiteral("ROLLBACK"));
    }
    m_txDepth = 0;
    if (kept.isSet()) m_error = kept;
    return !inTransaction();
}

bool Database::rollback()
{
    if (!inTransaction()) {
        m_txDepth = 0;
        return false;
    }
    if (m_txDepth <= 1) return rollbackAll();
    const Error kept = m_error; // the failure that caused the rollback is what callers report
    // A savepoint that cannot be undone on its own takes the whole transaction with it: what the
    // inner group wrote must never reach the file through the outer commit.
    const bool ok = execute(QStringLiteral("ROLLBACK TO orvane_%1").arg(m_txDepth)) >= 0
        && execute(QStringLiteral("RELEASE orvane_%1").arg(m_txDepth)) >= 0;
    if (ok)
        --m_txDepth;
    else
        rollbackAll();
    if (kept.isSet()) m_error = kept;
    return ok;
}

void Database::registerFunctions() { registerJetFunctions(m_db); }

} // namespace dao
