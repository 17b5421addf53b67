// The archiver Brunzel.EXE on a temporary data folder: run as its own process for the backup, the
// restore and the wait for the program to let go; its restore refusals as a table of bad zips, each
// of which must leave every current byte where it was.
#include "links/archiver/ArchiverJob.h"
#include "links/archiver/ArchiverWindows.h"
#include "links/archiver/frmArchiverWait.h"
#include "links/archiver/frmBackupPicker.h"

#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/RestoreSwap.h"
#include "core/WindowHelpers.h"
#include "core/FileBuild.h"
#include "core/Global.h"
#include "documents/TaxDB.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileErrors.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QMap>
#include <QProcess>
#include <QDateTime>
#include <QElapsedTimer>
#include <QUrl>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include "TestPaths.h"

namespace archiver_test {

namespace {

using Files = QMap<QString, QByteArray>;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The folder's own files with their bytes (no subfolders).
Files filesIn(const QString& folder)
{
    Files files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readAll(QDir(folder).filePath(name));
    return files;
}

// A zip made as the test says: entries of these names and bytes, stored or deflated.
struct Entry
{
    QString name;
    QByteArray bytes;
};
void makeZip(const QString& path, const QList<Entry>& entries, bool store = false)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    QList<QByteArray> keep; // the buffers live until the zip is closed
    for (const Entry& entry : entries) {
        keep << entry.bytes;
        zip_source_t* source = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        if (store) zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// A zip's entries with their bytes, each read to its end so its checksum is compared; empty when the
// zip cannot be opened or an entry cannot be read.
Files zipFiles(const QString& path)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) return {};
    Files files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t* entry = zip_stat_index(zip, zip_uint64_t(i), 0, &stat) == 0 ? zip_fopen_index(zip, zip_uint64_t(i), 0) : nullptr;
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const bool read = entry && zip_fread(entry, bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (entry) zip_fclose(entry);
        if (!read) {
            zip_discard(zip);
            return {};
        }
        files[QString::fromUtf8(stat.name)] = bytes;
    }
    zip_discard(zip);
    return files;
}

// A folder's files without the archiver's lock, which a killed run leaves behind.
Files dataFilesIn(const QString& folder)
{
    Files files = filesIn(folder);
    files.remove(DataFolderWorkLockName());
    return files;
}

// The text with the names it quotes taken out: what is left must hold no run of Latin letters (the
// system's, the engine's or the zip library's English).
QString withoutNames(QString text, const QStringList& names)
{
    for (const QString& name : names) text.remove(name);
    return text;
}
const QRegularExpression kEnglish(QStringLiteral("[A-Za-z]{3,}"));

// Mounts made for one test, undone at its end (last first). They are made in a mount namespace of
// the test's own (the archivers it starts share it), so a test killed half-way leaves no mount on the
// machine: the namespace goes with the test's processes. A mount the system does not allow (no root,
// a container without the right) fails, and the test skips.
class Mounts
{
public:
    Mounts() { m_private = ownNamespace(); }
    ~Mounts()
    {
        for (auto it = m_undo.crbegin(); it != m_undo.crend(); ++it) (*it)();
    }
    // The folder shown again at its own place, or at `at`, read-only or writable.
    bool bind(const QString& folder, bool readOnly, const QString& at = {})
    {
        if (!m_private) return false;
        const QByteArray source = QFile::encodeName(folder);
        const QByteArray path = QFile::encodeName(at.isEmpty() ? folder : at);
        if (::mount(source.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
        m_undo << [path] { ::umount2(path.constData(), MNT_DETACH); };
        const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, path.constData(), nullptr, flags, nullptr) == 0;
    }
    // A small memory disk at the folder.
    bool tmpfs(const QString& folder, const char* options)
    {
        if (!m_private) return false;
        const QByteArray path = QFile::encodeName(folder);
        if (::mount("orvane-test", path.constData(), "tmpfs", 0, options) != 0) return false;
        m_undo << [path] { ::umount2(path.constData(), MNT_DETACH); };
        return true;
    }
    // An exFAT disk of `megabytes` at the folder: an image file on a loop device, mounted by the FUSE
    // driver as a USB stick is. The loop device lets go of itself once nothing holds it, and the driver
    // runs as the test's own child that dies with it: a test killed half-way leaves neither behind.
    // The image lies in memory where the machine has a memory folder, and is unlinked once the loop
    // device holds it: the driver flushes the whole device at every flush the archiver asks for,
    // which on a real disk waits for the disk each time.
    // False (with the reason) where a tool or the right is missing.
    bool exfat(const QString& folder, int megabytes, QString* why)
    {
        const QString memory = QStringLiteral("/dev/shm");
        const QFileInfo memoryFolder(memory);
        QTemporaryDir imageFolder(memoryFolder.isDir() && memoryFolder.isWritable() ? memory + QStringLiteral("/orvane-stick-XXXXXX")
                                                                                     : QDir::tempPath() + QStringLiteral("/orvane-stick-XXXXXX"));
        if (!imageFolder.isValid()) return *why = QStringLiteral("no folder for the image"), false;
        const QString image = imageFolder.filePath(QStringLiteral("stick.img"));
        if (!m_private) return *why = QStringLiteral("no mount namespace of our own here"), false;
        QString driver = QStandardPaths::findExecutable(QStringLiteral("mount.exfat-fuse"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
        if (driver.isEmpty()) driver = QStandardPaths::findExecutable(QStringLiteral("mount.exfat-fuse"));
        for (const QString& tool : { QStringLiteral("mkfs.exfat"), QStringLiteral("setpriv") })
            if (QStandardPaths::findExecutable(tool).isEmpty()
                && QStandardPaths::findExecutable(tool, { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") }).isEmpty())
                return *why = tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)"), false;
        if (driver.isEmpty()) return *why = QStringLiteral("mount.exfat-fuse is not installed (scripts/setup.sh installs it)"), false;
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")) || !QFileInfo::exists(QStringLiteral("/dev/loop-control")))
            return *why = QStringLiteral("no FUSE or loop device here"), false;
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) return *why = QStringLiteral("no image"), false;
        file.close();
        QString out;
        if (!tool(QStringLiteral("mkfs.exfat"), { image }, &out)) return *why = QStringLiteral("mkfs.exfat: ") + out, false;

        // The free device may be taken between asking and attaching by another test run on the
        // machine (the same test in another build, several tests at once): the next one is asked for.
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        QString device;
        int loop = -1;
        bool attached = false;
        for (int attempt = 0; attempt < 20 && !attached && control >= 0 && backing >= 0; ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) break;
            device = QStringLiteral("/dev/loop%1").arg(number);
            loop = ::open(QFile::encodeName(device).constData(), O_RDWR | O_CLOEXEC);
            if (loop < 0) break;
            attached = ::ioctl(loop, LOOP_SET_FD, backing) == 0;
            if (!attached) {
                const bool taken = errno == EBUSY;
                ::close(loop);
                loop = -1;
                if (!taken) break;
            }
        }
        if (control >= 0) ::close(control);
        if (backing >= 0) ::close(backing);
        loop_info64 info {};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (!attached || ::ioctl(loop, LOOP_SET_STATUS64, &info) != 0) {
            if (loop >= 0) ::close(loop); // an attached device clears itself as it is let go
            return *why = QStringLiteral("no loop device: ") + device, false;
        }
        auto* fuse = new QProcess;
        fuse->setStandardOutputFile(QProcess::nullDevice());
        fuse->setStandardErrorFile(QProcess::nullDevice());
        fuse->start(QStringLiteral("setpriv"), { QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), driver, QStringLiteral("-d"), device, folder });
        m_undo << [fuse, folder] {
            QString ignored;
            tool(QStringLiteral("umount"), { folder }, &ignored);
            if (!fuse->waitForFinished(5000)) {
                fuse->kill();
                fuse->waitForFinished(5000);
            }
            delete fuse;
        };
        QElapsedTimer waited;
        waited.start();
        while (!mountedHere(folder) && fuse->state() != QProcess::NotRunning && waited.elapsed() < 20000) QThread::msleep(20);
        ::close(loop);
        if (!mountedHere(folder)) return *why = QStringLiteral("mount.exfat-fuse did not mount ") + device, false;
        return true;
    }

    static bool mountedHere(const QString& folder) { return mountedIn(QStringLiteral("/proc/thread-self/mountinfo"), folder); }
    static bool mountedIn(const QString& table, const QString& folder)
    {
        QFile mounts(table);
        if (!mounts.open(QIODevice::ReadOnly)) return false;
        const QByteArray path = QFile::encodeName(folder);
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 4 && fields[4] == path) return true;
        }
        return false;
    }

    // Whether a mount at that folder is seen from the machine's own namespace (that of process 1).
    static bool seenOutside(const QString& folder) { return mountedIn(QStringLiteral("/proc/1/mountinfo"), folder); }

private:
    // This thread (the one that starts the archivers) moves into a mount namespace of its own, once;
    // nothing made in it propagates back.
    static bool ownNamespace()
    {
        static const bool made = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }
    static bool tool(const QString& program, const QStringList& args, QString* out)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        const bool ok = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        *out = QString::fromLocal8Bit(process.readAll());
        return ok;
    }
    bool m_private = false;
    QList<std::function<void()>> m_undo;
};

class ArchiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(app.copyYearFile().isEmpty());
        writeFile(QDir(data()).filePath(QStringLiteral("메모.txt")), "memo\r\n");
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), data());
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("백업"), QStringLiteral("경로"), backups());
    }
    void TearDown() override { ReleaseDataFolder(); }

    // The data folder: the application folder's own, unless a test puts it elsewhere (another disk).
    QString data() const { return otherData.isEmpty() ? app.dbFolder() : otherData; }
    QString backups() const { return QDir(app.path()).filePath(QStringLiteral("Backup")); }
    QString yearFile() const { return QDir(data()).filePath(QStringLiteral("OIL2026.MDB")); }

    // The archiver as the program starts it, unattended: its messages come on its output.
    void start(QProcess& process, const QStringList& args, const QString& pick = {},
        const QMap<QString, QString>& extra = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), app.settingsFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BRUNZEL_UNATTENDED"), QStringLiteral("1"));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
        if (!pick.isEmpty()) env.insert(QStringLiteral("BRUNZEL_PICK"), pick);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVANE_BRUNZEL), args);
        ASSERT_TRUE(process.waitForStarted());
    }
    // Runs it to its end: the exit code, and what it said.
    int run(const QStringList& args, QString* said, const QString& pick = {},
        const QMap<QString, QString>& extra = {}) const
    {
        QProcess process;
        start(process, args, pick, extra);
        EXPECT_TRUE(process.waitForFinished(30000));
        *said = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }
    QStringList zipsIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }
    // Whatever the restore made beside or inside the data folder.
    QStringList leftovers() const
    {
        QStringList found = QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QFileInfo folder(data());
        for (const QString& name : folder.dir().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.startsWith(folder.fileName() + QLatin1Char('.'))) found << name;
        return found;
    }

    // The staging folders of restores, by their paths: inside the data folder, or beside it where an
    // earlier version put them.
    QStringList staged() const
    {
        QStringList found;
        for (const QString& name : QDir(data()).entryList({ QStringLiteral("복구중-*") }, QDir::Dirs))
            found << QDir(data()).filePath(name);
        const QFileInfo folder(data());
        for (const QString& name : folder.dir().entryList({ folder.fileName() + QStringLiteral(".복구중-*") }, QDir::Dirs))
            found << folder.dir().filePath(name);
        return found;
    }

    // A data folder holding these files, a backup folder, and the archiver's settings naming both, all
    // under `root`: an archiver started with `in(folder)` works there, beside others in theirs.
    struct OwnFolder
    {
        QString data;
        QString backups;
        QString settings;
        QMap<QString, QString> in(QMap<QString, QString> extra = {}) const
        {
            extra.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), settings);
            return extra;
        }
    };
    OwnFolder folderOfItsOwn(const QString& root, const Files& files) const
    {
        const QDir at(root);
        const OwnFolder folder { at.filePath(QStringLiteral("RDB")), at.filePath(QStringLiteral("Backup")),
            at.filePath(QStringLiteral("settings")) };
        for (const QString& path : { folder.data, folder.settings }) EXPECT_TRUE(QDir().mkpath(path));
        for (auto it = files.cbegin(); it != files.cend(); ++it) writeFile(QDir(folder.data).filePath(it.key()), it.value());
        settings::setFolder(folder.settings);
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), folder.data);
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("백업"), QStringLiteral("경로"), folder.backups);
        settings::setFolder(app.settingsFolder());
        return folder;
    }

    TempAppFolder app;
    QString otherData;
};

