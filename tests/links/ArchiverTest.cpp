// The archiver Brunzel.EXE on a temporary data folder: run as its own process for the backup, the
// restore and the wait for the program to let go; its restore refusals as a table of bad zips, each
// of which must leave every current byte where it was.
#include "links/archiver/ArchiverJob.h"
#include "links/archiver/frmArchiverWait.h"

#include "core/DataFolderLock.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "support/TestHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

namespace {

using Files = QMap<QString, QByteArray>;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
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

    QString data() const { return app.dbFolder(); }
    QString backups() const { return QDir(app.path()).filePath(QStringLiteral("Backup")); }
    QString yearFile() const { return QDir(data()).filePath(QStringLiteral("OIL2026.MDB")); }

    // The archiver as the program starts it, unattended: its messages come on its output.
    void start(QProcess& process, const QStringList& args, const QString& pick = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), app.settingsFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BRUNZEL_UNATTENDED"), QStringLiteral("1"));
        if (!pick.isEmpty()) env.insert(QStringLiteral("BRUNZEL_PICK"), pick);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVANE_BRUNZEL), args);
        ASSERT_TRUE(process.waitForStarted());
    }
    // Runs it to its end: the exit code, and what it said.
    int run(const QStringList& args, QString* said, const QString& pick = {}) const
    {
        QProcess process;
        start(process, args, pick);
        EXPECT_TRUE(process.waitForFinished(30000));
        *said = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }
    QStringList zipsIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }
    // Whatever the restore made beside or inside the data folder.
    QStringList leftovers() const
    {
        QStringList found = QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : QDir(app.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.startsWith(QLatin1String("RDB."))) found << name;
        return found;
    }

    TempAppFolder app;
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
        if (IsDataFolderLockName(name)) backedUp.remove(name);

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

    ASSERT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip), 0) << qPrintable(said);
    EXPECT_EQ(filesIn(data()), backedUp);
    const QStringList kept = QDir(data()).entryList({ QStringLiteral("복구전-*") }, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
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
    const Case cases[] = {
        { "a parent folder", zipOf({ { "../OIL2026.MDB", goodDb } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "a sub-folder", zipOf({ { "RDB/OIL2026.MDB", goodDb } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "a backslash", zipOf({ { "..\\evil.txt", "x" } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "an absolute path", zipOf({ { "/tmp/evil.txt", "x" } }), QStringLiteral("파일 이름이 아닌 항목") },
        { "the same name twice", zipOf({ { "a.txt", "1" }, { "A.TXT", "2" } }), QStringLiteral("같은 이름의 항목") },
        { "empty", zipOf({}), QStringLiteral("열 수 없습니다") },
        { "a damaged database", zipOf({ { "OIL2026.MDB", damagedDb } }), QStringLiteral("자료가 손상되었습니다") },
        { "an .mdb that is no database", zipOf({ { "dbTax.mdb", "plain text" } }), QStringLiteral("자료가 손상되었습니다") },
        { "not a zip", [](const QString& path) { writeFile(path, "PK but not really"); }, QStringLiteral("열 수 없습니다") },
        { "a checksum that fails",
            [&](const QString& path) {
                makeZip(path, { { "memo.txt", QByteArray(2000, 'm') } }, true);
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
        EXPECT_EQ(filesIn(data()), before);
        EXPECT_EQ(leftovers(), QStringList());
    }

    // The program itself, on a damaged zip: it says so and ends with a failure.
    QString said;
    EXPECT_EQ(run({ QStringLiteral("UNZIP") }, &said, zip), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("백업 파일이 손상되었습니다"))) << qPrintable(said);
    EXPECT_EQ(filesIn(data()), before);
}

// A restore whose renaming in fails half-way puts the current files back where they were.
TEST_F(ArchiverTest, RestoreThatCannotRenameInPutsTheCurrentFilesBack)
{
    const QString zip = QDir(app.path()).filePath(QStringLiteral("one.zip"));
    makeZip(zip, { { "a.txt", "restored a" }, { "b.txt", "restored b" } });
    // A folder of that name where the second restored file is to go: its rename in must fail.
    writeFile(QDir(data()).filePath(QStringLiteral("a.txt")), "current a");
    const Files before = filesIn(data());
    ASSERT_TRUE(QDir(data()).mkdir(QStringLiteral("b.txt")));

    const archiver::JobResult result = archiver::Restore(data(), zip);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(filesIn(data()), before);
    EXPECT_EQ(QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { QStringLiteral("b.txt") });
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

} // namespace