// Backup, then changes, then a restore: the data folder holds the backed-up bytes again, and what was
// there before the restore is kept whole in 복구전-<stamp>.
TEST_F(ArchiverTest, BackupThenRestoreGivesBackEveryByte)
{
    HoldDataFolder(data()); // the program's mark is never part of a backup
    const Files before = filesIn(data());
    ReleaseDataFolder();
    ASSERT_EQ(filesIn(data()).size(), before.size() - 1) << "the mark goes with the program";
    Files backedUp = before;
    for (const QString& name : before.keys())
        if (IsDataFolderWorkFile(name)) backedUp.remove(name);

    QString said;
    ASSERT_EQ(run({}, &said), 0) << qPrintable(said);
    const QStringList zips = zipsIn(backups());
    ASSERT_EQ(zips.size(), 1) << "no temporary file is left: " << qPrintable(zips.join(' '));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvane-\\d{8}-\\d{6}\\.zip$")).match(zips[0]).hasMatch()) << qPrintable(zips[0]);
    const QString zip = QDir(backups()).filePath(zips[0]);
    EXPECT_EQ(said.trimmed(), QStringLiteral("백업 파일을 만들었습니다.\r\n") + zip);

    {
        dao::Error error;
        auto db = dao::Database::open(yearFile(), false, &error);
        ASSERT_TRUE(db);
        ASSERT_EQ(db->execute(QStringLiteral("DELETE FROM Customer")) >= 0, true);
        ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE Later (x INTEGER)")), 0);
    }
    QFile::remove(QDir(data()).filePath(QStringLiteral("메모.txt")));
    writeFile(QDir(data()).filePath(QStringLiteral("new.txt")), "after the backup");
    writeFile(yearFile() + QStringLiteral("-journal"), "a journal left behind");
    const Files changed = filesIn(data());

    // The file made after the backup is named, and the operator lets it go aside.
    ASSERT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 0)
        << qPrintable(said);
    EXPECT_EQ(filesIn(data()), backedUp);
    const QStringList kept = QDir(data()).entryList({ QStringLiteral("복구전-*") }, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("다음 파일은 백업 파일에 없습니다.\r\n\r\n    new.txt\r\n\r\n")))
        << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("-journal\r\n"))) << "an engine's journal is no file of the dealer's";
    EXPECT_EQ(filesIn(QDir(data()).filePath(kept[0])), changed);
    EXPECT_TRUE(said.contains(QStringLiteral("자료를 복구했습니다."))) << qPrintable(said);
    EXPECT_EQ(leftovers(), kept) << "nothing is left beside the data folder";
}

// The three backups: where each goes and how its file is named; a server folder that is not there
// is an error, and none is made in its place.
TEST_F(ArchiverTest, BackupModesChooseTheirFolder)
{
    const QString server = QDir(app.path()).filePath(QStringLiteral("server"));
    struct Case
    {
        const char* label;
        QStringList args;
        bool serverMounted;
        QString folder;
        QString pattern; // of the one file made; "" = none
    };
    const Case cases[] = {
        { "no argument", {}, false, backups(), QStringLiteral("^Orvane-\\d{8}-\\d{6}\\.zip$") },
        { "AS", { QStringLiteral("AS") }, false, backups(), QStringLiteral("^Orvane-\\d{8}-\\d{6}-AS\\.zip$") },
        { "SERVERUP", { QStringLiteral("SERVERUP") }, true, server, QStringLiteral("^Orvane-\\d{8}-\\d{6}\\.zip$") },
        { "SERVERUP, share not mounted", { QStringLiteral("SERVERUP") }, false, server, QString() },
    };
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"), server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(backups()).removeRecursively();
        QDir(server).removeRecursively();
        if (c.serverMounted) QDir().mkpath(server);
        QString said;
        const int code = run(c.args, &said);
        if (c.pattern.isEmpty()) {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(said.trimmed(), QStringLiteral("서버 백업 폴더를 찾을 수 없습니다: ") + server);
            EXPECT_FALSE(QFileInfo::exists(server));
            EXPECT_FALSE(QFileInfo::exists(backups()));
            continue;
        }
        EXPECT_EQ(code, 0) << qPrintable(said);
        const QStringList made = zipsIn(c.folder);
        ASSERT_EQ(made.size(), 1);
        EXPECT_TRUE(QRegularExpression(c.pattern).match(made[0]).hasMatch()) << qPrintable(made[0]);
    }
}

// Zips a restore must refuse before it touches anything: every current byte stays, nothing is kept
// aside and nothing is left beside the folder.
TEST_F(ArchiverTest, BadZipsAreRefusedAndChangeNothing)
{
    const QByteArray goodDb = readAll(yearFile());
    QByteArray damagedDb = goodDb;
    // A page in the middle overwritten: the header still says SQLite, the tree does not hold.
    for (qsizetype i = 4096; i < 4096 * 3 && i < damagedDb.size(); ++i) damagedDb[i] = char(0x5a);
    struct Case
    {
        const char* label;
        std::function<void(const QString&)> make;
        QString says;
    };
    const auto zipOf = [](QList<Entry> entries, bool store = false) {
        return [=](const QString& path) { makeZip(path, entries, store); };
    };
    // A database of that name without the year's tables: the program would open the sales entry on it.
    QByteArray foreignDb;
    {
        const QString path = QDir(app.path()).filePath(QStringLiteral("foreign.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE x (a INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        foreignDb = readAll(path);
        QFile::remove(path);
    }
    const Case cases[] = {
        { "a year file without the year's tables", zipOf({ { "OIL2026.MDB", foreignDb } }),
            QStringLiteral("OIL2026.MDB\r\n연도별 자료 파일에 Trade 테이블이 없습니다.") },
        { "a parent folder", zipOf({ { "../OIL2026.MDB", goodDb } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "a sub-folder", zipOf({ { "RDB/OIL2026.MDB", goodDb } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "a backslash", zipOf({ { "..\\evil.txt", "x" } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "an absolute path", zipOf({ { "/tmp/evil.txt", "x" } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "the same name twice", zipOf({ { "a.txt", "1" }, { "A.TXT", "2" } }), QStringLiteral("같은 이름의 항목") },
        { "empty", zipOf({}), QStringLiteral("열 수 없습니다") },
        { "a damaged database", zipOf({ { "OIL2026.MDB", damagedDb } }), QStringLiteral("자료가 손상되었습니다") },
        { "an .mdb that is no database", zipOf({ { "OIL2026.MDB", goodDb }, { "dbTax.mdb", "plain text" } }),
            QStringLiteral("백업 파일의 자료가 손상되었습니다: dbTax.mdb\r\n자료 파일 형식이 아닙니다.") },
        { "a year file whose header is damaged", zipOf({ { "OIL2026.MDB", QByteArray(100, 'x') + goodDb.mid(100) } }),
            QStringLiteral("백업 파일의 자료가 손상되었습니다: OIL2026.MDB\r\n자료 파일 형식이 아닙니다.") },
        { "no year file", zipOf({ { "dbTax.mdb", goodDb }, { "OILBasic.MDB", goodDb }, { "OIL2026.MDB.bak", goodDb } }),
            QStringLiteral("백업 파일에 연도별 자료 파일(OIL연도.MDB)이 없습니다: ") },
        { "not a zip", [](const QString& path) { writeFile(path, "PK but not really"); }, QStringLiteral("열 수 없습니다") },
        { "a checksum that fails",
            [&](const QString& path) {
                makeZip(path, { { "OIL2026.MDB", goodDb }, { "memo.txt", QByteArray(2000, 'm') } }, true);
                QByteArray bytes = readAll(path);
                const qsizetype at = bytes.indexOf(QByteArray(100, 'm'));
                ASSERT_GT(at, 0);
                bytes[at + 50] = 'X';
                writeFile(path, bytes);
            },
            QStringLiteral("백업 파일이 손상되었습니다") },
    };
    const Files before = filesIn(data());
    const QString zip = QDir(app.path()).filePath(QStringLiteral("bad.zip"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(zip);
        c.make(zip);
        const archiver::JobResult result = archiver::Restore(data(), zip);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("복구하지 않았습니다. 현재 자료는 그대로입니다.\r\n")))
            << qPrintable(result.message);
        EXPECT_TRUE(result.message.contains(c.says)) << qPrintable(result.message);
        EXPECT_FALSE(withoutNames(result.message, { zip, QStringLiteral("OIL연도.MDB"), QStringLiteral("Trade"),
            QStringLiteral("../OIL2026.MDB"), QStringLiteral("RDB/OIL2026.MDB"), QStringLiteral("..\\evil.txt"),
            QStringLiteral("/tmp/evil.txt"), QStringLiteral("OIL2026.MDB"), QStringLiteral("dbTax.mdb"), QStringLiteral("A.TXT"),
            QStringLiteral("memo.txt") }).contains(kEnglish))
            << "said in Korean: " << qPrintable(result.message);
        EXPECT_EQ(filesIn(data()), before);
        EXPECT_EQ(leftovers(), QStringList());
    }

    // The program itself, on a damaged zip: it says so and ends with a failure.
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("백업 파일이 손상되었습니다"))) << qPrintable(said);
    EXPECT_EQ(filesIn(data()), before);
}

// Unpacking the backup fails: a file cannot be written, or the archive cannot be read. The program
// runs as root here, so a read-only folder would not stop a write; the archiver is instead started
// with a limit on the size of what it may write (its signal for that ignored), so writing the year
// file fails as a full disk does. The operator reads why in Korean, never in the system's or the zip
// library's English words, and a write that fails does not blame the archive.
TEST_F(ArchiverTest, AnUnpackThatFailsSaysWhyInKorean)
{
    const QByteArray year = readAll(yearFile());
    ASSERT_GT(year.size(), 64 * 1024);
    struct Case
    {
        const char* label;
        std::function<void(const QString&)> make;
        qint64 writeLimit; // 0: none
        QString says;
        QString english; // the system's words for the same failure, never shown
    };
    const auto plainZip = [&](const QString& path) {
        makeZip(path, { { QStringLiteral("OIL2026.MDB"), year }, { QStringLiteral("메모.txt"), "memo\r\n" } });
    };
    const Case cases[] = {
        { "a file too large to be written", plainZip, 64 * 1024,
            QStringLiteral("복구할 자료를 풀어 쓰지 못했습니다: OIL2026.MDB\r\n파일이 너무 커서 쓸 수 없습니다."),
            QString::fromLocal8Bit(std::strerror(EFBIG)) },
        { "a checksum that fails",
            [&](const QString& path) {
                makeZip(path, { { "OIL2026.MDB", year }, { "memo.txt", QByteArray(2000, 'm') } }, true);
                QByteArray bytes = readAll(path);
                const qsizetype at = bytes.indexOf(QByteArray(100, 'm'));
                ASSERT_GT(at, 0);
                bytes[at + 50] = 'X';
                writeFile(path, bytes);
            },
            0, QStringLiteral("백업 파일이 손상되었습니다: memo.txt\r\n압축된 자료의 검사값이 맞지 않습니다."),
            QStringLiteral("CRC error") },
    };
    const Files before = filesIn(data());
    const QString zip = QDir(app.path()).filePath(QStringLiteral("backup.zip"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(zip);
        c.make(zip);
        QProcess process;
        if (c.writeLimit > 0)
            process.setChildProcessModifier([limit = rlim_t(c.writeLimit)] {
                const rlimit fsize { limit, limit };
                ::setrlimit(RLIMIT_FSIZE, &fsize);
                ::signal(SIGXFSZ, SIG_IGN);
            });
        start(process, { QStringLiteral("UNZIP") }, zip);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString said = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("복구하지 않았습니다. 현재 자료는 그대로입니다.\r\n") + c.says))
            << qPrintable(said);
        EXPECT_FALSE(said.contains(c.english)) << qPrintable(said);
        // With the file names taken out, no run of Latin letters is left.
        QString words = said;
        words.remove(QStringLiteral("OIL2026.MDB")).remove(QStringLiteral("memo.txt"));
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << qPrintable(said);
        EXPECT_EQ(filesIn(data()), before);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// A restore whose renaming in fails half-way puts the current files back where they were.
TEST_F(ArchiverTest, RestoreThatCannotRenameInPutsTheCurrentFilesBack)
{
    const QString zip = QDir(app.path()).filePath(QStringLiteral("one.zip"));
    makeZip(zip, { { "OIL2026.MDB", readAll(yearFile()) }, { "a.txt", "restored a" }, { "b.txt", "restored b" } });
    // A folder of that name where the last restored file is to go: its rename in must fail.
    writeFile(QDir(data()).filePath(QStringLiteral("a.txt")), "current a");
    const Files before = filesIn(data());
    ASSERT_TRUE(QDir(data()).mkdir(QStringLiteral("b.txt")));

    ScriptedResponder answers;
    answers.expectContains(QStringLiteral("다음 파일은 백업 파일에 없습니다."), ui::Answer::Yes);
    const archiver::JobResult result = archiver::Restore(data(), zip);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("b.txt 파일을 옮기지 못했습니다"))) << qPrintable(result.message);
    EXPECT_EQ(filesIn(data()), before);
    EXPECT_EQ(QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { QStringLiteral("b.txt") });
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalPath(data())));
    EXPECT_EQ(leftovers(), QStringList { QStringLiteral("b.txt") });
}

// ---- The swap cut short

// The old set in the data folder and an archive of another whole set: the year file with a customer
// the old one lacks, the memo changed, a file the old set lacks; the folder's files all in the archive.
class RestoreSwapTest : public ArchiverTest
{
protected:
    void SetUp() override
    {
        ArchiverTest::SetUp();
        old = filesIn(data());
        {
            dao::Error error;
            auto db = dao::Database::open(yearFile(), false, &error);
            ASSERT_TRUE(db);
            ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (501, '복구된 고객')")), 1);
        }
        archived = filesIn(data());
        archived[QStringLiteral("메모.txt")] = "the archived memo";
        archived[QStringLiteral("추가.txt")] = "only in the archive";
        QList<Entry> entries;
        for (auto it = archived.cbegin(); it != archived.cend(); ++it) entries << Entry { it.key(), it.value() };
        zip = QDir(app.path()).filePath(QStringLiteral("archive.zip"));
        makeZip(zip, entries);
        putBack();
    }
    void TearDown() override
    {
        SetRestoreSwapStopForTests({});
        ArchiverTest::TearDown();
    }

    // The data folder as it was before any restore: the old set, nothing aside, nothing beside.
    void putBack()
    {
        QDir(data()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data()));
        for (const QString& name : leftovers()) QDir(QDir(app.path()).filePath(name)).removeRecursively();
        QFile::remove(RestoreJournalPath(data()));
        for (auto it = old.cbegin(); it != old.cend(); ++it) writeFile(QDir(data()).filePath(it.key()), it.value());
        ASSERT_EQ(filesIn(data()), old);
    }
    QStringList asides() const { return QDir(data()).entryList({ QStringLiteral("복구전-*") }, QDir::Dirs); }

    // A restore of an archive lacking some of the folder's files, started in `first` and held at its
    // question until the file `go` appears; what it has said by then.
    QByteArray startHeldRestore(QProcess& first, const QString& partial, const QString& go)
    {
        makeZip(partial, { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] },
                             { QStringLiteral("추가.txt"), archived[QStringLiteral("추가.txt")] } });
        start(first, { QStringLiteral("UNZIP") }, partial,
            { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") }, { QStringLiteral("BRUNZEL_ANSWER_AFTER"), go } });
        QByteArray said;
        while (!said.contains("계속하시겠습니까?") && first.waitForReadyRead(20000)) said += first.readAllStandardOutput();
        return said;
    }
    // After a recovery: one whole set in the folder, the other (if any) aside, nothing pending or left.
    void expectOneWholeSet(const Files& expected, const char* which)
    {
        SCOPED_TRACE(which);
        EXPECT_EQ(filesIn(data()), expected);
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalPath(data())));
        const QStringList kept = asides();
        if (expected == archived) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(filesIn(QDir(data()).filePath(kept[0])), old) << "the old set is kept whole";
        } else {
            EXPECT_TRUE(kept.isEmpty());
        }
        EXPECT_EQ(leftovers(), kept) << "no staging folder is left beside the data folder";
    }
    // The swap stopped right after step n; false when the swap has fewer steps and finished.
    bool restoreStoppedAfter(int n)
    {
        int steps = 0;
        SetRestoreSwapStopForTests([&](int step) {
            steps = step;
            return step == n;
        });
        const archiver::JobResult result
            = archiver::Restore(data(), zip, QDateTime(QDate(2026, 3, 14), QTime(9, 0)).addSecs(n));
        SetRestoreSwapStopForTests({});
        if (steps < n) {
            EXPECT_TRUE(result.ok) << qPrintable(result.message);
            return false;
        }
        EXPECT_FALSE(result.ok);
        return true;
    }

    // The real archiver restoring the archive, killed right after each step n (1 to 12) of its swap.
    // Every step has a folder of its own under `under` (the old set in its data folder, a backup
    // folder, and the archiver's settings naming both), so all twelve run at once. Each is then
    // settled, again all at once: an odd step by the next archiver run (a backup), an even one by the
    // program's start; after which its data folder holds the archive's set and keeps the old one
    // aside. What each step left and what its settling run said are handed back.
    struct KillPoint
    {
        int n = 0;
        OwnFolder folder;
        bool pending = false; // the killed run left a journal
        QString said;         // what the settling archiver run said
    };
    // The twelve killed runs under way, for the test to do other work meanwhile.
    struct KillRuns
    {
        std::vector<KillPoint> points;
        std::vector<std::unique_ptr<QProcess>> killed;
    };
    KillRuns startKillingEachSwapStep(const QString& under)
    {
        KillRuns runs;
        for (int n = 1; n <= 12; ++n) {
            KillPoint point;
            point.n = n;
            point.folder = folderOfItsOwn(QDir(under).filePath(QStringLiteral("step%1").arg(n)), old);
            runs.points.push_back(point);
            runs.killed.push_back(std::make_unique<QProcess>());
            start(*runs.killed.back(), { QStringLiteral("UNZIP") }, zip,
                point.folder.in({ { QStringLiteral("BRUNZEL_KILL_AFTER"), QString::number(point.n) } }));
        }
        return runs;
    }
    std::vector<KillPoint> killEachSwapStepAndSettle(const QString& under)
    {
        KillRuns runs = startKillingEachSwapStep(under);
        return settleKilledRuns(runs);
    }
    std::vector<KillPoint> settleKilledRuns(KillRuns& runs)
    {
        std::vector<KillPoint>& points = runs.points;
        const std::vector<std::unique_ptr<QProcess>>& killed = runs.killed;
        for (KillPoint& point : points) {
            SCOPED_TRACE(point.n);
            QProcess& process = *killed[size_t(point.n - 1)];
            EXPECT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << process.readAllStandardOutput().constData();
            point.pending = QFileInfo::exists(RestoreJournalPath(point.folder.data));
        }

        std::vector<std::unique_ptr<QProcess>> settling;
        for (const KillPoint& point : points) {
            if (point.n % 2 == 0) continue;
            settling.push_back(std::make_unique<QProcess>());
            start(*settling.back(), {}, {}, point.folder.in());
        }
        for (const KillPoint& point : points) {
            if (point.n % 2) continue;
            SCOPED_TRACE(point.n);
            ScriptedResponder answers;
            if (point.pending) answers.expectContains(QStringLiteral("중단되었던 자료 복구를 마쳤습니다.\r\n복구 전 자료는 "));
            EXPECT_TRUE(RecoverRestoreBeforeOpening(
                point.folder.data, QDir(point.folder.data).filePath(QStringLiteral("OIL2026.MDB")), QStringLiteral("Orvane")));
        }
        for (size_t i = 0; i < settling.size(); ++i) {
            KillPoint& point = points[2 * i];
            SCOPED_TRACE(point.n);
            EXPECT_TRUE(settling[i]->waitForFinished(30000));
            point.said = QString::fromUtf8(settling[i]->readAllStandardOutput());
            EXPECT_EQ(settling[i]->exitCode(), 0) << qPrintable(point.said);
        }

        const QString ownData = otherData;
        for (const KillPoint& point : points) {
            SCOPED_TRACE(point.n);
            otherData = point.folder.data;
            expectOneWholeSet(archived, "settled by the next backup or start");
        }
        otherData = ownData;
        return points;
    }

    Files old;
    Files archived;
    QString zip;
};

// Stopped after each step of the swap, the next recovery leaves the archive's set in the folder and
// the old set aside; with a restored file gone from the staging folder it puts the old set back.
TEST_F(RestoreSwapTest, SwapStoppedAfterAnyStepIsFinishedOrUndone)
{
    ScriptedResponder answers; // no question: the archive holds every file of the folder
    int n = 1;
    for (; restoreStoppedAfter(n); ++n) {
        SCOPED_TRACE(n);
        // Killed after the last step: nothing is pending any more.
        const bool pending = QFileInfo::exists(RestoreJournalPath(data()));
        const RestoreRecovery finished = RecoverInterruptedRestore(data());
        SCOPED_TRACE(finished.message.toStdString());
        EXPECT_EQ(finished.outcome, pending ? RestoreRecoveryOutcome::Finished : RestoreRecoveryOutcome::None);
        expectOneWholeSet(archived, "finished");
        EXPECT_EQ(RecoverInterruptedRestore(data()).outcome, RestoreRecoveryOutcome::None) << "once is enough";

        putBack();
        ASSERT_TRUE(restoreStoppedAfter(n));
        const QStringList staging = staged();
        const QString stagingFolder = staging.isEmpty() ? QString() : staging[0];
        const QStringList unmoved = stagingFolder.isEmpty() ? QStringList() : QDir(stagingFolder).entryList(QDir::Files);
        if (QFileInfo::exists(RestoreJournalPath(data())) && !unmoved.isEmpty()) {
            // The restored set is no longer whole: only the old one can be.
            ASSERT_TRUE(QFile::remove(QDir(stagingFolder).filePath(unmoved.last())));
            EXPECT_EQ(RecoverInterruptedRestore(data()).outcome, RestoreRecoveryOutcome::Undone);
            expectOneWholeSet(old, "undone");
        }
        putBack();
    }
    // The journal, four files out, five in, the staging folder, the journal.
    EXPECT_EQ(n, 13);
    expectOneWholeSet(archived, "never stopped");
}

// The real archiver killed after each step of its swap: the next archiver run, or the program's
// start, settles it, and the folder holds the archive's bytes again.
TEST_F(RestoreSwapTest, KilledArchiverIsSettledByTheNextRunOrTheProgram)
{
    const std::vector<KillPoint> points = killEachSwapStepAndSettle(QDir(app.path()).filePath(QStringLiteral("steps")));
    ASSERT_EQ(points.size(), 12u);
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.n);
        EXPECT_EQ(point.pending, point.n < 12);
        if (point.n % 2) {
            EXPECT_EQ(point.said.contains(QStringLiteral("중단되었던 자료 복구를 마쳤습니다.")), point.pending) << qPrintable(point.said);
        }
    }
}

// While the archiver swaps, its journal is locked: neither the program nor a second archiver takes
// the swap for an interrupted one.
TEST_F(RestoreSwapTest, ASwapUnderWayIsLeftAlone)
{
    ScriptedResponder answers;
    answers.expect(QStringLiteral("자료를 복구하는 중입니다. 복구가 끝난 뒤 다시 실행해 주십시오."), QStringLiteral("Orvane"));
    RestoreRecovery seen;
    bool refused = false;
    SetRestoreSwapStopForTests([&](int step) {
        if (step == 3) {
            seen = RecoverInterruptedRestore(data());
            refused = !RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane"));
        }
        return false;
    });
    const archiver::JobResult result = archiver::Restore(data(), zip);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    EXPECT_EQ(seen.outcome, RestoreRecoveryOutcome::Busy);
    EXPECT_TRUE(refused);
    expectOneWholeSet(archived, "the swap went on");
}

// A copy of the program that took the folder after the archiver's wait stops the swap before any
// file moves.
TEST_F(RestoreSwapTest, AProgramThatTookTheFolderMeanwhileStopsTheSwap)
{
    SetRestoreSwapStopForTests([&](int step) {
        if (step == 1) HoldDataFolder(data());
        return false;
    });
    ScriptedResponder answers;
    const archiver::JobResult result = archiver::Restore(data(), zip);
    ReleaseDataFolder();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
        QStringLiteral("복구하지 않았습니다. 현재 자료는 그대로입니다.\r\n프로그램이 자료 폴더를 사용하고 있습니다. 프로그램을 끝낸 뒤 다시 하십시오."));
    expectOneWholeSet(old, "refused");
}

// ---- What the archive lacks

// Files of the folder the archive does not hold are named before anything moves; No (the default)
// leaves the folder as it was, Yes keeps them where the question says.
TEST_F(RestoreSwapTest, FilesTheArchiveLacksAreNamedAndAskedFor)
{
    const QString partial = QDir(app.path()).filePath(QStringLiteral("partial.zip"));
    makeZip(partial, { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] } });
    const QDateTime when(QDate(2026, 3, 14), QTime(10, 0));
    const QString aside = QDir(data()).filePath(QStringLiteral("복구전-20260314-100000"));
    const QString question = QStringLiteral("다음 파일은 백업 파일에 없습니다.\r\n\r\n    OILBasic.MDB\r\n    dbPost.mdb\r\n    메모.txt\r\n\r\n"
                                            "복구하면 이 파일들은 자료 폴더에서 빠지고 ")
        + aside + QStringLiteral(" 에 보관됩니다.\r\n계속하시겠습니까?");
    {
        ScriptedResponder answers;
        answers.expect(question, QStringLiteral("데이터 내려받기"), ui::Answer::No);
        const archiver::JobResult result = archiver::Restore(data(), partial, when);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_EQ(answers.requests()[0].defaultAnswer, ui::Answer::No);
        EXPECT_EQ(answers.requests()[0].buttons, ui::Buttons::YesNo);
        expectOneWholeSet(old, "No");
    }
    {
        ScriptedResponder answers;
        answers.expect(question, QStringLiteral("데이터 내려받기"), ui::Answer::Yes);
        const archiver::JobResult result = archiver::Restore(data(), partial, when);
        EXPECT_TRUE(result.ok) << qPrintable(result.message);
        EXPECT_EQ(filesIn(data()), (Files { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] } }));
        EXPECT_EQ(filesIn(aside), old);
        EXPECT_EQ(result.file, aside);
    }
    // The unattended archiver takes the default: nothing changes.
    putBack();
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, partial), 2);
    EXPECT_TRUE(said.contains(QStringLiteral("다음 파일은 백업 파일에 없습니다."))) << qPrintable(said);
    expectOneWholeSet(old, "unattended");
}

// ---- Leftovers

// A killed backup's temporary zips and a killed restore's unpacked folder are removed by the next run
// of the same work; other files of the backup folder stay.
TEST_F(RestoreSwapTest, LeftoversOfKilledRunsAreRemovedByTheNextRun)
{
    ASSERT_TRUE(QDir().mkpath(backups()));
    const QStringList partFiles { QStringLiteral("Orvane-20260101-120000.zip.part"),
        QStringLiteral("Orvane-20260101-120000.zip.part.AbC123") };
    for (const QString& name : partFiles) writeFile(QDir(backups()).filePath(name), QByteArray(4096, 'z'));
    writeFile(QDir(backups()).filePath(QStringLiteral("Orvane-20250101-120000.zip")), "an earlier backup");
    writeFile(QDir(backups()).filePath(QStringLiteral("메모.zip.part")), "not ours");
    QString said;
    ASSERT_EQ(run({}, &said), 0) << qPrintable(said);
    QStringList remaining = zipsIn(backups());
    for (const QString& name : partFiles) EXPECT_FALSE(remaining.contains(name)) << qPrintable(name);
    EXPECT_TRUE(remaining.contains(QStringLiteral("Orvane-20250101-120000.zip")));
    EXPECT_TRUE(remaining.contains(QStringLiteral("메모.zip.part")));
    EXPECT_EQ(remaining.size(), 3);

    // A restore killed while it unpacked: its staging folder, no journal.
    const QString staging = RestoreStagingPath(data(), QStringLiteral("20260101-120000"));
    ASSERT_TRUE(QDir().mkpath(staging));
    writeFile(QDir(staging).filePath(QStringLiteral("OIL2026.MDB")), QByteArray(8192, 's'));
    EXPECT_EQ(RecoverInterruptedRestore(data()).outcome, RestoreRecoveryOutcome::None) << "the program leaves it";
    EXPECT_TRUE(QFileInfo::exists(staging));
    ScriptedResponder answers;
    const archiver::JobResult result = archiver::Restore(data(), zip);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    expectOneWholeSet(archived, "restored");
}

// ---- Two runs, foreign journals, this year's file

// Two archiver runs at once: the first waits at its question while the second starts. The second
// is refused before it touches anything (the first's unpacked files among them), and so is the
// program's clean-up meanwhile; the first then restores every file of its archive.
TEST_F(RestoreSwapTest, TwoArchiverRunsAtOnceLeaveTheFolderWhole)
{
    const QString partial = QDir(app.path()).filePath(QStringLiteral("partial.zip"));
    const QString go = QDir(app.path()).filePath(QStringLiteral("go"));
    QProcess first;
    QByteArray firstSaid = startHeldRestore(first, partial, go);
    ASSERT_TRUE(QString::fromUtf8(firstSaid).contains(QStringLiteral("다음 파일은 백업 파일에 없습니다."))) << firstSaid.constData();
    const QStringList staging = staged();
    ASSERT_EQ(staging.size(), 1);

    // The second run (a restore, then a backup) and the program's start while the first one asks.
    for (const QStringList& args : { QStringList { QStringLiteral("UNZIP") }, QStringList {} }) {
        QString said;
        EXPECT_EQ(run(args, &said, partial), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("다른 백업이나 복구 작업이 진행 중입니다."))) << qPrintable(said);
        EXPECT_EQ(staged(), staging);
    }
    {
        ScriptedResponder none;
        EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
    }
    EXPECT_EQ(staged(), staging);
    EXPECT_TRUE(zipsIn(backups()).isEmpty());

    writeFile(go, "");
    ASSERT_TRUE(first.waitForFinished(30000));
    firstSaid += first.readAllStandardOutput();
    EXPECT_EQ(first.exitCode(), 0) << firstSaid.constData();
    EXPECT_EQ(filesIn(data()),
        (Files { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] },
            { QStringLiteral("추가.txt"), archived[QStringLiteral("추가.txt")] } }));
    const QStringList kept = asides();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(filesIn(QDir(data()).filePath(kept[0])), old);
    EXPECT_EQ(leftovers(), kept);
}

// Where a file system cannot rename without replacing, a file is moved by a link and the old name
// dropped; a kill between the two leaves one file under both names. The recovery finishes the move,
// from this version's journal inside the folder and from one an earlier version left beside it (its
// staging folder beside the folder too, its paths whole).
TEST_F(RestoreSwapTest, AMoveByLinkCutShortIsFinished)
{
    const QString stamp = QStringLiteral("20260314-090000");
    for (const bool older : { false, true }) {
        SCOPED_TRACE(older ? "an earlier version's journal" : "this version's journal");
        RestoreSwapPlan plan;
        plan.dataFolder = data();
        plan.staging = older ? OlderRestoreStagingPath(data(), stamp) : RestoreStagingPath(data(), stamp);
        plan.aside = QDir(data()).filePath(RestoreAsideName(stamp));
        plan.current = old.keys();
        plan.restored = archived.keys();
        ASSERT_TRUE(QDir().mkpath(plan.staging));
        for (auto it = archived.cbegin(); it != archived.cend(); ++it) writeFile(QDir(plan.staging).filePath(it.key()), it.value());
        ASSERT_TRUE(QDir().mkpath(plan.aside));
        // The first current file linked aside, its old name not yet dropped; the journal as the swap wrote it.
        const QString first = plan.current.first();
        ASSERT_EQ(::link(QFile::encodeName(QDir(data()).filePath(first)).constData(),
                      QFile::encodeName(QDir(plan.aside).filePath(first)).constData()), 0);
        const auto encode = [](const QString& text) { return QUrl::toPercentEncoding(text); };
        QByteArray journal = older
            ? "Orvane restore journal 1\nstaging " + encode(plan.staging) + "\naside " + encode(plan.aside) + "\n"
            : "Orvane restore journal 2\nstaging " + encode(QFileInfo(plan.staging).fileName()) + "\naside "
                + encode(QFileInfo(plan.aside).fileName()) + "\n";
        for (const QString& name : plan.current) journal += "out " + encode(name) + "\n";
        for (const QString& name : plan.restored) journal += "in " + encode(name) + "\n";
        writeFile(older ? OlderRestoreJournalPath(data()) : RestoreJournalPath(data()), journal + "end\n");

        EXPECT_EQ(RecoverInterruptedRestore(data()).outcome, RestoreRecoveryOutcome::Finished);
        expectOneWholeSet(archived, "finished");
        EXPECT_FALSE(QFileInfo::exists(OlderRestoreJournalPath(data())));
        EXPECT_FALSE(QFileInfo::exists(plan.staging));
        putBack();
    }
}

// A swap that starts refuses when a restored file is not in its staging folder, whoever took it:
// nothing moves aside.
TEST_F(RestoreSwapTest, ASwapWithARestoredFileGoneMovesNothing)
{
    const QString staging = RestoreStagingPath(data(), QStringLiteral("20260314-090000"));
    ASSERT_TRUE(QDir().mkpath(staging));
    writeFile(QDir(staging).filePath(QStringLiteral("OIL2026.MDB")), archived[QStringLiteral("OIL2026.MDB")]);
    RestoreSwapPlan plan;
    plan.dataFolder = data();
    plan.staging = staging;
    plan.aside = QDir(data()).filePath(RestoreAsideName(QStringLiteral("20260314-090000")));
    plan.current = old.keys();
    plan.restored = { QStringLiteral("OIL2026.MDB"), QStringLiteral("메모.txt") };
    const RestoreSwapResult result = SwapRestoredFiles(plan);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.pending);
    EXPECT_TRUE(result.message.contains(QStringLiteral("복구할 자료 파일이 없습니다"))) << qPrintable(result.message);
    EXPECT_EQ(filesIn(data()), old);
    EXPECT_TRUE(asides().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalPath(data())));
}

// A journal that names anything but this data folder's own staging and aside folders, or a file
// name with a path, is not followed: the archiver and the program's start stop and say so, and the
// folders it names keep every file. A staging folder's name on a link leads nowhere either.
TEST_F(RestoreSwapTest, AJournalNamingOtherPathsIsNotFollowed)
{
    const QString stamp = QStringLiteral("20260314-090000");
    const QString stagingName = QStringLiteral("복구중-20260314-090000");
    const QString asideName = RestoreAsideName(stamp);
    struct Case
    {
        const char* label;
        QString staging;
        QString aside;
        QStringList out;
        QStringList in;
        bool older = true;
    };
    // The cases for the data folder `folder` in the application folder `root`. Earlier versions'
    // journals beside the folder name whole paths, this version's names inside it.
    const auto casesFor = [&](const QString& root, const QString& folder) {
        const QString documents = QDir(root).filePath(QStringLiteral("Documents"));
        const QString ownStaging = OlderRestoreStagingPath(folder, stamp);
        const QString ownAside = QDir(folder).filePath(asideName);
        const QString otherData = QDir(root).filePath(QStringLiteral("RDB2"));
        return std::vector<Case> {
            { "a sibling folder as staging", documents, ownAside, { "메모.txt" }, { "letter.txt" } },
            { "a sibling folder as aside", ownStaging, documents, { "메모.txt" }, { "OIL2026.MDB" } },
            { "another data folder's staging", RestoreStagingPath(otherData, stamp), ownAside, { "메모.txt" }, { "OIL2026.MDB" } },
            { "the staging name without a stamp", folder + QStringLiteral(".복구중-x"), ownAside, { "메모.txt" }, { "OIL2026.MDB" } },
            { "a name with a path going out", ownStaging, ownAside, { "../Documents/letter.txt" }, { "OIL2026.MDB" } },
            { "a name with a path coming in", ownStaging, ownAside, { "메모.txt" }, { "../Documents/letter.txt" } },
            { "the parent as a name", ownStaging, ownAside, { ".." }, { "OIL2026.MDB" } },
            { "an absolute name", ownStaging, ownAside, { "메모.txt" }, { documents + QStringLiteral("/letter.txt") } },
            { "a path as the staging name", QStringLiteral("../Documents"), asideName, { "메모.txt" }, { "letter.txt" }, false },
            { "a whole path as the staging name", documents, asideName, { "메모.txt" }, { "letter.txt" }, false },
            { "the parent as the aside name", stagingName, QStringLiteral(".."), { "메모.txt" }, { "OIL2026.MDB" }, false },
            { "an aside name without a stamp", stagingName, QStringLiteral("복구전-x"), { "메모.txt" }, { "OIL2026.MDB" }, false },
            { "a name with a path going out, inside", stagingName, asideName, { "../Documents/letter.txt" }, { "OIL2026.MDB" }, false },
            { "the parent as a name, inside", stagingName, asideName, { "메모.txt" }, { ".." }, false },
        };
    };
    const auto encode = [](const QString& text) { return QUrl::toPercentEncoding(text); };
    // The dealer's letter in the folder beside the data folder, and the case's journal written: its path.
    const auto prepare = [&](const Case& c, const QString& root, const QString& folder) {
        const QString documents = QDir(root).filePath(QStringLiteral("Documents"));
        EXPECT_TRUE(QDir().mkpath(documents));
        writeFile(QDir(documents).filePath(QStringLiteral("letter.txt")), "the dealer's letter");
        QByteArray journal = (c.older ? "Orvane restore journal 1" : "Orvane restore journal 2") + QByteArray("\nstaging ")
            + encode(c.staging) + "\naside " + encode(c.aside) + "\n";
        for (const QString& name : c.out) journal += "out " + encode(name) + "\n";
        for (const QString& name : c.in) journal += "in " + encode(name) + "\n";
        const QString journalPath = c.older ? OlderRestoreJournalPath(folder) : RestoreJournalPath(folder);
        writeFile(journalPath, journal + "end\n");
        return journalPath;
    };
    // Nothing the journal named has moved, and it stays for the dealer to see.
    const auto expectUntouched = [&](const QString& root, const QString& folder, const QString& backupFolder, const QString& journalPath) {
        EXPECT_EQ(filesIn(QDir(root).filePath(QStringLiteral("Documents"))),
            (Files { { QStringLiteral("letter.txt"), "the dealer's letter" } }));
        EXPECT_TRUE(QFile::remove(journalPath)) << "the journal stays for the dealer to see";
        EXPECT_EQ(filesIn(folder), old);
        EXPECT_TRUE(zipsIn(backupFolder).isEmpty());
    };

    // The archiver and the program read a journal through the one parser: the archiver is run for
    // every journal of the earlier form and one of this version's, each in a folder of its own and
    // all at once.
    struct ArchiverRun
    {
        size_t index;
        QString root;
        OwnFolder folder;
        QString journalPath;
        std::unique_ptr<QProcess> process;
    };
    std::vector<ArchiverRun> runs;
    const std::vector<Case> cases = casesFor(app.path(), data());
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].older && i != 8) continue;
        ArchiverRun run { i, QDir(app.path()).filePath(QStringLiteral("case%1").arg(i)), {}, {}, std::make_unique<QProcess>() };
        run.folder = folderOfItsOwn(run.root, old);
        run.journalPath = prepare(casesFor(run.root, run.folder.data)[i], run.root, run.folder.data);
        start(*run.process, {}, {}, run.folder.in());
        runs.push_back(std::move(run));
    }
    for (ArchiverRun& run : runs) {
        SCOPED_TRACE(std::string(cases[run.index].label) + " (archiver)");
        EXPECT_TRUE(run.process->waitForFinished(30000));
        const QString said = QString::fromUtf8(run.process->readAllStandardOutput());
        EXPECT_EQ(run.process->exitCode(), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("복구 기록을 읽을 수 없습니다"))) << qPrintable(said);
        expectUntouched(run.root, run.folder.data, run.folder.backups, run.journalPath);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " (program)");
        const QString journalPath = prepare(c, app.path(), data());
        {
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("복구 기록을 읽을 수 없습니다"));
            EXPECT_FALSE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
        }
        expectUntouched(app.path(), data(), backups(), journalPath);
    }

    const QString documents = QDir(app.path()).filePath(QStringLiteral("Documents"));
    const QString ownStaging = OlderRestoreStagingPath(data(), stamp);
    const QString ownAside = QDir(data()).filePath(asideName);
    // The staging folder's own name on a link to another folder, inside the folder or beside it: a
    // journal through it is not followed, and the leftover removal takes the link, never the folder
    // behind it.
    for (const bool older : { false, true }) {
        SCOPED_TRACE(older ? "beside" : "inside");
        const QString link = older ? ownStaging : QDir(data()).filePath(stagingName);
        const QString journalPath = older ? OlderRestoreJournalPath(data()) : RestoreJournalPath(data());
        ASSERT_TRUE(QFile::link(documents, link));
        writeFile(journalPath, (older ? "Orvane restore journal 1\nstaging " + encode(link) + "\naside " + encode(ownAside)
                                      : "Orvane restore journal 2\nstaging " + encode(stagingName) + "\naside " + encode(asideName))
                + "\nout " + encode(QStringLiteral("메모.txt")) + "\nin letter.txt\nend\n");
        {
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("복구 기록을 읽을 수 없습니다"));
            EXPECT_FALSE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
        }
        QFile::remove(journalPath);
        QFile::remove(link);
        EXPECT_EQ(filesIn(data()), old);
        ASSERT_TRUE(QFile::link(documents, link));
        {
            ScriptedResponder none;
            EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
        }
        QString said;
        EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
        EXPECT_EQ(filesIn(documents), (Files { { QStringLiteral("letter.txt"), "the dealer's letter" } }));
        QFile::remove(link);
        QDir(backups()).removeRecursively();
    }
}

// An archive that lacks this year's file: the question says so and what follows before anything
// moves; at the next start the program offers the kept file back. Yes brings it back whole, No
// lets the program make a new year file while the kept one stays.
TEST_F(RestoreSwapTest, ARestoreWithoutThisYearsFileOffersTheKeptOneBack)
{
    const QString thisYear = QStringLiteral("OIL%1.MDB").arg(QDate::currentDate().year());
    const QString lastYear = QStringLiteral("OIL%1.MDB").arg(QDate::currentDate().year() - 1);
    ASSERT_EQ(QFileInfo(yearFile()).fileName(), thisYear) << "the fixture's year file is this year's";
    const QString lastOnly = QDir(app.path()).filePath(QStringLiteral("last-year.zip"));
    makeZip(lastOnly, { { lastYear, archived[QStringLiteral("OIL2026.MDB")] } });

    for (const bool bringBack : { true, false }) {
        SCOPED_TRACE(bringBack ? "brought back" : "a new one");
        QString said;
        ASSERT_EQ(run({ QStringLiteral("UNZIP") }, &said, lastOnly, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 0)
            << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("백업 파일에 올해 자료 파일 ") + thisYear
            + QStringLiteral(" 이(가) 없습니다. 복구한 자료에는 올해 자료가 없습니다.\r\n프로그램을 시작할 때 보관한 ")
            + thisYear + QStringLiteral(" 을(를) 되돌려 놓을지, 올해 자료 파일을 새로 만들지 묻습니다.\r\n\r\n계속하시겠습니까?")))
            << qPrintable(said);
        ASSERT_FALSE(QFileInfo::exists(yearFile()));
        const QStringList kept = asides();
        ASSERT_EQ(kept.size(), 1);
        const QString keptFile = QDir(QDir(data()).filePath(kept[0])).filePath(thisYear);

        ScriptedResponder answers;
        answers.expect(QStringLiteral("올해 자료 파일 ") + thisYear + QStringLiteral(" 이(가) 자료 폴더에 없습니다.\r\n")
                + QStringLiteral("복구할 때 보관한 파일이 여기에 있습니다: ") + keptFile
                + QStringLiteral("\r\n\r\n보관한 파일을 자료 폴더로 되돌려 놓으시겠습니까?\r\n")
                + QStringLiteral("(아니오: 올해 자료 파일을 새로 만듭니다. 보관한 파일은 그대로 둡니다.)"),
            QStringLiteral("Orvane"), bringBack ? ui::Answer::Yes : ui::Answer::No);
        EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane"))) << "no lock-out";
        if (bringBack) {
            EXPECT_EQ(readAll(yearFile()), old[QStringLiteral("OIL2026.MDB")]);
            EXPECT_FALSE(QFileInfo::exists(keptFile));
        } else {
            EXPECT_FALSE(QFileInfo::exists(yearFile()));
            EXPECT_EQ(readAll(keptFile), old[QStringLiteral("OIL2026.MDB")]);
        }
        EXPECT_EQ(readAll(QDir(data()).filePath(lastYear)), archived[QStringLiteral("OIL2026.MDB")]);
        putBack();
    }
}

// A restore killed while it unpacks leaves its staging folder; the next start of the program, or
// the next backup, removes it (no journal needs it).
TEST_F(RestoreSwapTest, ARestoreKilledWhileUnpackingLeavesNothingAfterTheNextStartOrBackup)
{
    // Big enough that the kill comes while the files are written.
    QByteArray noise(24 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    const QString big = QDir(app.path()).filePath(QStringLiteral("big.zip"));
    QList<Entry> entries;
    for (auto it = archived.cbegin(); it != archived.cend(); ++it) entries << Entry { it.key(), it.value() };
    entries << Entry { QStringLiteral("사진.bin"), noise };
    makeZip(big, entries, true);
    for (const bool byBackup : { false, true }) {
        SCOPED_TRACE(byBackup ? "backup" : "program start");
        QProcess killed;
        start(killed, { QStringLiteral("UNZIP") }, big);
        QElapsedTimer waited;
        waited.start();
        while (staged().isEmpty() && waited.elapsed() < 20000) QThread::msleep(1);
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(10000));
        ASSERT_EQ(staged().size(), 1) << "killed while unpacking";
        ASSERT_FALSE(QFileInfo::exists(RestoreJournalPath(data())));
        if (byBackup) {
            QString said;
            EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
        } else {
            ScriptedResponder none;
            EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
        }
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(filesIn(data()), old);
        QDir(backups()).removeRecursively();
    }
}

// 120 files the archive lacks: the real question shows them in a list that scrolls, its buttons on
// the screen; Enter takes the default (No), 예 restores.
TEST_F(RestoreSwapTest, ManyFilesTheArchiveLacksScrollWithTheButtonsInSight)
{
    for (int i = 0; i < 120; ++i) writeFile(QDir(data()).filePath(QStringLiteral("거래명세-%1.txt").arg(i, 3, 10, QLatin1Char('0'))), "x");
    const ui::Responder scripted = ui::setResponder({}); // the real box
    for (const bool yes : { false, true }) {
        SCOPED_TRACE(yes ? "예" : "Enter");
        int boxes = 0;
        ModalScript script([&](QDialog* dialog) {
            ++boxes;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("데이터 내려받기"));
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstNames"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 120);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("거래명세-000.txt"));
            EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, true) << "the names scroll";
            const QRect screen = dialog->screen()->availableGeometry();
            EXPECT_LE(dialog->frameGeometry().height(), screen.height());
            EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << "the box lies on the screen";
            QPushButton* answer = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                EXPECT_TRUE(button->isVisible());
                EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog, QPoint(0, 0)), button->size())));
                if (button->text() == QStringLiteral("예")) answer = button;
            }
            ASSERT_NE(answer, nullptr);
            if (yes) answer->click();
            else QTest::keyClick(dialog, Qt::Key_Return);
        });
        const archiver::JobResult result = archiver::Restore(data(), zip);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(result.ok, yes) << qPrintable(result.message);
        EXPECT_EQ(result.cancelled, !yes);
    }
    ui::setResponder(scripted);
}

// The picker of the backup to restore: the program's words, sizes in KB and dates as the program
// writes them, every column as wide as what it shows.
TEST_F(ArchiverTest, BackupPickerSpeaksKoreanWithColumnsWhole)
{
    ASSERT_TRUE(QDir().mkpath(backups()));
    const QString zip = QDir(backups()).filePath(QStringLiteral("Orvane-20261215-101502.zip"));
    writeFile(zip, QByteArray(25000, 'z'));
    const QDateTime changed(QDate(2026, 12, 15), QTime(10, 15, 2));
    {
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    archiver::frmBackupPicker picker(backups());
    picker.show();
    auto* view = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }, 5000));
    QCoreApplication::processEvents();
    const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
    const auto shown = [&](int column) { return view->model()->index(row.row(), column, row.parent()).data().toString(); };
    const auto header = [&](int column) { return view->model()->headerData(column, Qt::Horizontal).toString(); };
    EXPECT_EQ(header(0), QStringLiteral("이름"));
    EXPECT_EQ(header(1), QStringLiteral("크기"));
    EXPECT_EQ(header(2), QStringLiteral("종류"));
    EXPECT_EQ(header(3), QStringLiteral("수정한 날짜"));
    EXPECT_EQ(shown(0), QStringLiteral("Orvane-20261215-101502.zip"));
    EXPECT_EQ(shown(1), QStringLiteral("25 KB"));
    EXPECT_EQ(shown(2), QStringLiteral("백업 파일 (압축)"));
    EXPECT_EQ(shown(3), QStringLiteral("2026-12-15 10:15"));
    QHeaderView* columns = view->header();
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(columns->isSectionHidden(column));
        const int needed = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column), columns->sectionSizeHint(column));
        EXPECT_GE(columns->sectionSize(column), needed) << "shown whole";
    }
    EXPECT_LE(columns->length(), view->viewport()->width()) << "no column cut at the right edge";
    for (const QString& text : { QStringLiteral("찾는 위치:"), QStringLiteral("파일 이름:"), QStringLiteral("파일 형식:") })
        EXPECT_EQ(picker.labelText(text == QStringLiteral("찾는 위치:") ? QFileDialog::LookIn
                      : text == QStringLiteral("파일 이름:")           ? QFileDialog::FileName
                                                                       : QFileDialog::FileType),
            text);
    picker.reject();
}

// A server folder remembered as the data folder itself (set before the folder dialog refused it):
// the archiver makes no backup there, which the next backup would take in with the data.
TEST_F(ArchiverTest, NoBackupGoesIntoTheDataFolder)
{
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"), data());
    const Files before = filesIn(data());
    QString said;
    EXPECT_EQ(run({ QStringLiteral("SERVERUP") }, &said), 1) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("자료 폴더에는 백업 파일을 둘 수 없습니다: ") + data())) << qPrintable(said);
    EXPECT_EQ(filesIn(data()), before);
}

// The archiver waits while a copy of the program holds the data folder and starts once it has let
// go; a mark left by a copy that is gone does not hold it up.
TEST_F(ArchiverTest, WaitsForTheProgramToLetGo)
{
    ASSERT_TRUE(HoldDataFolder(data()));
    QProcess process;
    start(process, {});
    ASSERT_TRUE(process.waitForReadyRead(10000));
    EXPECT_EQ(process.readLine().trimmed(), QByteArray("waiting"));
    EXPECT_FALSE(process.waitForFinished(800)) << "it must not start while the program runs";
    EXPECT_TRUE(zipsIn(backups()).isEmpty());

    ReleaseDataFolder();
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().constData();
    EXPECT_EQ(zipsIn(backups()).size(), 1);

    // A mark whose holder ended without letting go.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_TRUE(HoldDataFolder(data()));
    const QStringList marks = QDir(data()).entryList({ QStringLiteral("Orvane-inuse-*") }, QDir::Files);
    ASSERT_EQ(marks.size(), 1);
    QByteArray content = readAll(QDir(data()).filePath(marks[0]));
    ReleaseDataFolder();
    QList<QByteArray> lines = content.split('\n');
    lines[0] = QByteArray::number(pid);
    writeFile(QDir(data()).filePath(QStringLiteral("Orvane-inuse-elsewhere.lock")), lines.join('\n'));
    EXPECT_FALSE(IsDataFolderInUse(data()));
    EXPECT_TRUE(QDir(data()).entryList({ QStringLiteral("Orvane-inuse-*") }, QDir::Files).isEmpty());
}

// The wait window: Cancel gives up; a free folder needs no window at all.
TEST_F(ArchiverTest, WaitWindowCancels)
{
    int shown = 0;
    ModalScript script([&](QDialog* dialog) {
        ++shown;
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text().contains(QStringLiteral("기다리고")));
        dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    {
        frmArchiverWait wait(data());
        EXPECT_TRUE(wait.waitUntilFree());
        EXPECT_EQ(shown, 0);
    }
    ASSERT_TRUE(HoldDataFolder(data()));
    frmArchiverWait wait(data());
    EXPECT_FALSE(wait.waitUntilFree());
    EXPECT_EQ(shown, 1);
}

// ---- The disk under the work

// A backup is written through to the disk before it takes its name, and its name before the archiver
// says it is done: a power cut after "done" cannot leave an empty or missing backup.
TEST_F(ArchiverTest, ABackupIsOnTheDiskBeforeItIsNamedAndReported)
{
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 0));
    const QString made = QDir(backups()).filePath(archiver::BackupFileName(when, false));
    QStringList synced;
    SetDiskSyncObserverForTests([&](const QString& path, bool folder) {
        synced << (folder ? QStringLiteral("folder ") : QStringLiteral("file ")) + path
                + (QFileInfo::exists(made) ? QStringLiteral(" (named)") : QString());
    });
    const archiver::JobResult result = archiver::Backup(data(), backups(), false, when);
    SetDiskSyncObserverForTests({});
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    EXPECT_EQ(synced, (QStringList { QStringLiteral("file ") + made + QStringLiteral(".part"),
                          QStringLiteral("folder ") + backups() + QStringLiteral(" (named)") }));
}

// The real archiver killed after each step of a backup: the data stays as it was, a backup under its
// own name is always whole, and the next backup clears what the killed one left and makes a whole one.
TEST_F(ArchiverTest, ABackupKilledAtEachStepLeavesNoHalfMadeZip)
{
    const Files before = filesIn(data());
    const QRegularExpression named(QStringLiteral("^Orvane-\\d{8}-\\d{6}\\.zip$"));
    // Every step in a folder of its own, all at once.
    std::vector<OwnFolder> folders;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int n = 1; n <= 6; ++n) {
        folders.push_back(folderOfItsOwn(QDir(app.path()).filePath(QStringLiteral("step%1").arg(n)), before));
        runs.push_back(std::make_unique<QProcess>());
        start(*runs.back(), {}, {}, folders.back().in({ { QStringLiteral("BRUNZEL_KILL_AFTER"), QString::number(n) } }));
    }
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const OwnFolder& folder = folders[size_t(n - 1)];
        QProcess& killed = *runs[size_t(n - 1)];
        ASSERT_TRUE(killed.waitForFinished(30000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardOutput().constData();
        EXPECT_EQ(dataFilesIn(folder.data), before);
        const QStringList made = zipsIn(folder.backups).filter(named);
        if (n < 5) {
            EXPECT_TRUE(made.isEmpty()) << qPrintable(made.join(' '));
        } else {
            ASSERT_EQ(made.size(), 1);
            EXPECT_EQ(zipFiles(QDir(folder.backups).filePath(made[0])), before) << "named only once whole";
            QFile::remove(QDir(folder.backups).filePath(made[0]));
        }
    }
    // The next backup in each folder, again all at once.
    for (int n = 1; n <= 6; ++n) {
        runs[size_t(n - 1)] = std::make_unique<QProcess>();
        start(*runs[size_t(n - 1)], {}, {}, folders[size_t(n - 1)].in());
    }
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const OwnFolder& folder = folders[size_t(n - 1)];
        QProcess& next = *runs[size_t(n - 1)];
        ASSERT_TRUE(next.waitForFinished(30000));
        const QString said = QString::fromUtf8(next.readAllStandardOutput());
        ASSERT_EQ(next.exitCode(), 0) << qPrintable(said);
        const QStringList after = zipsIn(folder.backups);
        ASSERT_EQ(after.size(), 1) << qPrintable(after.join(' '));
        EXPECT_EQ(zipFiles(QDir(folder.backups).filePath(after[0])), before);
        EXPECT_EQ(filesIn(folder.data), before) << "the run's lock goes with it";
    }
}

// The work lock where the disk refuses it: a parent folder that cannot be written takes nothing from
// the backup nor the restore (all they need lies inside the data folder); a disk without a free file
// entry says so. Never "another job is running". The parent is made read-only by a read-only bind
// mount (root writes through file permissions), the full disk is a memory disk with few file entries.
TEST_F(ArchiverTest, ADiskThatRefusesTheWorkIsSaidAsItIs)
{
    QTemporaryDir server;
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"), server.path());
    const QString zip = QDir(server.path()).filePath(QStringLiteral("old.zip"));
    makeZip(zip, { { QStringLiteral("OIL2026.MDB"), readAll(yearFile()) }, { QStringLiteral("메모.txt"), "old memo" } });
    const Files before = filesIn(data());
    const QString busy = FolderBusyMessage(FolderWork::Backup);
    {
        SCOPED_TRACE("a read-only parent folder");
        Mounts mounts;
        if (!mounts.bind(app.path(), true) || !mounts.bind(data(), false)) GTEST_SKIP() << "mounting is not allowed here";
        EXPECT_FALSE(Mounts::seenOutside(app.path())) << "the test's mounts stay in its own namespace";
        ASSERT_NE(::mkdir(QFile::encodeName(QDir(app.path()).filePath(QStringLiteral("x"))).constData(), 0755), 0);
        QString said;
        EXPECT_EQ(run({ QStringLiteral("SERVERUP") }, &said), 0) << qPrintable(said);
        EXPECT_EQ(zipsIn(server.path()).size(), 2);
        EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 0)
            << qPrintable(said);
        EXPECT_FALSE(said.contains(busy)) << qPrintable(said);
        EXPECT_EQ(filesIn(data()), (Files { { QStringLiteral("OIL2026.MDB"), before[QStringLiteral("OIL2026.MDB")] },
                                       { QStringLiteral("메모.txt"), "old memo" } }));
        for (const QString& name : QDir(data()).entryList({ QStringLiteral("복구전-*") }, QDir::Dirs))
            QDir(QDir(data()).filePath(name)).removeRecursively();
        for (auto it = before.cbegin(); it != before.cend(); ++it) writeFile(QDir(data()).filePath(it.key()), it.value());
    }
    {
        SCOPED_TRACE("a disk without a free file entry");
        Mounts mounts;
        if (!mounts.tmpfs(data(), "size=8m,nr_inodes=16")) GTEST_SKIP() << "mounting is not allowed here";
        for (auto it = before.cbegin(); it != before.cend(); ++it) writeFile(QDir(data()).filePath(it.key()), it.value());
        for (int i = 0;; ++i) {
            const int fd = ::open(QFile::encodeName(QDir(data()).filePath(QStringLiteral("빈-%1").arg(i))).constData(),
                O_CREAT | O_WRONLY, 0644);
            if (fd < 0) {
                ASSERT_EQ(errno, ENOSPC);
                break;
            }
            ::close(fd);
        }
        for (const QStringList& args : { QStringList { QStringLiteral("SERVERUP") }, QStringList { QStringLiteral("UNZIP") } }) {
            QString said;
            EXPECT_EQ(run(args, &said, zip), 1) << qPrintable(said);
            EXPECT_TRUE(said.contains(QStringLiteral("작업 잠금 파일을 만들 수 없습니다: ") + DataFolderWorkLockPath(data())
                            + QStringLiteral("\r\n디스크 공간이 부족합니다.")))
                << qPrintable(said);
            EXPECT_FALSE(said.contains(busy)) << qPrintable(said);
        }
    }
}

// One data folder named by two paths (a link to it) is one folder: one run at a time whichever path
// the archiver is given, and a restore cut short through one path is settled by the program through
// the other.
TEST_F(RestoreSwapTest, OneFolderByTwoPathsIsOneFolder)
{
    const QString link = QDir(app.path()).filePath(QStringLiteral("자료"));
    ASSERT_TRUE(QFile::link(data(), link));
    const QString partial = QDir(app.path()).filePath(QStringLiteral("partial.zip"));
    const QString go = QDir(app.path()).filePath(QStringLiteral("go"));
    QProcess first;
    QByteArray firstSaid = startHeldRestore(first, partial, go);
    ASSERT_TRUE(firstSaid.contains("계속하시겠습니까?")) << firstSaid.constData();

    // Through the link: a restore of the whole archive, and a backup.
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), link);
    for (const QStringList& args : { QStringList { QStringLiteral("UNZIP") }, QStringList {} }) {
        QString said;
        EXPECT_EQ(run(args, &said, zip, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(FolderBusyMessage(FolderWork::Backup))) << qPrintable(said);
    }
    writeFile(go, "");
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << (firstSaid + first.readAllStandardOutput()).constData();
    EXPECT_EQ(filesIn(data()),
        (Files { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] },
            { QStringLiteral("추가.txt"), archived[QStringLiteral("추가.txt")] } }));
    ASSERT_EQ(asides().size(), 1);
    EXPECT_EQ(filesIn(QDir(data()).filePath(asides()[0])), old);

    // Killed through the link half-way through its swap; the program starts through the folder's path.
    putBack();
    QProcess killed;
    start(killed, { QStringLiteral("UNZIP") }, zip, { { QStringLiteral("BRUNZEL_KILL_AFTER"), QStringLiteral("4") } });
    ASSERT_TRUE(killed.waitForFinished(30000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFileInfo::exists(RestoreJournalPath(data())));
    ScriptedResponder answers;
    answers.expectContains(QStringLiteral("중단되었던 자료 복구를 마쳤습니다."));
    EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
    expectOneWholeSet(archived, "settled through the other path");
}

// The data folder's files put back in place without the folder itself going: a mount on it stays.
void refill(const QString& folder, const Files& files)
{
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        entry.isDir() && !entry.isSymLink() ? (void)QDir(entry.filePath()).removeRecursively() : (void)QFile::remove(entry.filePath());
    for (auto it = files.cbegin(); it != files.cend(); ++it) writeFile(dir.filePath(it.key()), it.value());
}

// The data folder reached by a second route (a share mounted elsewhere; a bind mount here): a restore
// killed half-way through its swap by the desk on one route is found by the desk on the other, whose
// backup finishes it first and then holds the restored set whole; the program's start on the other
// route finishes it as well.
TEST_F(RestoreSwapTest, ARestoreCutShortIsFoundByEveryRouteToTheFolder)
{
    Mounts mounts;
    const QString route = QDir(app.path()).filePath(QStringLiteral("공유자료"));
    ASSERT_TRUE(QDir().mkpath(route));
    if (!mounts.bind(data(), false, route)) GTEST_SKIP() << "mounting is not allowed here";
    ASSERT_NE(DataFolderPath(route), DataFolderPath(data()));
    {
        SCOPED_TRACE("two desks at once, one on each route");
        QProcess first;
        const QByteArray firstSaid = startHeldRestore(first, QDir(app.path()).filePath(QStringLiteral("partial.zip")),
            QDir(app.path()).filePath(QStringLiteral("go")));
        ASSERT_TRUE(firstSaid.contains("계속하시겠습니까?")) << firstSaid.constData();
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), route);
        for (const QStringList& args : { QStringList { QStringLiteral("UNZIP") }, QStringList {} }) {
            QString said;
            EXPECT_EQ(run(args, &said, zip, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 1) << qPrintable(said);
            EXPECT_TRUE(said.contains(FolderBusyMessage(FolderWork::Restore))) << qPrintable(said);
        }
        writeFile(QDir(app.path()).filePath(QStringLiteral("go")), "");
        ASSERT_TRUE(first.waitForFinished(30000));
        EXPECT_EQ(first.exitCode(), 0);
    }
    for (const bool byBackup : { true, false }) {
        SCOPED_TRACE(byBackup ? "a backup on the other route" : "the program's start on the other route");
        refill(data(), old);
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), data());
        QProcess killed;
        start(killed, { QStringLiteral("UNZIP") }, zip, { { QStringLiteral("BRUNZEL_KILL_AFTER"), QStringLiteral("5") } });
        ASSERT_TRUE(killed.waitForFinished(30000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardOutput().constData();
        ASSERT_NE(filesIn(data()), old) << "cut short half-way";

        settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), route);
        if (byBackup) {
            QString said;
            EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
            EXPECT_TRUE(said.startsWith(QStringLiteral("중단되었던 자료 복구를 마쳤습니다."))) << qPrintable(said);
            const QStringList made = zipsIn(backups());
            ASSERT_EQ(made.size(), 1);
            EXPECT_EQ(zipFiles(QDir(backups()).filePath(made[0])), archived) << "the backup holds the restored set whole";
            QDir(backups()).removeRecursively();
        } else {
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("중단되었던 자료 복구를 마쳤습니다."));
            EXPECT_TRUE(RecoverRestoreBeforeOpening(route, QDir(route).filePath(QStringLiteral("OIL2026.MDB")), QStringLiteral("Orvane")));
        }
        expectOneWholeSet(archived, "finished");
    }
}

// A data folder that is a disk of its own (a share mounted as the data folder; a memory disk here) is
// restored: nothing of the restore lies on the parent's disk. Killed half-way, the next backup
// finishes it.
TEST_F(RestoreSwapTest, ADataFolderThatIsItsOwnDiskIsRestored)
{
    Mounts mounts;
    if (!mounts.tmpfs(data(), "size=32m")) GTEST_SKIP() << "mounting is not allowed here";
    refill(data(), old);
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip), 0) << qPrintable(said);
    expectOneWholeSet(archived, "restored");

    refill(data(), old);
    QProcess killed;
    start(killed, { QStringLiteral("UNZIP") }, zip, { { QStringLiteral("BRUNZEL_KILL_AFTER"), QStringLiteral("5") } });
    ASSERT_TRUE(killed.waitForFinished(30000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardOutput().constData();
    EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
    expectOneWholeSet(archived, "finished by the backup");
}

// A data folder that cannot be written (a read-only share) is backed up: no work can change it while
// the zip is made. A restore cut short in it cannot be finished there, and the backup is refused
// rather than take half a set.
TEST_F(RestoreSwapTest, AReadOnlyDataFolderIsBackedUp)
{
    {
        Mounts mounts;
        if (!mounts.bind(data(), true)) GTEST_SKIP() << "mounting is not allowed here";
        QString said;
        EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
        const QStringList made = zipsIn(backups());
        ASSERT_EQ(made.size(), 1) << qPrintable(said);
        EXPECT_EQ(zipFiles(QDir(backups()).filePath(made[0])), old);
        EXPECT_EQ(filesIn(data()), old);
        QDir(backups()).removeRecursively();
    }
    QProcess killed;
    start(killed, { QStringLiteral("UNZIP") }, zip, { { QStringLiteral("BRUNZEL_KILL_AFTER"), QStringLiteral("5") } });
    ASSERT_TRUE(killed.waitForFinished(30000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    {
        Mounts mounts;
        if (!mounts.bind(data(), true)) GTEST_SKIP() << "mounting is not allowed here";
        QString said;
        EXPECT_EQ(run({}, &said), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("중단된 자료 복구를 마치지도 되돌리지도 못했습니다."))) << qPrintable(said);
        EXPECT_TRUE(zipsIn(backups()).isEmpty());
    }
    QString said;
    EXPECT_EQ(run({}, &said), 0) << qPrintable(said);
    expectOneWholeSet(archived, "finished once the folder can be written");
}

// A desk whose route to the data folder is read-only (a share mounted so) takes no work lock, so a
// desk on a writable route may restore, or an outside program write a file in place, while it backs
// up. Whichever step of the backup that comes between, and however far a restore's swap gets, the
// backup holds one whole set or is not made and says so in Korean: never two sets mixed under "made".
// The route that locks is checked the same way (here the change comes from within its own process,
// which shares its lock).
TEST_F(RestoreSwapTest, ABackupThatCannotLockHoldsOneSetOrNone)
{
    Mounts mounts;
    const QString route = QDir(app.path()).filePath(QStringLiteral("읽기전용"));
    ASSERT_TRUE(QDir().mkpath(route));
    if (!mounts.bind(data(), true, route)) GTEST_SKIP() << "mounting is not allowed here";
    ScriptedResponder answers; // the archive holds every file of the folder: the restore asks nothing
    const auto unhook = qScopeGuard([] {
        archiver::SetBackupStepForTests({});
        SetRestoreSwapStopForTests({});
    });
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 0));
    // An archive whose files are each of the size of the folder's own (a backup of a day earlier
    // often is): a size compared alone does not tell them apart.
    Files alike = archived;
    alike[QStringLiteral("메모.txt")] = "MEMO\r\n";
    for (auto it = old.cbegin(); it != old.cend(); ++it) ASSERT_EQ(alike[it.key()].size(), it.value().size()) << qPrintable(it.key());
    const QString alikeZip = QDir(app.path()).filePath(QStringLiteral("alike.zip"));
    QList<Entry> entries;
    for (auto it = alike.cbegin(); it != alike.cend(); ++it) entries << Entry { it.key(), it.value() };
    makeZip(alikeZip, entries);
    enum Change { Restore, RestoreStopped, WriteInPlace, RestoreAlike };
    struct Case
    {
        QString route;
        Change change;
        QList<int> swapSteps;   // where a stopped restore stops
        QList<int> backupSteps; // after which the change comes
    };
    QList<int> everySwapStep;
    for (int n = 1; n <= 12; ++n) everySwapStep << n;
    const QList<int> everyBackupStep { 1, 2, 3, 4, 5, 6 };
    // Every step of the swap while the backup reads its files (once it holds the databases).
    const QList<Case> cases {
        { route, Restore, { 0 }, { 1, 2, 3 } },
        { route, RestoreAlike, { 0 }, everyBackupStep },
        { route, RestoreStopped, everySwapStep, { 1 } },
        { route, RestoreStopped, { 6 }, { 2, 3, 4, 5, 6 } },
        { route, WriteInPlace, { 0 }, { 1, 2, 3 } },
        { data(), RestoreAlike, { 0 }, { 1, 2, 3 } },
        { data(), RestoreStopped, { 6 }, { 1, 2 } },
        { data(), WriteInPlace, { 0 }, { 1, 2 } },
    };
    for (const Case& c : cases)
        for (const int swapStep : c.swapSteps)
            for (const int backupStep : c.backupSteps) {
                SCOPED_TRACE(QStringLiteral("%1, change %2 (swap step %3) after backup step %4")
                                 .arg(c.route)
                                 .arg(int(c.change))
                                 .arg(swapStep)
                                 .arg(backupStep)
                                 .toStdString());
                refill(data(), old);
                QDir(backups()).removeRecursively();
                bool changed = false;
                archiver::SetBackupStepForTests([&](int step) {
                    if (step != backupStep) return;
                    changed = true;
                    if (c.change == WriteInPlace) {
                        QFile memo(QDir(data()).filePath(QStringLiteral("메모.txt")));
                        ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
                        memo.write("written meanwhile\r\n");
                        return;
                    }
                    SetRestoreSwapStopForTests([&](int n) { return c.change == RestoreStopped && n == swapStep; });
                    const archiver::JobResult restored = archiver::Restore(data(), c.change == RestoreAlike ? alikeZip : zip, when);
                    SetRestoreSwapStopForTests({});
                    EXPECT_EQ(restored.ok, c.change != RestoreStopped) << qPrintable(restored.message);
                });
                const archiver::JobResult result = archiver::Backup(c.route, backups(), false, when);
                archiver::SetBackupStepForTests({});
                EXPECT_TRUE(changed);
                const QStringList made = zipsIn(backups());
                if (result.ok) {
                    ASSERT_EQ(made.size(), 1) << qPrintable(result.message);
                    const Files zipped = zipFiles(QDir(backups()).filePath(made[0]));
                    EXPECT_TRUE(zipped == old || zipped == archived || zipped == alike)
                        << "a mixed set reported as made: " << qPrintable(result.message) << "\n"
                        << qPrintable(QStringList(zipped.keys()).join(QLatin1Char(' ')));
                } else {
                    EXPECT_TRUE(made.isEmpty()) << qPrintable(made.join(QLatin1Char(' ')));
                    EXPECT_TRUE(result.message.contains(QStringLiteral("다시 백업해 주십시오."))) << qPrintable(result.message);
                    EXPECT_FALSE(withoutNames(result.message, old.keys() + archived.keys()).contains(kEnglish)) << qPrintable(withoutNames(result.message, old.keys() + archived.keys()));
                }
            }
}

// A restore under way, its journal in the folder, keeps a backup by a route that cannot lock from
// starting: it is not waited out, and nothing is made.
TEST_F(RestoreSwapTest, ABackupThatCannotLockMeetsARestoreUnderWay)
{
    Mounts mounts;
    const QString route = QDir(app.path()).filePath(QStringLiteral("읽기전용"));
    ASSERT_TRUE(QDir().mkpath(route));
    if (!mounts.bind(data(), true, route)) GTEST_SKIP() << "mounting is not allowed here";
    ScriptedResponder answers;
    const auto unhook = qScopeGuard([] { SetRestoreSwapStopForTests({}); });
    for (int swapStep = 1; swapStep <= 11; ++swapStep) {
        SCOPED_TRACE(swapStep);
        refill(data(), old);
        QDir(backups()).removeRecursively();
        archiver::JobResult backedUp;
        SetRestoreSwapStopForTests([&](int n) {
            if (n == swapStep) backedUp = archiver::Backup(route, backups(), false);
            return false;
        });
        EXPECT_TRUE(archiver::Restore(data(), zip).ok);
        SetRestoreSwapStopForTests({});
        EXPECT_FALSE(backedUp.ok) << qPrintable(backedUp.message);
        EXPECT_TRUE(backedUp.message.contains(QStringLiteral("복구"))) << qPrintable(backedUp.message);
        EXPECT_TRUE(zipsIn(backups()).isEmpty());
    }
}

// While a carry-over holds the data folder, the archiver (the backup the exit dialog starts among its
// runs) names the carry-over in its refusal.
TEST_F(ArchiverTest, ACarryOverHoldingTheFolderIsNamed)
{
    const Files before = filesIn(data());
    const DataFolderWorkLock carryOver(data(), FolderWork::CarryOver);
    ASSERT_TRUE(carryOver.held());
    for (const QStringList& args : { QStringList {}, QStringList { QStringLiteral("AS") }, QStringList { QStringLiteral("UNZIP") } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString said;
        EXPECT_EQ(run(args, &said, QDir(app.path()).filePath(QStringLiteral("none.zip"))), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("다른 곳에서 이월작업을 하고 있습니다. 이월작업이 끝난 뒤 다시 실행해 주십시오.")))
            << qPrintable(said);
    }
    const DataFolderWorkLock again(QDir(app.path()).filePath(QStringLiteral("RDB/../RDB")), FolderWork::Backup);
    EXPECT_TRUE(again.held()) << "one process shares its one lock";
    EXPECT_EQ(dataFilesIn(data()), before);
    EXPECT_TRUE(zipsIn(backups()).isEmpty());
}

// The shop's files (backups, restored files, year files made by a build, the tax-invoice register,
// the lock files and the restore's journal) are for the owner and the data folder's group, whatever
// the umask.
TEST_F(RestoreSwapTest, TheShopsFilesAreForTheShopOnly)
{
    const mode_t mask = ::umask(022);
    const gid_t shop = 4711;
    ASSERT_EQ(::chown(QFile::encodeName(data()).constData(), uid_t(-1), shop), 0);
    QStringList checked;
    const auto expectShops = [&](const QString& path) {
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
        EXPECT_EQ(st.st_mode & 07, 0u) << qPrintable(path) << " is for the shop only";
        EXPECT_EQ(st.st_gid, shop) << qPrintable(path) << " belongs to the data folder's group";
        checked << QFileInfo(path).fileName();
    };

    QString said;
    ASSERT_EQ(run({}, &said), 0) << qPrintable(said);
    ASSERT_EQ(zipsIn(backups()).size(), 1);
    expectShops(QDir(backups()).filePath(zipsIn(backups())[0]));

    SetRestoreSwapStopForTests([&](int step) {
        if (step == 1) {
            expectShops(RestoreJournalPath(data()));
            expectShops(DataFolderWorkLockPath(data()));
        }
        return false;
    });
    ScriptedResponder none;
    const archiver::JobResult restored = archiver::Restore(data(), zip);
    SetRestoreSwapStopForTests({});
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message);
    for (const QString& name : QDir(data()).entryList(QDir::Files)) expectShops(QDir(data()).filePath(name));
    expectShops(restored.file);

    ASSERT_TRUE(HoldDataFolder(data()));
    for (const QString& name : QDir(data()).entryList({ QStringLiteral("Orvane-inuse-*") }, QDir::Files))
        expectShops(QDir(data()).filePath(name));
    ReleaseDataFolder();

    const QString built = QDir(data()).filePath(QStringLiteral("OIL2030.MDB"));
    ASSERT_TRUE(BuildFileByRename(yearFile(), built, {}).ok);
    expectShops(built);
    const QString folder = DBFolder;
    DBFolder = data();
    ASSERT_TRUE(CreateTaxDB());
    DBFolder = folder;
    expectShops(QDir(data()).filePath(QStringLiteral("dbTax.mdb")));
    // A year file an earlier version left readable by every account: the program's start keeps it for
    // the shop.
    const QString earlier = QDir(data()).filePath(QStringLiteral("OIL2025.MDB"));
    writeFile(earlier, "an earlier year");
    ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
    EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
    expectShops(earlier);
    ::umask(mask);
    EXPECT_GE(checked.size(), 11) << qPrintable(checked.join(' '));
}

// A restore unpacks no more than its archive declares and only what fits: an archive that declares
// more than the folder's disk has free is refused before anything is written, and an entry that grows
// past its declared size is stopped as it grows. The folder keeps every byte.
TEST_F(RestoreSwapTest, ARestoreUnpacksNoMoreThanItsArchiveDeclares)
{
    Mounts mounts;
    if (!mounts.tmpfs(data(), "size=16m")) GTEST_SKIP() << "mounting is not allowed here";
    refill(data(), old);
    const QByteArray zeros(48 << 20, '\0');
    const QString tooBig = QDir(app.path()).filePath(QStringLiteral("too-big.zip"));
    makeZip(tooBig, { { QStringLiteral("OIL2026.MDB"), archived[QStringLiteral("OIL2026.MDB")] }, { QStringLiteral("사진.bin"), zeros } });
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, tooBig, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("복구하지 않았습니다. 현재 자료는 그대로입니다.\r\n자료 폴더의 디스크에 복구할 자료를 풀 자리가 없습니다.")))
        << qPrintable(said);
    EXPECT_EQ(filesIn(data()), old);
    EXPECT_TRUE(staged().isEmpty());

    // The same archive with the big entry's size written as 1,000 bytes in both of its headers.
    QFile file(tooBig);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto patch = [&bytes](const QByteArray& signature, int sizeAt) {
        int patched = 0;
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            quint32 size = 0;
            std::memcpy(&size, bytes.constData() + at + sizeAt, 4);
            if (size != quint32(48 << 20)) continue;
            const quint32 small = 1000;
            std::memcpy(bytes.data() + at + sizeAt, &small, 4);
            ++patched;
        }
        return patched;
    };
    ASSERT_EQ(patch(QByteArray("PK\x03\x04", 4), 22), 1);
    ASSERT_EQ(patch(QByteArray("PK\x01\x02", 4), 24), 1);
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, tooBig, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("사진.bin\r\n압축을 풀면 적힌 크기보다 커집니다."))) << qPrintable(said);
    EXPECT_EQ(filesIn(data()), old);
    EXPECT_TRUE(staged().isEmpty());
}

// A data folder on an exFAT stick (no no-replace rename, no hard links): the real archiver backs it
// up and restores it, and a restore killed after each step of its swap is settled by the next run or
// the program's start.
TEST_F(RestoreSwapTest, ADataFolderOnExfatIsBackedUpAndRestored)
{
    Mounts mounts;
    const QString stick = QDir(app.path()).filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(stick));
    QString why;
    if (!mounts.exfat(stick, 32, &why)) GTEST_SKIP() << qPrintable(why);
    otherData = QDir(stick).filePath(QStringLiteral("RDB"));
    const QString stickBackups = QDir(stick).filePath(QStringLiteral("Backup"));
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), data());
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("백업"), QStringLiteral("경로"), stickBackups);
    putBack();
    // The restores killed after each step of their swap, each in a folder of its own on the stick,
    // work while the folder's own backup and restores run.
    KillRuns killing = startKillingEachSwapStep(QDir(stick).filePath(QStringLiteral("steps")));

    QString said;
    ASSERT_EQ(run({}, &said), 0) << qPrintable(said);
    const QStringList made = zipsIn(stickBackups);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(zipFiles(QDir(stickBackups).filePath(made[0])), old);
    ASSERT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip), 0) << qPrintable(said);
    expectOneWholeSet(archived, "restored");
    // A second restore keeps the current files under the next second's name.
    for (const qint64 second = QDateTime::currentSecsSinceEpoch(); QDateTime::currentSecsSinceEpoch() == second;) QThread::msleep(20);
    ASSERT_EQ(run({ QStringLiteral("UNZIP") }, &said, QDir(stickBackups).filePath(made[0]),
                  { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 0)
        << qPrintable(said);
    EXPECT_EQ(filesIn(data()), old);

    const std::vector<KillPoint> points = settleKilledRuns(killing);
    EXPECT_EQ(points.size(), 12u);
}

// A backup whose compressor cannot get its memory (the address space used up) says that memory ran
// out, not that the data is damaged; it leaves no zip and the data as it was.
TEST_F(ArchiverTest, ABackupOutOfMemorySaysSo)
{
    const Files before = filesIn(data());
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    asan += QLatin1String(asan.isEmpty() ? "" : ":") + QLatin1String("verify_asan_link_order=0");
    QString said;
    EXPECT_EQ(run({}, &said, {}, { { QStringLiteral("LD_PRELOAD"), QString::fromUtf8(ORVANE_NOMEMORY_ZLIB) },
                                     { QStringLiteral("ASAN_OPTIONS"), asan } }),
        1)
        << qPrintable(said);
    EXPECT_TRUE(said.startsWith(QStringLiteral("백업 파일을 만들지 못했습니다.\r\n"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("메모리가 부족합니다."))) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("깨져"))) << qPrintable(said);
    EXPECT_TRUE(zipsIn(backups()).isEmpty());
    EXPECT_EQ(dataFilesIn(data()), before);
}

// A database of the data folder the engine cannot read stops the backup, said in Korean: one whose
// header is another's, one whose first page is damaged.
TEST_F(ArchiverTest, ABackupOfADamagedDatabaseSaysSoInKorean)
{
    const QByteArray year = readAll(yearFile());
    const QByteArray header = QByteArray("SQLite format 3\0", 16);
    for (const QByteArray& damaged : { header + QByteArray(84, 'x') + year.mid(100), header + year.mid(16, 84) + QByteArray(4096 - 100, 'x') + year.mid(4096) }) {
        writeFile(QDir(data()).filePath(QStringLiteral("OIL2025.MDB")), damaged);
        QString said;
        EXPECT_EQ(run({}, &said), 1) << qPrintable(said);
        EXPECT_TRUE(said.startsWith(QStringLiteral("백업 파일을 만들지 못했습니다.\r\nOIL2025.MDB: 자료 파일"))) << qPrintable(said);
        EXPECT_FALSE(withoutNames(said, { QStringLiteral("OIL2025.MDB") }).contains(kEnglish)) << qPrintable(said);
        EXPECT_TRUE(zipsIn(backups()).isEmpty());
    }
}

// ---- The archiver's windows

// Every window of the archiver (the result and question boxes, the backup picker, the wait window)
// carries the program's icon, not the system's generic one.
TEST_F(ArchiverTest, TheArchiversWindowsCarryTheProgramsIcon)
{
    const QImage program = ProgramIcon().pixmap(16, 16).toImage();
    QApplication::setWindowIcon(QIcon());
    ASSERT_NE(QMessageBox().windowIcon().pixmap(16, 16).toImage(), program);
    const ui::Responder scripted = ui::setResponder({}); // the real boxes
    QStringList seen;
    {
        const archiver::ArchiverWindows windows;
        ModalScript script([&](QDialog* dialog) {
            seen << dialog->windowTitle();
            EXPECT_EQ(dialog->windowIcon().pixmap(16, 16).toImage(), program) << qPrintable(dialog->windowTitle());
            dialog->reject();
        });
        ui::showMessage(QStringLiteral("백업 파일을 만들었습니다."), QStringLiteral("데이터 백업"), ui::Buttons::Ok, ui::Icon::Information);
        ui::showListMessage(QStringLiteral("다음 파일은 백업 파일에 없습니다."), { QStringLiteral("메모.txt") },
            QStringLiteral("계속하시겠습니까?"), QStringLiteral("데이터 내려받기"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
        EXPECT_TRUE(archiver::PickBackupFile(backups()).isEmpty());
        ASSERT_TRUE(HoldDataFolder(data()));
        frmArchiverWait wait(data());
        EXPECT_FALSE(wait.waitUntilFree());
        ReleaseDataFolder();
    }
    ui::setResponder(scripted);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("데이터 백업"), QStringLiteral("데이터 내려받기"),
                        QStringLiteral("복구할 백업 파일"), QStringLiteral("Brunzel") }));
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "the program's own icon is put back";
}

// One property of a window as xprop prints it ("" when there is none).
QString windowProperty(const QString& window, const QString& name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-id"), window, name });
    if (!xprop.waitForFinished(5000)) return {};
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    return out.contains(QLatin1Char('=')) ? out.section(QLatin1Char('='), 1).trimmed() : QString();
}
QString rootProperty(const QString& name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), name });
    if (!xprop.waitForFinished(5000)) return {};
    return QString::fromUtf8(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1).trimmed();
}

// Under a window manager (Xvfb and openbox), the exit backup as it runs: the archiver starts while
// the program still holds the folder and shows its wait window; the operator goes on in another
// window; the program lets go, and the result box opens in front of that window, active, with the
// program's icon in its frame.
TEST_F(ArchiverTest, TheResultBoxComesToTheFrontUnderAWindowManager)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("ORVANE_TEST_WM"))
        GTEST_SKIP() << "needs a display with a window manager (tests/scripts/under-window-manager.sh)";
    ASSERT_TRUE(HoldDataFolder(data()));
    QWidget other;
    other.setWindowTitle(QStringLiteral("다른 창"));
    other.resize(900, 700);

    QProcess archiver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), app.settingsFolder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("BRUNZEL_UNATTENDED"));
    archiver.setProcessEnvironment(env);
    archiver.start(QStringLiteral(ORVANE_BRUNZEL), {});
    ASSERT_TRUE(archiver.waitForStarted());
    const QString pid = QString::number(archiver.processId());
    QElapsedTimer waited;
    waited.start();
    // The wait window, then the operator's own window over it.
    while (windowProperty(rootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")).section(QLatin1Char(','), 0, 0).trimmed(),
               QStringLiteral("_NET_WM_PID")) != pid && waited.elapsed() < 20000)
        QTest::qWait(50);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ReleaseDataFolder();

    QString box;
    waited.restart();
    while (box.isEmpty() && waited.elapsed() < 20000 && archiver.state() == QProcess::Running) {
        QTest::qWait(50);
        const QStringList stacking = rootProperty(QStringLiteral("_NET_CLIENT_LIST_STACKING")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString active = rootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")).section(QLatin1Char(','), 0, 0).trimmed();
        if (stacking.isEmpty() || active.isEmpty()) continue;
        const QString top = stacking.last().trimmed();
        if (windowProperty(top, QStringLiteral("_NET_WM_PID")) == pid && QString::number(top.toULong(nullptr, 16)) == QString::number(active.toULong(nullptr, 16)))
            box = top;
    }
    ASSERT_FALSE(box.isEmpty()) << "the archiver's box is not in front and active";
    EXPECT_EQ(windowProperty(box, QStringLiteral("_NET_WM_NAME")), QStringLiteral("\"데이터 백업\""));
    // The frame's icon as the window manager reads it: width, height, then ARGB pixels, size after size.
    const QImage program = ProgramIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-id"), box, QStringLiteral("-notype"), QStringLiteral("-f"),
                                             QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON") });
    ASSERT_TRUE(xprop.waitForFinished(5000));
    QList<quint32> icon;
    for (const QString& n : QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('='), 1).split(QLatin1Char(',')))
        icon << n.trimmed().toUInt();
    bool found = false;
    for (qsizetype at = 0; at + 2 <= icon.size() && !found; at += 2 + qsizetype(icon[at]) * icon[at + 1]) {
        if (icon[at] != 16 || icon[at + 1] != 16 || at + 2 + 256 > icon.size()) continue;
        found = true;
        for (int i = 0; i < 256; ++i)
            if (icon[at + 2 + i] != program.pixel(i % 16, i / 16)) found = false;
    }
    EXPECT_TRUE(found) << "the program's icon in the frame (" << icon.size() << " values)";
    EXPECT_EQ(zipsIn(backups()).size(), 1) << "the box says the backup is made";
    archiver.kill();
    archiver.waitForFinished(5000);
}

} // namespace

} // namespace archiver_test

#include "links/modBackUp.h"

#include <atomic>
#include <thread>

namespace archiver_test {
namespace {

// Whatever lies in the data folder: a pipe there is passed over by the start, the backup and the
// restore (opening it to read would wait for a writer for ever); what an earlier version left open to
// every account, a restore's kept folder with its year files and earlier backups, is the shop's from
// the start on.
TEST_F(RestoreSwapTest, APipeIsPassedOverAndWhatAnEarlierVersionLeftOpenIsKeptForTheShop)
{
    const QString pipe = QDir(data()).filePath(QStringLiteral("OIL-pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    // Should anything wait on the pipe, a writer comes after a while so the test ends and says so.
    std::atomic<bool> finished { false };
    std::atomic<bool> rescued { false };
    std::thread rescue([&] {
        for (int waited = 0; waited < 8000 && !finished; waited += 50)
            QThread::msleep(50);
        while (!finished) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                rescued = true;
                ::close(fd);
            }
            QThread::msleep(50);
        }
    });
    const QString kept = QDir(data()).filePath(RestoreAsideName(QStringLiteral("20250301-090000")));
    ASSERT_TRUE(QDir().mkdir(kept));
    ::chmod(QFile::encodeName(kept).constData(), 0755);
    writeFile(QDir(kept).filePath(QStringLiteral("OIL2025.MDB")), "an earlier year");
    ::chmod(QFile::encodeName(QDir(kept).filePath(QStringLiteral("OIL2025.MDB"))).constData(), 0644);
    ASSERT_TRUE(QDir().mkpath(backups()));
    const QString earlierZip = QDir(backups()).filePath(QStringLiteral("Orvane-20250301-0900.zip"));
    writeFile(earlierZip, "PK");
    ::chmod(QFile::encodeName(earlierZip).constData(), 0644);

    const QString folder = DBFolder;
    const QString appPath = AppPath;
    DBFolder = data();
    AppPath = app.path();
    EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
    KeepBackUpsForShop();
    DBFolder = folder;
    AppPath = appPath;
    for (const QString& path : { kept, QDir(kept).filePath(QStringLiteral("OIL2025.MDB")), earlierZip }) {
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
        EXPECT_EQ(st.st_mode & 07, 0u) << qPrintable(path) << " is for the shop only";
    }

    const QByteArray year = fileBytes(yearFile());
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 0));
    const archiver::JobResult backup = archiver::Backup(data(), backups(), false, when);
    ASSERT_TRUE(backup.ok) << qPrintable(backup.message);
    EXPECT_FALSE(zipFiles(backup.file).contains(QStringLiteral("OIL-pipe")));
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, backup.file, { { QStringLiteral("BRUNZEL_ANSWER"), QStringLiteral("YES") } }), 0)
        << qPrintable(said);
    finished = true;
    rescue.join();
    EXPECT_FALSE(rescued) << "something waited on the pipe";
    EXPECT_EQ(fileBytes(yearFile()), year);
}

// The start closes to other accounts only what the program's earlier versions left: its year file,
// not a dealer's own folder with his photos, nor a file hard-linked in from elsewhere. A backup takes
// the folder's own files and never what a link in it leads to outside.
TEST_F(RestoreSwapTest, TheStartClosesOnlyTheProgramsOwnFilesAndABackupFollowsNoLinkOut)
{
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
        return st.st_mode & 07777;
    };
    const auto setMode = [](const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); };
    setMode(yearFile(), 0644);
    const QString photos = QDir(data()).filePath(QStringLiteral("사진"));
    ASSERT_TRUE(QDir().mkpath(photos));
    setMode(photos, 0755);
    const QString photo = QDir(photos).filePath(QStringLiteral("가게.jpg"));
    writeFile(photo, "a photo");
    setMode(photo, 0644);
    const QString elsewhere = QDir(app.path()).filePath(QStringLiteral("장부.txt"));
    writeFile(elsewhere, "the dealer's own, kept elsewhere");
    setMode(elsewhere, 0644);
    ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(QDir(data()).filePath(QStringLiteral("OIL2019.MDB"))).constData()), 0);
    const QString secret = QDir(app.path()).filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "not the shop's");
    // Beside the folder's own memo (a plain file the fixture puts there).
    ASSERT_TRUE(QFile::link(secret, QDir(data()).filePath(QStringLiteral("바깥.txt"))));

    const QString folder = DBFolder;
    const QString appPath = AppPath;
    DBFolder = data();
    AppPath = app.path();
    EXPECT_TRUE(RecoverRestoreBeforeOpening(data(), yearFile(), QStringLiteral("Orvane")));
    DBFolder = folder;
    AppPath = appPath;
    EXPECT_EQ(modeOf(yearFile()) & 07, 0u) << "the program's own file is the shop's";
    EXPECT_EQ(modeOf(photos), 0755u);
    EXPECT_EQ(modeOf(photo), 0644u);
    EXPECT_EQ(modeOf(elsewhere), 0644u);

    const archiver::JobResult backup = archiver::Backup(data(), backups(), false, QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    ASSERT_TRUE(backup.ok) << qPrintable(backup.message);
    const Files zipped = zipFiles(backup.file);
    EXPECT_TRUE(zipped.contains(QStringLiteral("OIL2026.MDB")));
    EXPECT_TRUE(zipped.contains(QStringLiteral("메모.txt")));
    EXPECT_FALSE(zipped.contains(QStringLiteral("바깥.txt"))) << "a link out of the folder was followed";
}

} // namespace
} // namespace archiver_test
