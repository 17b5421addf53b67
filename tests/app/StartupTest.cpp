// Start-up up to the log-in on real files in a temporary application folder: the year file made from
// the template, files that cannot be opened, the shop options, the tax-invoice register, the layout
// upgrades of older files, the short-date format, and the one-time postal-code rebuild.
#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/FileBuild.h"
#include "core/Global.h"
#include "core/PostCodeRebuild.h"
#include "core/RestoreSwap.h"
#include "core/SchemaUpgrade.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "customers/FrmClient.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/shell/DateFormat.h"
#include "platform/ui/Forms.h"
#include "support/DbPeer.h"
#include "support/FaultVfs.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace startup_test {

namespace {

// Another copy of the program holding a data file: a child process that takes a lock on the file
// with the given statement and keeps it until let go (or until this process ends).
class LockHolder
{
public:
    // Forks a child that opens the file with SQLite read-write and runs the given statement, which
    // takes the lock. The child reports one byte over the ready pipe: '1' when both the open and
    // the statement succeeded, otherwise '0'. It then blocks on the go pipe until this object lets
    // it go. When either pipe or the fork fails, m_pid stays at or below zero, so locked() is
    // false and release() does nothing.
    LockHolder(const QString& path, const char* begin)
    {
        // The file name is encoded before the fork, so the child works on bytes that are already
        // made.
        const QByteArray file = QFile::encodeName(path);
        int ready[2];
        int go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        m_pid = fork();
        // Only the child sees a zero pid: it holds the lock and never returns from this block.
        if (m_pid == 0) {
            // The child closes the pipe ends it does not use. Its own copy of go[1] must go, or
            // its read below would never see end-of-file when the parent closes the write end.
            close(ready[0]);
            close(go[1]);
            sqlite3* db = nullptr;
            // One byte stands for both steps. A failure to open or to begin gives '0', and the
            // parent then reports the lock as not taken.
            const char ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK
                ? '1'
                : '0';
            [[maybe_unused]] auto written = write(ready[1], &ok, 1);
            char c;
            // Returns when the parent closes m_go, because read gives 0 at end-of-file. Until then
            // the transaction, and so the lock, stays open.
            [[maybe_unused]] auto got = read(go[0], &c, 1);
            // Ending the transaction lets go of the lock before the connection closes.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit ends the child without running atexit handlers or flushing the stdio buffers
            // it shares with the parent.
            _exit(0);
        }
        // The parent closes its copy of the ready write end. If the child dies before writing, the
        // read below then returns 0 instead of blocking for ever.
        close(ready[1]);
        close(go[0]);
        // Closing this descriptor is the only signal that tells the child to let go.
        m_go = go[1];
        char ok = '0';
        // Locked only when the fork succeeded, one byte arrived and that byte is '1'. A child that
        // died early gives a read of 0 and leaves m_locked false.
        m_locked = m_pid > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    // Letting go in the destructor means the child never holds the file past the scope of the
    // object that made it.
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return m_locked; }
    // Closes the go pipe so that the child's read returns, then reaps the child with waitpid.
    // After that the file is free again.
    void release()
    {
        if (m_pid <= 0) return;
        close(m_go);
        waitpid(m_pid, nullptr, 0);
        // Resetting the pid makes a second call, for example from the destructor after an explicit
        // release, do nothing.
        m_pid = -1;
    }

private:
    // Pid of the child holding the lock. It is -1 before the fork and after release, and also when
    // fork failed.
    pid_t m_pid = -1;
    // Write end of the go pipe, kept open for as long as the child should hold the lock.
    int m_go = -1;
    bool m_locked = false;
};

// Start of the message shown when the year file cannot be opened or made. Tests append the year
// file's full path to it.
const QString kYearFileGone = QStringLiteral("데이터베이스가 삭제되었거나 이동 되었습니다. ");
// Notice expected when the postal-code rebuild begins. It is always shown under kPostalTitle.
const QString kPostalNotice
    = QStringLiteral("우편번호를 개정판으로 업그레이드 합니다.\r\n\r\n잠시만 기다려 주십시오.");
const QString kPostalTitle = QStringLiteral("우편번호 업그레이드");
// Heading of the message that lists customers whose opening balance did not fit. One "code  name"
// line per customer follows it, joined with CR-LF.
const QString kBalanceTooLarge = QStringLiteral(
    "아래 고객은 계산한 기초잔액이 범위를 넘어 0으로 두었습니다.\r\n고객 등록에서 확인해 주십시오.\r\n\r\n");

// Each test runs in a fresh temporary application folder that holds the template. The clock is
// fixed on a day of 2026, so the year file is OIL2026.MDB.
class StartupTest : public ::testing::Test
{
protected:
    // Shared globals are reset first, so that no earlier test's paths, database or options leak
    // into this one. The fixed date decides which year file start-up looks for.
    void SetUp() override
    {
        resetSharedState();
        shell::setToday(QDate(2026, 3, 14));
        ASSERT_TRUE(app.copyTemplate());
    }
    // The data-folder hold is released before the globals are reset. This makes sure a test that
    // ended with the program still running leaves no mark on the folder.
    void TearDown() override
    {
        ReleaseDataFolder();
        resetSharedState();
    }

    QString dbPath(const QString& name) const { return QDir(app.dbFolder()).filePath(name); }
    QString templatePath() const { return dbPath(QStringLiteral("OILBasic.MDB")); }
    QString yearPath() const { return dbPath(QStringLiteral("OIL2026.MDB")); }
    QString taxPath() const { return dbPath(QStringLiteral("dbTax.mdb")); }

    // QFile::copy does not overwrite, so any earlier file of that name is removed first. The owner
    // read and write bits are then set so that the copy can be changed, whatever permissions the
    // template has.
    QString copyOfTemplate(const QString& name) const
    {
        const QString target = dbPath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(templatePath(), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // As a finished rebuild leaves things: this user's record, and the template's table filled.
    void postalRebuildDone() const
    {
        // The per-user settings key that start-up reads as "rebuild already done". postC() reads
        // the same key back.
        settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"),
            QStringLiteral("ok"));
        // Fills the template's postal table only when it is empty. Calling this twice in one test
        // therefore adds no second row.
        execOn(templatePath(),
            { QStringLiteral("INSERT INTO PostCode SELECT '100010', '서울 중구', '소공동', '' "
                             "WHERE NOT EXISTS (SELECT 1 FROM PostCode)") });
    }
    QString postC() const
    {
        // "<unset>" as the default tells a missing key apart from any value the program might
        // store.
        return settings::value(QStringLiteral("Orvane"), QStringLiteral("Registration"),
            QStringLiteral("PostC"), QStringLiteral("<unset>"));
    }

    // Start-up up to the log-in; false when the program ended on the way.
    bool startUp()
    {
        // StartUp leaves by throwing ui::ProgramTerminated when the program ends on the way. That
        // exception becomes false here, so a test can expect an ending without a try block.
        try {
            StartUp(app.path());
            return true;
        } catch (const ui::ProgramTerminated&) {
            return false;
        }
    }

    // Between two start-ups within one test: as if the program had been started afresh.
    void restart()
    {
        // The date is set again because resetting the shared state may clear it, and later
        // start-ups must look for the same year's file.
        resetSharedState();
        shell::setToday(QDate(2026, 3, 14));
    }

    QStringList dataFiles() const
    {
        // The sorted list makes the comparisons independent of the order the directory lists its
        // entries in.
        QStringList files = QDir(app.dbFolder()).entryList(QDir::Files);
        // The running copy's mark on the folder is none of the data.
        files.removeIf([](const QString& name) { return IsDataFolderWorkFile(name); });
        files.sort();
        return files;
    }

    // The temporary folder with the template, the data folder and the settings folder the tests
    // write into.
    TempAppFolder app;
    // Records the exit code of every program end, so a test can check that it ended, and how
    // often.
    TerminateCatcher ending;
};

// ---- The year file

TEST_F(StartupTest, FirstStartOfAYearMakesTheYearFileFromTheTemplate)
{
    // The template gets one row in each table that is carried into a new year, plus Trade rows of
    // the old year. Trade 1 and 2 are opening stock (section 2, customer -1), 3 is a sale, 4 an
    // opening balance and 5 a payment.
    execOn(templatePath(),
        { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Post, Addr1, TotNoPay) VALUES "
                         "(1, 0, '한빛상사', '김한빛', '135080', '서울 강남구 역삼동 1-1', 50000), "
                         "(2, 1, '동해정유', '박동해', '612020', '부산 해운대구 우동', 0)"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '등유', 900, 1100, 5000, 1, 1), (2, '경유', 1200, 1400, 3000, 1, 1)"),
            QStringLiteral(
                "INSERT INTO Charge (Code, Name, HPhone, JoinD) VALUES (1, '김기사', '010-1111-2222', '1')"),
            QStringLiteral("INSERT INTO Oiler VALUES (1, '1번 주유기', '등유', 0, 0, NULL)"),
            QStringLiteral("INSERT INTO Environment VALUES (1, 0, 1, '100', '799', '')"),
            QStringLiteral("INSERT INTO User VALUES ('오름유통', '이오름', '1234567890', '135080', "
                           "'서울 강남구 역삼동', '1-1', '도소매', '유류')"),
            QStringLiteral("INSERT INTO PostCode VALUES ('135080', '서울 강남구', '역삼동', ' ')"),
            // The oils' opening stock, then a sale, an opening balance and a payment of the old year.
            QStringLiteral(
                "INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) "
                "VALUES (1, 2, 9, -1, 1, '등유', 5000, '2025-01-01'), (2, 2, 9, -1, 2, '경유', 3000, "
                "'2025-01-01')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, OCode, OilName, Quantity, SaleAll, "
                           "Collect, DealDate) "
                           "VALUES (3, 1, 1, 1, '등유', 100, 110000, 60000, '2025-12-01')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll) VALUES (4, 4, 1, 0)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, OCode, OilName, Collect, DealDate) "
                           "VALUES (5, 5, 1, -1, '', 60000, '2025-12-10')") });
    // Taken before start-up, so the test can show that making the year file only reads the
    // template.
    const QByteArray templateBefore = fileBytes(templatePath());
    postalRebuildDone();

    ASSERT_TRUE(startUp());

    ASSERT_TRUE(ActiveDB);
    EXPECT_EQ(ActiveDB->path(), yearPath());
    // Of the five Trade rows only the opening-stock rows 1 and 2 stay. The sale, the opening
    // balance and the payment of the old year are left out of the new file.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code FROM Trade ORDER BY Code")),
        QStringList({ QStringLiteral("1"), QStringLiteral("2") }))
        << "only the oils' opening stock stays in the ledger";
    // Every carried table must match the template's row for row. The name is quoted because User
    // is also a keyword.
    for (const char* table : { "Customer", "Oil", "Charge", "Oiler", "Environment", "User", "PostCode" }) {
        const QString query = QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table));
        EXPECT_EQ(rowsOf(yearPath(), query), rowsOf(templatePath(), query)) << table;
    }
    EXPECT_EQ(fileBytes(templatePath()), templateBefore) << "the template itself is never written";
    // Start-up leaves four files: the new year file, the untouched template, the postal source and
    // the tax register it makes.
    EXPECT_EQ(dataFiles(),
        QStringList({ QStringLiteral("OIL2026.MDB"), QStringLiteral("OILBasic.MDB"),
            QStringLiteral("dbPost.mdb"), QStringLiteral("dbTax.mdb") }));

    // Paths are built from the temporary folder's root, so the expectations hold wherever the test
    // runs.
    const QString root = app.path();
    const struct
    {
        const char* name;
        QString value;
        QString expected;
    } shared[] = {
        { "AppTitle", AppTitle, QStringLiteral("Orvane") },
        { "CurYear", CurYear, QStringLiteral("2026") },
        { "AppPath", AppPath, root },
        { "DBFolder", DBFolder, root + QStringLiteral("/RDB") },
        { "YearDBPath", YearDBPath, root + QStringLiteral("/RDB/OIL2026.MDB") },
        { "MapFolder", MapFolder, root + QStringLiteral("/Maps/") },
        { "RptFolder", RptFolder, root + QStringLiteral("/Rpt") },
        { "CompanyName", CompanyName, QStringLiteral("오름유통") },
        { "PostFrom", PostFrom, QStringLiteral("100") },
        { "PostTo", PostTo, QStringLiteral("799") },
    };
    for (const auto& s : shared)
        EXPECT_EQ(s.value, s.expected) << s.name;
    EXPECT_TRUE(StockLinked);
    EXPECT_TRUE(WholeFlag);

    // Start-up also stores its paths in the settings under fixed sections and keys. Each row names
    // the application section, the section and the key it must find there.
    const struct
    {
        const char* app;
        const char* section;
        const char* key;
        QString expected;
    } written[] = {
        { "Orvane", "YearDB", "AppDB", QStringLiteral("2026") },
        { "Orvane", "경로설정", "AppPath", root },
        { "Orvane", "경로설정", "DBFolder", root + QStringLiteral("/RDB") },
        { "Orvane", "경로설정", "DB경로", root + QStringLiteral("/RDB/OIL2026.MDB") },
        { "Orvane", "경로설정", "Map경로", root + QStringLiteral("/Maps/") },
        { "Backup", "DB경로", "경로", root + QStringLiteral("/RDB") },
    };
    for (const auto& w : written)
        EXPECT_EQ(
            settings::value(QString::fromUtf8(w.app), QString::fromUtf8(w.section), QString::fromUtf8(w.key)),
            w.expected)
            << w.app << "\\" << w.section << "\\" << w.key;
}

// ---- A restore cut short

// The dealer's year file with one customer, and a restore's swap of it for a year file with another,
// stopped right after the given step (the journal, then each rename).
class InterruptedRestoreTest : public StartupTest
{
protected:
    // Builds two year files that differ by one customer. The dealer's file holds customer 1, and
    // the staged restore holds customer 2. This way each step of the swap shows which file
    // start-up ended up opening.
    void SetUp() override
    {
        StartupTest::SetUp();
        copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        execOn(yearPath(), { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (1, '지금 고객')") });
        postalRebuildDone();
        // The staging folder name carries the restore's time stamp, and the folder for set-aside
        // files uses the same stamp.
        staging = RestoreStagingPath(app.dbFolder(), QStringLiteral("20260314-090000"));
        ASSERT_TRUE(QDir().mkpath(staging));
        const QString restored = QDir(staging).filePath(QStringLiteral("OIL2026.MDB"));
        ASSERT_TRUE(QFile::copy(templatePath(), restored));
        QFile::setPermissions(restored, QFile::ReadOwner | QFile::WriteOwner);
        execOn(restored, { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (2, '복구된 고객')") });
        plan.dataFolder = app.dbFolder();
        plan.staging = staging;
        plan.aside = dbPath(QStringLiteral("복구전-20260314-090000"));
        // Three current files are moved aside and one restored file comes in. Together with the
        // journal that makes the five steps the tests stop after.
        plan.current = QStringList { QStringLiteral("OIL2026.MDB"), QStringLiteral("OILBasic.MDB"), QStringLiteral("dbPost.mdb") };
        plan.restored = QStringList { QStringLiteral("OIL2026.MDB") };
    }
    void TearDown() override
    {
        // Clears the stop hook so that a swap in a later test runs to its end.
        SetRestoreSwapStopForTests({});
        StartupTest::TearDown();
    }
    // The hook is called with each step number. Without meanwhile it stops the swap after step n.
    // With meanwhile it runs that code at step n and returns false, so the swap goes on to its
    // end. The lambda captures by reference, which is safe only because the hook is cleared before
    // this method returns.
    void swapStoppedAfter(int n, const std::function<void()>& meanwhile = {})
    {
        SetRestoreSwapStopForTests([&](int step) {
            if (step == n && meanwhile) meanwhile();
            return step == n && !meanwhile;
        });
        SwapRestoredFiles(plan);
        SetRestoreSwapStopForTests({});
    }
    // Reads through the shared connection start-up opened, so it shows which file the program is
    // actually using.
    QStringList customers() const { return rowsOf(ActiveDB, QStringLiteral("SELECT C_Name FROM Customer ORDER BY Code")); }

    QString staging;
    RestoreSwapPlan plan;
};

// Killed with the year file moved aside (and at every other step): start-up finishes the restore and
// opens the restored year file; it never makes an empty one in its place.
TEST_F(InterruptedRestoreTest, StartUpFinishesTheSwapBeforeItOpensTheYearFile)
{
    // Kept so that each round can put the same restored file back into staging.
    const QByteArray restoredBytes = fileBytes(QDir(staging).filePath(QStringLiteral("OIL2026.MDB")));
    // The journal, three files out, one in; stopped after the last of them nothing is pending.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(QDir(staging).exists());
        swapStoppedAfter(n);
        // The journal must still be there, since it is what tells start-up that a swap is
        // unfinished.
        ASSERT_TRUE(QFileInfo::exists(RestoreJournalPath(app.dbFolder())));
        {
            ScriptedResponder answers;
            // The message names the folder where the dealer's own files were set aside.
            answers.expect(QStringLiteral("중단되었던 자료 복구를 마쳤습니다.\r\n복구 전 자료는 ") + plan.aside
                    + QStringLiteral(" 에 보관했습니다."),
                QStringLiteral("Orvane"));
            ASSERT_TRUE(startUp());
        }
        // Only the restored customer is seen, so start-up finished the swap before it opened the
        // year file.
        EXPECT_EQ(customers(), QStringList { QStringLiteral("복구된 고객") });
        EXPECT_EQ(rowsOf(dbPath(QStringLiteral("복구전-20260314-090000/OIL2026.MDB")),
                      QStringLiteral("SELECT C_Name FROM Customer")),
            QStringList { QStringLiteral("지금 고객") });
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalPath(app.dbFolder())));
        EXPECT_FALSE(QFileInfo::exists(staging));
        // The same state again for the next step: start-up has written into the restored file.
        EXPECT_THROW(EndProgram(), ui::ProgramTerminated);
        restart();
        // Undoes the finished swap. The year file start-up wrote to is removed, the set-aside
        // files go back, the empty aside folder is deleted and staging is refilled. rmdir succeeds
        // only when the aside folder holds nothing but the moved files.
        ASSERT_TRUE(QFile::remove(yearPath()));
        for (const QString& name : plan.current)
            ASSERT_TRUE(QFile::rename(QDir(plan.aside).filePath(name), dbPath(name)));
        ASSERT_TRUE(QDir(app.dbFolder()).rmdir(QStringLiteral("복구전-20260314-090000")));
        ASSERT_TRUE(QDir().mkpath(staging));
        QFile restored(QDir(staging).filePath(QStringLiteral("OIL2026.MDB")));
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(restoredBytes);
    }
}

// While the archiver is swapping, the program opens nothing of the folder: it says why and ends.
TEST_F(InterruptedRestoreTest, StartUpKeepsAwayFromASwapUnderWay)
{
    // Starts true, so the check below fails unless start-up actually ran inside the swap and
    // reported an ending.
    bool started = true;
    ScriptedResponder answers;
    answers.expect(QStringLiteral("자료를 복구하는 중입니다. 복구가 끝난 뒤 다시 실행해 주십시오."), QStringLiteral("Orvane"));
    // Start-up runs while the swap is stopped after its second step, when the dealer's year file
    // is already aside and the journal is in place. The swap itself finishes after this code
    // returns.
    swapStoppedAfter(2, [&] {
        started = startUp();
        EXPECT_FALSE(ActiveDB);
        EXPECT_FALSE(QFileInfo::exists(yearPath())) << "no year file is made while the dealer's is aside";
        // Lets go of any hold start-up took, so the data folder is not left marked while the swap
        // runs on.
        ReleaseDataFolder();
    });
    // The program ended instead of starting, and with exit code 0.
    EXPECT_FALSE(started);
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    // The swap that start-up kept away from still finishes: the journal is gone and the restored
    // customer is in the year file.
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalPath(app.dbFolder())));
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT C_Name FROM Customer")), QStringList { QStringLiteral("복구된 고객") });
}

// A restore that set this year's file aside and brought none back: start-up names where the file is
// and offers it back. Yes: the program starts on the dealer's own file; No: on a new one made as at a
// first start, the kept file staying where it is. Either way the program starts (no lock-out).
TEST_F(InterruptedRestoreTest, AYearFileKeptAsideIsOfferedBack)
{
    const QString aside = dbPath(QStringLiteral("복구전-20260301-080000"));
    // The kept file's name differs in case from the year file's name. The question names it
    // exactly as it lies in the aside folder.
    const QString kept = QDir(aside).filePath(QStringLiteral("oil2026.mdb"));
    const QString question = QStringLiteral("올해 자료 파일 OIL2026.MDB 이(가) 자료 폴더에 없습니다.\r\n복구할 때 보관한 파일이 여기에 있습니다: ")
        + kept + QStringLiteral("\r\n\r\n보관한 파일을 자료 폴더로 되돌려 놓으시겠습니까?\r\n")
        + QStringLiteral("(아니오: 올해 자료 파일을 새로 만듭니다. 보관한 파일은 그대로 둡니다.)");
    // The year file here comes from the fixture's SetUp, which already holds customer 1. Customer
    // 78 marks it as the dealer's own file.
    execOn(yearPath(), { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (78, '보관된 고객')") });
    ASSERT_TRUE(QDir().mkpath(aside));
    ASSERT_TRUE(QFile::rename(yearPath(), kept));
    {
        ScriptedResponder answers;
        // With the answer No, a fresh file is made from the template, so there are no customers.
        // The kept file stays where it is.
        answers.expect(question, QStringLiteral("Orvane"), ui::Answer::No);
        ASSERT_TRUE(startUp());
        EXPECT_TRUE(customers().isEmpty()) << "a new year file";
        EXPECT_TRUE(QFileInfo::exists(kept));
    }

    restart();
    // The file made after No is removed, so the same question comes up again for the Yes answer.
    ASSERT_TRUE(QFile::remove(yearPath()));
    {
        ScriptedResponder answers;
        answers.expect(question, QStringLiteral("Orvane"), ui::Answer::Yes);
        ASSERT_TRUE(startUp());
        // With Yes, the kept file is moved back, so customer 78 is found and nothing remains at
        // the kept path.
        EXPECT_TRUE(customers().contains(QStringLiteral("보관된 고객"))) << "the dealer's own file";
        EXPECT_FALSE(QFileInfo::exists(kept));
    }

    // Another year's file aside does not stand in for this year's: the new year starts as ever.
    restart();
    // Only a file of another year is left aside. No question is expected, and a new file is made
    // as at any first start of a year.
    ASSERT_TRUE(QFile::rename(yearPath(), QDir(aside).filePath(QStringLiteral("OIL2025.MDB"))));
    // A responder with nothing expected, for a start-up that is meant to ask nothing.
    ScriptedResponder none;
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(customers().isEmpty());
}

// A year file made from the template at a start (its marks Null) while the tax-invoice register still
// names codes of a file of that name, lost or put aside: no code an invoice names is handed out again.
TEST_F(StartupTest, AYearFileMadeFromTheTemplateStartsAboveTheCodesTheInvoicesName)
{
    postalRebuildDone();
    ASSERT_TRUE(startUp());
    execOn(taxPath(),
        { QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES ('2603-001', 'OIL2026.MDB', 40), "
                         "('2503-001', 'OIL2025.MDB', 900)"),
            QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
                           "SumKum, DealList) VALUES (1, '2603-001', '2026-03-10', '2026-03-10', 7, '찰리', 1000, 100, 1100, '등유')") });
    restart();
    // With the year file removed, start-up makes a new one from the template whose counters hold
    // nothing.
    ASSERT_TRUE(QFile::remove(yearPath()));
    ASSERT_TRUE(startUp());
    ASSERT_TRUE(QFileInfo::exists(yearPath()));

    CustomerInput input;
    input.cName = QStringLiteral("델타");
    input.baseNoPay = QStringLiteral("1000");
    // Saving a customer with an opening balance adds a customer row and a Trade row. Their codes
    // show where numbering restarts.
    const StoreResult saved = CustomerStore(ActiveDB).Save(input);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // Customer code: the highest invoiced buyer is 7, so the next code is 8.
    EXPECT_EQ(saved.code, 8) << "above the invoiced buyer 7";
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 8")), QStringList { "41" })
        << "above the invoiced line 40";
}

TEST_F(StartupTest, AYearFileNamedInAnotherCaseIsThatYearsFile)
{
    // Only the lower-case file exists. Start-up must take it as this year's file and not make
    // OIL2026.MDB beside it.
    const QString lower = copyOfTemplate(QStringLiteral("oil2026.mdb"));
    execOn(lower, { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (77, '기존 고객')") });
    postalRebuildDone();

    ASSERT_TRUE(startUp());

    EXPECT_EQ(ActiveDB->path(), lower);
    EXPECT_EQ(YearDBPath, lower);
    EXPECT_FALSE(dataFiles().contains(QStringLiteral("OIL2026.MDB"))) << "no second year file is made";
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT C_Name FROM Customer")),
        QStringList { QStringLiteral("기존 고객") });
}

TEST_F(StartupTest, WithoutYearFileAndTemplateTheProgramEndsAndNothingIsCreated)
{
    // Without the template there is nothing to make the year file from.
    ASSERT_TRUE(QFile::remove(templatePath()));
    // A format other than the one start-up switches to, so the check below can show start-up ended
    // before touching it.
    shell::setShortDateFormat(QStringLiteral("d.M.yyyy"));
    ScriptedResponder answers;
    answers.expect(kYearFileGone + yearPath(), QStringLiteral("Orvane"));

    EXPECT_FALSE(startUp());

    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("d.M.yyyy"));
    EXPECT_TRUE(SavedDateFormat.isEmpty());
    EXPECT_FALSE(ActiveDB);
    // Only the postal source remains. The program made neither a year file nor a tax register.
    EXPECT_EQ(dataFiles(), QStringList { QStringLiteral("dbPost.mdb") });
}

TEST_F(StartupTest, AYearFileThatIsNoDatabaseEndsTheProgramAndIsLeftAsItWas)
{
    // Three kinds of bytes that no database opens: none at all, 5000 bytes of one repeated value,
    // and a 4096-byte file starting with an older engine's header.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "empty file", QByteArray() },
        { "garbage", QByteArray(5000, '\xa5') },
        { "a file of the old engine",
            QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\0') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // writeFile replaces the year file with the case's bytes before each start.
        writeFile(yearPath(), c.bytes);
        ScriptedResponder answers;
        answers.expect(kYearFileGone + yearPath(), QStringLiteral("Orvane"));
        EXPECT_FALSE(startUp());
        // Start-up leaves the bytes exactly as they were, so nothing was written to the file it
        // could not open.
        EXPECT_EQ(fileBytes(yearPath()), c.bytes);
        EXPECT_FALSE(ActiveDB);
        restart();
    }
    // One ending with code 0 for each of the three cases.
    EXPECT_EQ(ending.codes(), QList<int>({ 0, 0, 0 }));
    // No tax register appears, so start-up stopped before it got that far in any case.
    EXPECT_EQ(dataFiles(),
        QStringList(
            { QStringLiteral("OIL2026.MDB"), QStringLiteral("OILBasic.MDB"), QStringLiteral("dbPost.mdb") }));
}

TEST_F(StartupTest, AYearFileHeldByAnotherProgramEndsTheProgram)
{
    copyOfTemplate(QStringLiteral("OIL2026.MDB"));
    const QByteArray before = fileBytes(yearPath());
    // A second connection from this process, opened on the year file before start-up runs.
    const DbPtr holder = dao::Database::open(yearPath(), true);
    ASSERT_TRUE(holder);
    ScriptedResponder answers;
    answers.expect(kYearFileGone + yearPath(), QStringLiteral("Orvane"));

    EXPECT_FALSE(startUp());
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    // The held file is not written by the start-up that gave up on it.
    EXPECT_EQ(fileBytes(yearPath()), before);
}

// A year file whose table list cannot be read is there all the same: it is called damaged, by name.
TEST_F(StartupTest, AYearFileWithADamagedSchemaIsSaidDamagedNotGone)
{
    copyOfTemplate(QStringLiteral("OIL2026.MDB"));
    QByteArray bytes = fileBytes(yearPath());
    // Overwrites 400 bytes from offset 100, just past the 100-byte SQLite file header. That area
    // is where the first page keeps the schema table. The file still opens as a database but its
    // table list cannot be read.
    bytes.replace(100, 400, QByteArray(400, char(0x5a))); // the first page, past the file header
    writeFile(yearPath(), bytes);
    ScriptedResponder answers;
    // The expected text comes from the same call start-up uses to describe a damaged file. The
    // test therefore checks that the file is called damaged, not what the words are.
    answers.expect(dao::Database::damageDescription(yearPath()), QStringLiteral("Orvane"));

    EXPECT_FALSE(startUp());
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    EXPECT_EQ(fileBytes(yearPath()), bytes);
}

// Said once at start-up, before anything is typed, not at the first save.
TEST_F(StartupTest, AReadOnlyYearFileIsSaidAtStartUp)
{
    postalRebuildDone();
    copyOfTemplate(QStringLiteral("OIL2026.MDB"));
    QFile::setPermissions(yearPath(), QFile::ReadOwner);
    // Puts write permission back at the end of the test, even when an expectation fails, so the
    // temporary folder can be cleaned up.
    const auto writable
        = qScopeGuard([this] { QFile::setPermissions(yearPath(), QFile::ReadOwner | QFile::WriteOwner); });
    // A user who can write every file would make the check meaningless, so the test is skipped.
    if (QFileInfo(yearPath()).isWritable()) GTEST_SKIP() << "running as a user who can write any file";

    ScriptedResponder answers;
    // The message is the path followed by a read-only notice. startUp still returns true, so the
    // program goes on after saying it.
    answers.expect(yearPath() + QStringLiteral("\r\n읽기 전용 파일이라 저장할 수 없습니다"), QStringLiteral("Orvane"));
    EXPECT_TRUE(startUp());
}

TEST_F(StartupTest, AReadOnlyDataFolderEndsTheProgramWithoutAHalfMadeYearFile)
{
    // Read and search only: files in the folder can be read, but nothing can be made in it.
    QFile::setPermissions(app.dbFolder(), QFile::ReadOwner | QFile::ExeOwner);
    const auto writable = qScopeGuard([this] {
        QFile::setPermissions(app.dbFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (QFileInfo(app.dbFolder()).isWritable()) GTEST_SKIP() << "running as a user who can write any folder";

    // The run lock the year file is made under cannot be made there either: said as it is.
    ScriptedResponder answers;
    // Any message containing this text matches. The text ahead of the colon is fixed and the lock
    // path follows it.
    answers.expectContains(QStringLiteral("작업 잠금 파일을 만들 수 없습니다: "));
    EXPECT_FALSE(startUp());
    // Only the files that were there before are left, with no half-made year file or tax register.
    EXPECT_EQ(dataFiles(), QStringList({ QStringLiteral("OILBasic.MDB"), QStringLiteral("dbPost.mdb") }));
}

// The first start of 2027 while another desk carries 2026 over into the same year's file: start-up
// does not make the file beside the carry-over (nor take its temporary file away), says why and
// ends; the carry-over finishes as if alone, and the next start opens the file it made.
TEST_F(StartupTest, TheFirstStartOfAYearLeavesTheYearFileToACarryOverUnderWay)
{
    const QString lastYear = copyOfTemplate(QStringLiteral("OIL2026.MDB"));
    // The 2026 file holds a customer with a running balance of 50000. The carry-over should turn
    // that into the 2027 opening balance.
    execOn(lastYear, { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) "
                                      "VALUES (1, 0, '한빛상사', 0, 50000)") });
    postalRebuildDone();
    const QString nextYear = dbPath(QStringLiteral("OIL2027.MDB"));
    // A child process plays the other desk. It carries lastYear over into nextYear, using the same
    // settings folder.
    DbPeer deskB({ QStringLiteral("carryover"), lastYear, nextYear }, app.settingsFolder());
    // Returns once the child has begun the carry-over and holds its lock.
    ASSERT_TRUE(deskB.waitReady()) << deskB.errors().toStdString();
    const QStringList building = dataFiles();
    // The temporary file proves the carry-over is under way when start-up runs.
    ASSERT_TRUE(building.contains(QStringLiteral("OIL2027.MDB.new")));

    // A date in 2027 makes start-up look for OIL2027.MDB, the very file the carry-over is
    // building.
    shell::setToday(QDate(2027, 1, 1));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("다른 곳에서 이월작업이나 백업, 복구 작업을 하고 있어 올해 파일을 만들 수 없습니다. "
                                      "그 작업이 끝난 뒤 프로그램을 다시 시작하십시오."),
            QStringLiteral("Orvane"));
        EXPECT_FALSE(startUp());
        // The only expected message was shown, so start-up said why it stopped.
        EXPECT_FALSE(answers.pending());
    }
    // The folder is exactly as the carry-over left it: no year file and no temporary file taken
    // away.
    EXPECT_EQ(dataFiles(), building);

    deskB.release();
    const QString out = deskB.finish();
    // The child's output: "done" followed by an empty list of replaced-and-kept files.
    EXPECT_EQ(out, QStringLiteral("ready\ndone \n")) << "done, nothing replaced and kept";
    // restart() would set the date back to 2026, so the reset is done by hand and the date stays
    // in 2027.
    ReleaseDataFolder();
    resetSharedState();
    shell::setToday(QDate(2027, 1, 1));
    ASSERT_TRUE(startUp());
    EXPECT_EQ(ActiveDB->path(), nextYear);
    // The carried customer's running balance of 50000 became its opening balance in the new year.
    EXPECT_EQ(rowsOf(nextYear, QStringLiteral("SELECT C_Name, BaseNoPay FROM Customer")),
        QStringList { QStringLiteral("한빛상사|50000") });
}

// A year file that appears while start-up makes it from the template (put there by a program that
// takes no run lock) is not replaced: it is this year's file, and start-up opens it.
TEST_F(StartupTest, AYearFileThatAppearsWhileItIsMadeIsOpenedNotReplaced)
{
    postalRebuildDone();
    const QString theirs = copyOfTemplate(QStringLiteral("theirs.MDB"));
    execOn(theirs, { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (7, 0, '먼저만든파일')") });
    // At the Flush step, another file is renamed to the year file's name, as if a program without
    // the run lock had put it there. The hook returns false, so the step itself does not fail.
    SetFileBuildFaultForTests([&](FileBuildStep step) {
        if (step == FileBuildStep::Flush) {
            EXPECT_TRUE(QFile::rename(theirs, yearPath()));
        }
        return false;
    });
    // Removes the hook when the test ends, whatever happens to the expectations.
    const auto noFault = qScopeGuard([] { SetFileBuildFaultForTests({}); });
    ASSERT_TRUE(startUp());
    EXPECT_EQ(ActiveDB->path(), yearPath());
    // Start-up opened the file that appeared, keeping its customer, instead of putting its own
    // copy over it.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT C_Name FROM Customer")), QStringList { QStringLiteral("먼저만든파일") });
    // The temporary file start-up was building is not left behind.
    EXPECT_FALSE(dataFiles().contains(QStringLiteral("OIL2026.MDB.new")));
}

// A start killed at each step of making the year file leaves no year file, nor anything the next start
// does not clear away: the next start makes the file and leaves only it.
TEST_F(StartupTest, AStartKilledWhileItMakesTheYearFileLeavesNothingTheNextStartDoesNotClear)
{
    postalRebuildDone();
    // Each step of making the year file in turn. The process is killed when that step is reached.
    for (const FileBuildStep step : { FileBuildStep::Copy, FileBuildStep::Open, FileBuildStep::Statements,
             FileBuildStep::Flush, FileBuildStep::Rename }) {
        SCOPED_TRACE(FileBuildStepName(step).toStdString());
        // Each start runs in a child process, so exiting with _exit stands in for killing the
        // program at that point.
        const pid_t child = fork();
        if (child == 0) {
            SetFileBuildFaultForTests([step](FileBuildStep now) {
                // Exit code 9 tells the parent that the child reached the step and died there.
                if (now == step) _exit(9);
                return false;
            });
            // The child sets only the application path and calls the path and year-file set-up
            // directly.
            AppPath = app.path();
            InitPathsAndYearDB();
            // Exit code 0 would mean the step was never reached, and the parent assertion then
            // fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the start did not reach the step";
        // A killed build never leaves a file under the year file's name.
        EXPECT_FALSE(QFileInfo::exists(yearPath()));
    }
    ASSERT_TRUE(startUp());
    EXPECT_EQ(ActiveDB->path(), yearPath());
    // After all the killed starts, a full start-up leaves only the four usual files, with no
    // temporary file from any round.
    EXPECT_EQ(dataFiles(), QStringList({ QStringLiteral("OIL2026.MDB"), QStringLiteral("OILBasic.MDB"),
                               QStringLiteral("dbPost.mdb"), QStringLiteral("dbTax.mdb") }));
    // The run lock that killed children left in place is gone as well.
    EXPECT_FALSE(QFileInfo::exists(DataFolderWorkLockPath(app.dbFolder())));
}

// ---- Shop options, company name, tax-invoice register

TEST_F(StartupTest, ShopOptionsComeFromTheEnvironmentRowOrTheirDefaults)
{
    // Each case gives the Environment row and the globals start-up should set from it. An empty
    // table gives the defaults: no password, flags off except WholeFlag, and a range of 000 to
    // 999. Null texts give empty strings, not the defaults.
    const struct
    {
        const char* what;
        const char* row;
        QString password;
        bool slip;
        bool pass;
        bool whole;
        QString from;
        QString to;
    } cases[] = {
        { "empty table", nullptr, QString(), false, false, true, QStringLiteral("000"),
            QStringLiteral("999") },
        { "full row", "INSERT INTO Environment VALUES (1, 1, 0, '100', '200', '$argon2id$digest')",
            QStringLiteral("$argon2id$digest"), true, true, false, QStringLiteral("100"),
            QStringLiteral("200") },
        { "Null texts", "INSERT INTO Environment VALUES (0, 0, 1, NULL, NULL, NULL)", QString(), false, false,
            true, QString(), QString() },

        // Two desks once saved into the empty table at once: the later save is the one that counts.
        { "an older copy's two rows",
            "INSERT INTO Environment VALUES (0, 0, 1, '000', '999', 'first'), "
            "(1, 1, 0, '100', '200', '$argon2id$digest')",
            QStringLiteral("$argon2id$digest"), true, true, false, QStringLiteral("100"), QStringLiteral("200") },
    };
    // Marked done so that no postal notice shows up among the starts in the loop.
    postalRebuildDone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        if (c.row) execOn(yearPath(), { QString::fromUtf8(c.row) });
        // Stale values and flags opposite to the expected ones make each check prove that start-up
        // wrote the value.
        LoginPassword = PostFrom = PostTo = QStringLiteral("stale");
        StockLinked = !c.slip;
        ReportPassword = !c.pass;
        WholeFlag = !c.whole;

        ASSERT_TRUE(startUp());
        EXPECT_EQ(LoginPassword, c.password);
        EXPECT_EQ(StockLinked, c.slip);
        EXPECT_EQ(ReportPassword, c.pass);
        EXPECT_EQ(WholeFlag, c.whole);
        EXPECT_EQ(PostFrom, c.from);
        EXPECT_EQ(PostTo, c.to);
        restart();
    }
}

TEST_F(StartupTest, CompanyNameComesFromTheOwnRecordOrAFixedDefault)
{
    const struct
    {
        const char* row;
        QString expected;
    } cases[] = {
        { nullptr, DefaultCompanyName },
        { "INSERT INTO User (Company, Name) VALUES ('오름유통', '이오름')", QStringLiteral("오름유통") },
        { "INSERT INTO User (Name) VALUES ('이오름')", QString() },
        { "INSERT INTO User (Company) VALUES ('옛상호'), ('오름유통')", QStringLiteral("오름유통") },
    };
    // The default must not be empty, or the first case could not be told apart from the third.
    EXPECT_FALSE(DefaultCompanyName.isEmpty());
    postalRebuildDone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row ? c.row : "no row");
        copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        if (c.row) execOn(yearPath(), { QString::fromUtf8(c.row) });
        CompanyName = QStringLiteral("stale");
        ASSERT_TRUE(startUp());
        EXPECT_EQ(CompanyName, c.expected);
        restart();
    }
}

TEST_F(StartupTest, TheTaxRegisterIsMadeWhenMissingAndBroughtToFifteenColumns)
{
    // The fifteen columns in order. The first ten are the older register's columns and the last
    // five are the ones the upgrade adds.
    const QStringList fifteen { QStringLiteral("DealSeq"), QStringLiteral("SeqNum"),
        QStringLiteral("IssueDate"), QStringLiteral("DealDate"), QStringLiteral("CuCode"),
        QStringLiteral("CuName"), QStringLiteral("SaleKum"), QStringLiteral("VatKum"),
        QStringLiteral("SumKum"), QStringLiteral("DealList"), QStringLiteral("Cost"), QStringLiteral("Quant"),
        QStringLiteral("OCode"), QStringLiteral("StartDate"), QStringLiteral("EndDate") };
    const struct
    {
        const char* what;
        std::optional<TaxLayout> layout;
        QStringList rows;
    } cases[] = {
        { "missing", std::nullopt, {} },
        { "ten columns", TaxLayout::TenColumns,
            { QStringLiteral("1|0|0|<null>|<null>|<null>"), QStringLiteral("2|0|0|<null>|<null>|<null>") } },
    };
    postalRebuildDone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own register, or from none.
        QFile::remove(taxPath());
        if (c.layout) makeTaxRegister(taxPath(), *c.layout);

        ASSERT_TRUE(startUp());
        EXPECT_EQ(columnsOf(taxPath(), QStringLiteral("세금계산서")), fifteen);
        EXPECT_EQ(rowsOf(taxPath(),
                      QStringLiteral("SELECT DealSeq, Cost, Quant, OCode, StartDate, EndDate "
                                     "FROM 세금계산서 ORDER BY DealSeq")),
            c.rows);
        // Types and widths of the five columns the upgrade adds. The numbers and dates come as
        // single-precision 4 bytes, long 4 bytes and text 10 wide.
        const struct
        {
            const char* column;
            int type;
            int size;
        } added[] = { { "Cost", dao::TypeSingle, 4 }, { "Quant", dao::TypeSingle, 4 },
            { "OCode", dao::TypeLong, 4 }, { "StartDate", dao::TypeText, 10 },
            { "EndDate", dao::TypeText, 10 } };
        for (const auto& a : added) {
            const dao::FieldDef f
                = fieldOf(taxPath(), QStringLiteral("세금계산서"), QString::fromLatin1(a.column));
            EXPECT_EQ(f.type, a.type) << a.column;
            EXPECT_EQ(f.effectiveSize(), a.size) << a.column;
        }
        // No temporary register is left behind after it was made or changed.
        EXPECT_FALSE(dataFiles().contains(QStringLiteral("dbTax.mdb.new")));
        restart();
    }
}

TEST_F(StartupTest, ATaxRegisterWithoutItsTableIsLeftAlone)
{
    // A register file without the invoice table is neither filled nor changed: its bytes stay the
    // same.
    makeTaxRegister(taxPath(), TaxLayout::NoTable);
    const QByteArray before = fileBytes(taxPath());
    postalRebuildDone();

    ASSERT_TRUE(startUp());
    EXPECT_EQ(fileBytes(taxPath()), before);
}

// ---- Layout upgrades of an older year file

class OlderYearFileTest : public StartupTest
{
protected:
    // A year file in the older layout, with 16 Customer and 11 Charge columns, plus customers and
    // ledger rows whose balances the upgrade must work out.
    void SetUp() override
    {
        StartupTest::SetUp();
        copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        makeOldYearLayout(yearPath());
        // Customer 2's note is 100 characters long, to show a long note survives the widened
        // column. Customer 3 has Nulls and customer 4 has empty strings and a Null balance.
        execOn(yearPath(),
            { QStringLiteral("INSERT INTO Customer (Code, C_Name, BirthDay, Regist, BNote, TotNoPay) VALUES "
                             "(1, '한빛상사', '도소매', '유류', '뒷문 탱크', 50000), "
                             "(2, '동해기름', '소매', '등유', '%1', 30000), "
                             "(3, '새 거래처', NULL, NULL, NULL, 0), "
                             "(4, '미정산', '', '', '', NULL)")
                    .arg(QString(100, u'메')),
                QStringLiteral(
                    "INSERT INTO Charge (Code, Name, JoinD) VALUES (3, '김기사', '1'), (4, '12가3456', '2')"),
                // Customer 1: goods lines (a reservation among them) of 80000 net of what was
                // collected on them, payments of 40000 with a discount of 500 that the balance took
                // off too, an opening balance row that does not count. Customer 4: one sale of 5000.
                QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll, Collect, DC, Reserve, "
                               "CCode, Charge, DealDate) VALUES "
                               "(1, 2, -1, 0, 0, 0, 0, 3, '김기사', '2026-01-01'), "
                               "(2, 1, 1, 100000, 30000, 0, 0, 3, '김기사', '2026-01-05'), "
                               "(3, 1, 1, 10000, 0, 0, 1, 4, '12가3456', NULL), "
                               "(4, 5, 1, 25000, 25000, 500, 0, -1, '', '2026-01-06'), "
                               "(5, 5, 1, 15000, 15000, 0, 0, -1, '', '2026-01-07'), "
                               "(6, 4, 1, 7777, 0, 0, 0, -1, '', '2026-01-01'), "
                               "(7, 1, 4, 5000, 0, 0, 0, 4, '12가3456', '2026-01-08')") });
        // Makes sure the setup really is the older layout, so the tests below measure the upgrade.
        ASSERT_EQ(columnsOf(yearPath(), QStringLiteral("Customer")).size(), 16);
        ASSERT_EQ(columnsOf(yearPath(), QStringLiteral("Charge")).size(), 11);
        // The register is also older, so the upgrade of the tax table runs in the same start.
        makeTaxRegister(taxPath(), TaxLayout::TenColumns);
    }
};

TEST_F(OlderYearFileTest, StartUpBringsItToTheCurrentLayout)
{
    postalRebuildDone();
    ASSERT_TRUE(startUp());

    EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Customer")),
        QStringList({ QStringLiteral("Code"), QStringLiteral("Section"), QStringLiteral("C_Name"),
            QStringLiteral("U_Name"), QStringLiteral("Post"), QStringLiteral("Addr1"),
            QStringLiteral("Addr2"), QStringLiteral("DDD"), QStringLiteral("Tel_Home"),
            QStringLiteral("Lift"), QStringLiteral("Status"), QStringLiteral("MapFile"),
            QStringLiteral("TotNoPay"), QStringLiteral("BirthDay"), QStringLiteral("Regist"),
            QStringLiteral("sa_number"), QStringLiteral("Tel_Home2"), QStringLiteral("Tel_Home3"),
            QStringLiteral("Tel_Home4"), QStringLiteral("BNote"), QStringLiteral("BaseNoPay") }));
    // Opening balance = running balance − (sales − collected) + payments + discount. Customer 1:
    // 50000 − 80000 + 40000 + 500 = 10500. Customer 4: a Null balance counts as 0, minus a 5000
    // sale = −5000. The old texts in BirthDay, Regist and sa_number become Null.
    EXPECT_EQ(rowsOf(ActiveDB,
                  QStringLiteral(
                      "SELECT Code, BirthDay, Regist, sa_number, BaseNoPay FROM Customer ORDER BY Code")),
        QStringList({ QStringLiteral("1|<null>|<null>|<null>|10500"),
            QStringLiteral("2|<null>|<null>|<null>|30000"), QStringLiteral("3|<null>|<null>|<null>|0"),
            QStringLiteral("4|<null>|<null>|<null>|-5000") }));
    // Notes keep their values as they were: Null stays Null and an empty string stays empty.
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT BNote FROM Customer ORDER BY Code")),
        QStringList(
            { QStringLiteral("뒷문 탱크"), QString(100, u'메'), QStringLiteral("<null>"), QString() }));

    // Type and width each column must have after the upgrade, whether it was widened or newly
    // added.
    const struct
    {
        const char* table;
        const char* column;
        int type;
        int size;
    } widths[] = {
        { "Customer", "BirthDay", dao::TypeText, 20 },
        { "Customer", "Regist", dao::TypeText, 20 },
        { "Customer", "sa_number", dao::TypeText, 20 },
        { "Customer", "Tel_Home2", dao::TypeText, 14 },
        { "Customer", "Tel_Home4", dao::TypeText, 14 },
        { "Customer", "BNote", dao::TypeText, 200 },
        { "Customer", "BaseNoPay", dao::TypeLong, 4 },
        { "Charge", "JoinD", dao::TypeText, 30 },
        { "Charge", "Version", dao::TypeText, 10 },
        { "Trade", "Tax", dao::TypeLong, 4 },
        { "Trade", "Tel_Home2", dao::TypeText, 14 },
        { "Trade", "Tel_Home3", dao::TypeText, 14 },
    };
    for (const auto& w : widths) {
        const dao::FieldDef f
            = fieldOf(yearPath(), QString::fromLatin1(w.table), QString::fromLatin1(w.column));
        EXPECT_EQ(f.type, w.type) << w.table << "." << w.column;
        EXPECT_EQ(f.effectiveSize(), w.size) << w.table << "." << w.column;
    }
    // Both columns accept empty strings after the upgrade.
    EXPECT_TRUE(fieldOf(yearPath(), QStringLiteral("Customer"), QStringLiteral("Tel_Home3")).allowZeroLength);
    EXPECT_TRUE(fieldOf(yearPath(), QStringLiteral("Customer"), QStringLiteral("BNote")).allowZeroLength);

    EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Charge")).size(), 12);
    // The staff rows stay, but their join field and the new Version column are Null.
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT Code, JoinD, Version FROM Charge ORDER BY Code")),
        QStringList({ QStringLiteral("3|<null>|<null>"), QStringLiteral("4|<null>|<null>") }));
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT DISTINCT CCode, Charge, Tax FROM Trade")),
        QStringList { QStringLiteral("-1||0") })
        << "every ledger row loses its staff link and is open for a tax invoice";
    // All seven ledger rows remain, the opening balance row included.
    EXPECT_EQ(
        rowsOf(ActiveDB, QStringLiteral("SELECT count(*) FROM Trade")), QStringList { QStringLiteral("7") });
}

TEST_F(OlderYearFileTest, ASecondStartChangesNothing)
{
    // The first start runs with the postal notice expected, so the upgrade and the rebuild both
    // happen there.
    ScriptedResponder answers;
    answers.expect(kPostalNotice, kPostalTitle);
    ASSERT_TRUE(startUp());
    ASSERT_FALSE(answers.pending());
    restart();

    // The running balance moves after the upgrade; the opening balance must not follow it.
    execOn(yearPath(), { QStringLiteral("UPDATE Customer SET TotNoPay = 99999 WHERE Code = 1") });
    // Maps each file name in a folder to its bytes, so the whole data and settings folders can be
    // compared.
    const auto snapshot = [](const QString& folder) {
        QMap<QString, QByteArray> files;
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            files.insert(f, fileBytes(QDir(folder).filePath(f)));
        return files;
    };
    const QMap<QString, QByteArray> data = snapshot(app.dbFolder());
    const QMap<QString, QByteArray> stored = snapshot(app.settingsFolder());

    ASSERT_TRUE(startUp());
    restart();

    // The same file names and the same bytes in the data folder, and an unchanged settings folder,
    // after the second start.
    EXPECT_EQ(snapshot(app.dbFolder()).keys(), data.keys());
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        EXPECT_TRUE(fileBytes(dbPath(it.key())) == it.value()) << it.key().toStdString() << " changed";
    EXPECT_TRUE(snapshot(app.settingsFolder()) == stored);
    // Still 10500, the value from the upgrade, not one worked out from the changed 99999.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")),
        QStringList { QStringLiteral("10500") });
}

// The opening balances follow the rule the register's check applies: the check run right after the
// upgrade finds every balance right, the payment discounts of customer 1 included.
TEST_F(OlderYearFileTest, TheBalanceCheckAfterTheUpgradeChangesNothing)
{
    postalRebuildDone();
    ASSERT_TRUE(startUp());
    const QStringList before = rowsOf(yearPath(), QStringLiteral("SELECT Code, TotNoPay FROM Customer ORDER BY Code"));
    // Runs the register's own balance check over the upgraded file.
    const BalanceCheckResult check = CheckBalances(ActiveDB);
    ASSERT_TRUE(check.ok);
    // The message for no corrections at all.
    EXPECT_EQ(BalanceCheckMessage(check.corrections), QStringLiteral("모든 자료가 정상입니다."));
    // The check changed no running balance either.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, TotNoPay FROM Customer ORDER BY Code")), before);
}

// The older file as earlier versions left it, with what a dealer's hand or a converter stored: a
// balance as text, an empty class, a sale stored as text.
void storeOldForms(const QString& path)
{
    // Check constraints are turned off, so text can go into columns the layout checks. The
    // customer gets an empty class and a balance with digit separators. The sale has an amount
    // with separators and a date with dots.
    execOn(path,
        { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES (5, '', '텍스트상회', '1,234,500')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, SaleAll, Collect, DealDate) VALUES "
                           "(8, 1, 0, 5, '54,000', 0, '2026.03.02')") });
}

// The stored forms before the upgrade. typeof shows text, and the empty class appears as an empty
// field.
const QStringList kOldForms = { QStringLiteral("5|text||text|1,234,500"), QStringLiteral("8|text|54,000|2026.03.02") };
// The forms after the upgrade: integers without separators, an empty class read as 0, and the date
// with dashes.
const QStringList kNewForms = { QStringLiteral("5|integer|0|integer|1234500"), QStringLiteral("8|integer|54000|2026-03-02") };

QStringList oldOrNewForms(const QString& path)
{
    // One row for customer 5 and one for Trade 8, joined into one list, so both can be compared in
    // one check.
    return rowsOf(path, QStringLiteral("SELECT Code, typeof(Section), Section, typeof(TotNoPay), TotNoPay FROM Customer "
                                       "WHERE Code = 5"))
        + rowsOf(path, QStringLiteral("SELECT Code, typeof(SaleAll), SaleAll, DealDate FROM Trade WHERE Code = 8"));
}

// Layout and values are one step: the older layout's checked columns do not stop at a value stored
// as text, and the values are in form when the layout is.
TEST_F(OlderYearFileTest, TextValuesInCheckedColumnsDoNotStopTheUpgrade)
{
    storeOldForms(yearPath());
    postalRebuildDone();
    ASSERT_TRUE(startUp());
    // 21 columns means the layout upgrade ran even though checked columns held text.
    EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Customer")).size(), 21);
    EXPECT_TRUE(columnsOf(yearPath(), QStringLiteral("Trade")).contains(QStringLiteral("Tax")));
    EXPECT_TRUE(columnsOf(yearPath(), QStringLiteral("Trade")).contains(QStringLiteral("Tel_Home4")));
    EXPECT_EQ(oldOrNewForms(yearPath()), kNewForms);
    // Customer 5: 1234500 − 54000 sold and not collected = 1180500.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 5")),
        QStringList { QStringLiteral("1180500") });
}

// A value no reading makes plain is named in Korean with its row, left, and the file comes to its
// layout all the same; the next start asks nothing.
TEST_F(OlderYearFileTest, AValueThatCannotBePutInFormIsNamedAndTheUpgradeCompletes)
{
    storeOldForms(yearPath());
    // A balance that no reading turns into a number, stored in customer 2.
    execOn(yearPath(), { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                           QStringLiteral("UPDATE Customer SET TotNoPay = '약 1200' WHERE Code = 2") });
    postalRebuildDone();
    {
        ScriptedResponder answers;
        // The message starts with the year file's path and names the customer by code and name,
        // with the value in quotes.
        answers.expect(yearPath()
                + QStringLiteral("\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n해당 자료를 찾아 바르게 고쳐 "
                                 "주십시오.\r\n\r\n거래처 2 (동해기름): 잔액 \"약 1200\""),
            QStringLiteral("Orvane"));
        ASSERT_TRUE(startUp());
        EXPECT_FALSE(answers.pending());
    }
    EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Customer")).size(), 21);
    EXPECT_TRUE(columnsOf(yearPath(), QStringLiteral("Trade")).contains(QStringLiteral("Tax")));
    EXPECT_EQ(oldOrNewForms(yearPath()), kNewForms);
    // The value that could not be read is set to Null in its column.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT typeof(TotNoPay) FROM Customer WHERE Code = 2")), QStringList { "null" });
    // The original text is kept in UnclearValues under the row's key.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT RowKey, Value FROM UnclearValues WHERE ColumnName = 'TotNoPay'")),
        QStringList { "2|약 1200" });
    restart();
    // A second start after the upgrade still succeeds.
    ASSERT_TRUE(startUp());
}

// Whatever keeps the step from its end (another copy holding the file while the operator stops the
// wait for it, a full disk) it is said in Korean, the file is left exactly as it was, and the program
// does not go on with it.
TEST_F(OlderYearFileTest, AnUpgradeThatCannotFinishLeavesTheFileAsItWasAndTheProgramStops)
{
    storeOldForms(yearPath());
    postalRebuildDone();
    const QByteArray before = fileBytes(yearPath());
    {
        // A child process holds a write lock on the year file, so the upgrade cannot get its own.
        LockHolder holder(yearPath(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(holder.locked());
        // The waiting dialog is closed with Escape as soon as it opens, as an operator would stop
        // the wait.
        ModalScript stop([](QDialog* d) {
            if (d->objectName() == QLatin1String("waitMessageBox")) QTest::keyClick(d, Qt::Key_Escape);
        });
        ScriptedResponder answers;
        answers.expect(yearPath()
                + QStringLiteral("\r\n연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다.\r\n"
                                 "다른 곳에서 이 파일을 쓰고 있습니다. 그 작업이 끝난 뒤 다시 시작하십시오."),
            QStringLiteral("Orvane"));
        EXPECT_FALSE(startUp());
        EXPECT_FALSE(answers.pending());
    }
    // The program ended once, with exit code 0.
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    restart();
    EXPECT_TRUE(fileBytes(yearPath()) == before);

    // The full-disk case runs in a child process, so the fault layer it installs does not affect
    // the rest of the tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installs the fault-injecting file layer before the year file is opened, so every write
        // goes through it.
        faultvfs::install();
        // No byte more reaches the file.
        faultvfs::setDiskFullFor(QStringLiteral("OIL2026.MDB"), 0);
        AppTitle = QStringLiteral("Orvane");
        ActiveDB = dao::Database::open(yearPath());
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다."));
        // Calls the upgrade directly on a connection of its own, without running start-up.
        const bool upgraded = ActiveDB && UpgradeYearFile(ActiveDB);
        // 2 means the upgrade reported success and 3 means the expected message was not shown.
        // Only 0 means it failed and said so.
        _exit(upgraded ? 2 : answers.pending() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fileBytes(yearPath()) == before);
    // 16 columns and the old value forms: nothing of the upgrade reached the file.
    EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Customer")).size(), 16);
    EXPECT_EQ(oldOrNewForms(yearPath()), kOldForms);
}

// A start killed at any step of the upgrade, and started again: the file is wholly old (its layout,
// its values as they were) or wholly new (the layout, the values in form, the opening balances).
TEST_F(OlderYearFileTest, AStartKilledAtAnyStepOfTheUpgradeLeavesTheFileOldOrNew)
{
    storeOldForms(yearPath());
    // Opening balances the finished upgrade must give. Customer 5's 1180500 comes from the text
    // values stored above.
    const QStringList computed = { QStringLiteral("1|10500"), QStringLiteral("2|30000"), QStringLiteral("3|0"),
        QStringLiteral("4|-5000"), QStringLiteral("5|1180500") };
    bool finished = false;
    int kills = 0;
    // Round n kills the child at the n-th file event. Each round starts from the file the previous
    // kill left behind, and the loop stops at the first round that runs to the end.
    for (int n = 1; n <= 80 && !finished; ++n) {
        SCOPED_TRACE(n);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faultvfs::install();
            AppTitle = QStringLiteral("Orvane");
            ActiveDB = dao::Database::open(yearPath());
            if (!ActiveDB) _exit(1);
            // The hook is copied into the file layer, so the counter is shared through a pointer
            // and every call counts on the same number.
            auto count = std::make_shared<int>(0);
            faultvfs::setEventHook([n, count](faultvfs::Event, const QString&) {
                if (++*count == n) _exit(9);
            });
            _exit(UpgradeYearFile(ActiveDB) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit 1 means the file could not be opened or the upgrade reported failure. Neither is
        // allowed here.
        ASSERT_NE(WEXITSTATUS(status), 1);
        finished = WEXITSTATUS(status) == 0;
        if (!finished) ++kills;
        const QStringList customer = columnsOf(yearPath(), QStringLiteral("Customer"));
        // 21 Customer columns means the new layout and 16 means the old one. Any other count is a
        // mix and fails.
        const bool isNew = customer.size() == 21;
        EXPECT_TRUE(isNew || customer.size() == 16) << customer.join(u',').toStdString();
        // The Trade and Charge layouts and the value forms must agree with the Customer layout,
        // whichever state the file is in.
        EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Trade")).contains(QStringLiteral("Tax")), isNew);
        EXPECT_EQ(columnsOf(yearPath(), QStringLiteral("Charge")).size(), isNew ? 12 : 11);
        EXPECT_EQ(oldOrNewForms(yearPath()), isNew ? kNewForms : kOldForms);
        if (isNew) {
            EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), computed);
        }
    }
    EXPECT_TRUE(finished) << "the upgrade never ran to its end";
    // More than one kill proves the loop really cut the upgrade at several points before it
    // finished.
    EXPECT_GT(kills, 1);
}

TEST_F(OlderYearFileTest, AnOpeningBalanceTooLargeForItsColumnIsNamedAndTheRestAreComputed)
{
    // Customer 5's running balance and payments together pass the largest long integer; customer
    // 6's running balance less its sales passes the smallest.
    execOn(yearPath(),
        { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES "
                         "(5, 0, '큰손상회', 2000000000), (6, 0, '빚진상회', -2000000000)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll, Collect, DealDate) VALUES "
                           "(8, 5, 5, 2000000000, 2000000000, '2026-02-01'), (9, 1, 6, 2000000000, 0, '2026-02-01')") });
    postalRebuildDone();
    {
        ScriptedResponder answers;
        // Both customers are listed under one heading, each line holding the code, two spaces and
        // the name.
        answers.expect(
            kBalanceTooLarge + QStringLiteral("5  큰손상회\r\n6  빚진상회"), QStringLiteral("Orvane"));
        ASSERT_TRUE(startUp());
        EXPECT_FALSE(answers.pending());
    }
    EXPECT_TRUE(columnsOf(yearPath(), QStringLiteral("Customer")).contains(QStringLiteral("BaseNoPay")));
    // Both balances that did not fit are set to 0. The others are computed as in the upgrade
    // without them.
    const QStringList balances = { QStringLiteral("1|10500"), QStringLiteral("2|30000"),
        QStringLiteral("3|0"), QStringLiteral("4|-5000"), QStringLiteral("5|0"), QStringLiteral("6|0") };
    EXPECT_EQ(
        rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), balances);

    // The register reads the new column: it opens without a message and lists every customer.
    const auto registerOpens = [] {
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(0);
        QStringList listed;
        for (int row = 1; row <= w->grdList->maxRows(); ++row)
            if (!w->grdList->cellText(1, row).isEmpty()) listed << w->grdList->cellText(1, row);
        ui::Forms::unload<FrmClient>();
        return listed.size();
    };
    EXPECT_EQ(registerOpens(), 6);

    // The step is done: a second start neither asks again nor changes the file.
    restart();
    // The file as the first start left it. The second start must not write it.
    const QByteArray before = fileBytes(yearPath());
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(fileBytes(yearPath()) == before);
    EXPECT_EQ(
        rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), balances);
    EXPECT_EQ(registerOpens(), 6);
}

// ---- The short-date format

TEST_F(StartupTest, StartUpSwitchesTheShortDateFormatAndTheEndPutsItBack)
{
    // A format unlike the one start-up switches to, so the switch and the restore can both be
    // seen.
    shell::setShortDateFormat(QStringLiteral("M/d/yy"));
    postalRebuildDone();
    ASSERT_TRUE(startUp());
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    // The program's own reader gives the same switched format.
    EXPECT_EQ(GetShortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    // The format that was in place before is kept, so the end of the program can put it back.
    EXPECT_EQ(SavedDateFormat, QStringLiteral("M/d/yy"));

    EXPECT_THROW(EndProgram(), ui::ProgramTerminated);
    // The end of the program restores the saved format and exits with code 0.
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("M/d/yy"));
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
}

// The archiver waits while a copy runs: start-up marks the data folder before it opens a database in
// it, and the end lets go only after closing the shared connection.
TEST_F(StartupTest, TheDataFolderIsHeldFromStartUpToTheEnd)
{
    postalRebuildDone();
    ASSERT_TRUE(startUp());
    // Both the program's own flag and the folder's mark, which another process can see, show the
    // hold.
    EXPECT_TRUE(DataFolderHeld());
    EXPECT_TRUE(IsDataFolderInUse(app.dbFolder()));
    // A copy of the shared connection, kept so it can be checked after the program ends and the
    // global is cleared.
    const DbPtr shared = ActiveDB;
    ASSERT_TRUE(shared && shared->isOpen());

    EXPECT_THROW(EndProgram(), ui::ProgramTerminated);
    // By the time the hold is gone, the connection is closed.
    EXPECT_FALSE(shared->isOpen());
    EXPECT_FALSE(DataFolderHeld());
    EXPECT_FALSE(IsDataFolderInUse(app.dbFolder()));
}

TEST_F(StartupTest, SetDateFormatRestoresOnlyWhatItSaved)
{
    shell::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    // 1 restores the saved format, but nothing has been saved yet, so the format stays.
    SetDateFormat(1); // nothing saved yet
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    // 7 changes nothing either.
    SetDateFormat(7);
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    // 0 saves the current format and switches to the year-first one.
    SetDateFormat(0);
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    // 1 now puts back the format that 0 saved.
    SetDateFormat(1);
    EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
}

// ---- The postal-code rebuild

class PostalRebuildTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // A revised list out of postal-code order, one place without a parcel range, one with an
        // empty one; the template holds a stale row from the list it shipped with.
        execOn(dbPath(QStringLiteral("dbPost.mdb")),
            { QStringLiteral("DELETE FROM post"),
                QStringLiteral("INSERT INTO post VALUES ('612-020', '부산', '해운대구', '우동', '1-100'), "
                               "('100-010', '서울', '중구', '소공동', NULL), "
                               "('135-080', '서울', '강남구', '역삼동', '')") });
        // A row from an older list in the template. A finished rebuild must remove it.
        execOn(templatePath(),
            { QStringLiteral("INSERT INTO PostCode VALUES ('999999', '옛 주소', '옛동', '1')") });
    }

    // What the postal check needs of start-up when it is called on its own.
    void prepareCheck()
    {
        // CheckPostCodeUpgrade called on its own needs the application title and the data folder
        // that start-up would otherwise set.
        AppTitle = QStringLiteral("Orvane");
        DBFolder = app.dbFolder();
    }

    // Rows as the rebuild makes them: the dash is taken out of the code, and province and district
    // are joined with a space. '612-020', '부산', '해운대구' becomes '612020|부산 해운대구'. A Null range
    // becomes one space and an empty range stays empty.
    const QStringList rebuilt { QStringLiteral("100010|서울 중구|소공동| "),
        QStringLiteral("135080|서울 강남구|역삼동|"), QStringLiteral("612020|부산 해운대구|우동|1-100") };
    const QStringList stale { QStringLiteral("999999|옛 주소|옛동|1") };
};

TEST_F(PostalRebuildTest, FirstStartRebuildsTheTemplatesTableAndLinksTheYearFilesToIt)
{
    // A year file of another year with its own PostCode table. The rebuild must link it.
    const QString lastYear = copyOfTemplate(QStringLiteral("OIL2025.MDB"));
    // A year file whose PostCode already links to the template. The rebuild must not touch it.
    const QString linked = copyOfTemplate(QStringLiteral("OIL2024.MDB"));
    {
        DbPtr db = dao::Database::open(linked);
        ASSERT_TRUE(db->dropTable(QStringLiteral("PostCode")));
        ASSERT_TRUE(db->createLink(QStringLiteral("PostCode"), templatePath(), QStringLiteral("PostCode")));
    }
    const QByteArray linkedBefore = fileBytes(linked);
    // A file that matches the year-file name pattern but is no database. It must be left exactly
    // as it was.
    const QByteArray notes(700, '#');
    writeFile(dbPath(QStringLiteral("Oil_notes.mdb")), notes);

    ScriptedResponder answers;
    answers.expect(kPostalNotice, kPostalTitle);
    ASSERT_TRUE(startUp());

    EXPECT_EQ(postC(), QStringLiteral("ok"));
    EXPECT_EQ(rowsOf(templatePath(), QStringLiteral("SELECT * FROM PostCode")), rebuilt)
        << "in postal-code order";
    const DbPtr templ = dao::Database::open(templatePath());
    // The template keeps its table as a real local table, never as a link to itself.
    EXPECT_FALSE(templ->findTable(QStringLiteral("PostCode"), true)->linked) << "never linked to itself";
    const auto fields = templ->fields(QStringLiteral("PostCode"));
    ASSERT_TRUE(fields);
    QStringList columns;
    // Each of the four columns is text, 60 wide, and accepts empty strings.
    for (const dao::FieldDef& f : *fields) {
        columns << f.name;
        EXPECT_EQ(f.type, dao::TypeText);
        EXPECT_EQ(f.size, 60);
        EXPECT_TRUE(f.allowZeroLength);
    }
    EXPECT_EQ(columns,
        QStringList({ QStringLiteral("Code"), QStringLiteral("City"), QStringLiteral("Village"),
            QStringLiteral("DDD") }));

    // Both this year's file and the older one now link to the template's table, and read the
    // rebuilt rows through the link.
    for (const QString& year : { yearPath(), lastYear }) {
        SCOPED_TRACE(year.toStdString());
        const DbPtr db = dao::Database::open(year);
        const auto table = db->findTable(QStringLiteral("PostCode"), true);
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->linked);
        EXPECT_EQ(table->sourceTable, QStringLiteral("PostCode"));
        // Compared as canonical paths, so a different spelling of the same template path still
        // matches.
        EXPECT_EQ(
            QFileInfo(table->sourcePath).canonicalFilePath(), QFileInfo(templatePath()).canonicalFilePath());
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT * FROM PostCode")), rebuilt);
    }
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT * FROM PostCode")), rebuilt)
        << "the shared connection sees the link";
    EXPECT_EQ(fileBytes(linked), linkedBefore) << "a file that already links is left alone";
    EXPECT_EQ(fileBytes(dbPath(QStringLiteral("Oil_notes.mdb"))), notes);
}

TEST_F(PostalRebuildTest, TheTemplateIsNeverLinkedToItselfWhateverTheCaseOfItsName)
{
    prepareCheck();
    // Each round renames the file from the name the previous round gave it.
    QString current = templatePath();
    for (const QString& name : { QStringLiteral("oilbasic.mdb"), QStringLiteral("OilBasic.Mdb") }) {
        SCOPED_TRACE(name.toStdString());
        const QString renamed = dbPath(name);
        ASSERT_TRUE(QFile::rename(current, renamed));
        current = renamed;
        // The done-mark is removed, so the check runs again after each rename.
        settings::remove(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"));

        ScriptedResponder answers;
        answers.expect(kPostalNotice, kPostalTitle);
        CheckPostCodeUpgrade();

        // DbList holds the files found with a local PostCode table. The template is among them
        // under its new name.
        EXPECT_TRUE(DbList.contains(name)) << "the template holds a local PostCode";
        const DbPtr templ = dao::Database::open(renamed);
        const auto table = templ->findTable(QStringLiteral("PostCode"), true);
        ASSERT_TRUE(table);
        // The table stays local, whatever the case of the template's name.
        EXPECT_FALSE(table->linked);
        EXPECT_EQ(rowsOf(templ, QStringLiteral("SELECT * FROM PostCode")), rebuilt);
    }
}

TEST_F(PostalRebuildTest, NoRebuildOnceDoneForThisUser)
{
    prepareCheck();
    const QString lastYear = copyOfTemplate(QStringLiteral("OIL2025.MDB"));
    postalRebuildDone();
    // The bytes of both files are kept, so any write by the check would show.
    const QByteArray templateBefore = fileBytes(templatePath());
    const QByteArray yearBefore = fileBytes(lastYear);

    CheckPostCodeUpgrade();

    EXPECT_EQ(fileBytes(templatePath()), templateBefore);
    EXPECT_EQ(fileBytes(lastYear), yearBefore);
}

// Installing the program again replaces the template, whose postal table ships empty; the year files
// read it through their links, so it is filled again though this user rebuilt it before: silently,
// as the notice was for this dealer's list and was shown once.
TEST_F(PostalRebuildTest, ATemplateInstalledAgainIsFilledAgain)
{
    prepareCheck();
    const QString lastYear = copyOfTemplate(QStringLiteral("OIL2025.MDB"));
    postalRebuildDone();
    // An empty postal table, as a fresh install leaves it, with the done-mark still set for this
    // user.
    execOn(templatePath(), { QStringLiteral("DELETE FROM PostCode") });

    ScriptedResponder answers;
    CheckPostCodeUpgrade();
    // No message at all: the rebuild happens without the notice. On failure, the texts shown are
    // printed joined by '|'.
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(u'|').toStdString();

    EXPECT_EQ(rowsOf(templatePath(), QStringLiteral("SELECT * FROM PostCode")), rebuilt);
    // The year file reads the refilled table through its link.
    EXPECT_EQ(rowsOf(lastYear, QStringLiteral("SELECT * FROM PostCode")), rebuilt);
    EXPECT_EQ(postC(), QStringLiteral("ok"));
}

TEST_F(PostalRebuildTest, NoRebuildWhenTheTemplateHoldsNoTableToRebuild)
{
    prepareCheck();
    const struct
    {
        const char* what;
        std::function<void(const QString&)> prepare;
    } cases[] = {
        { "DDD 40 wide",
            [](const QString& p) {
                rebuildTable(p, QStringLiteral("PostCode"), {}, QStringLiteral("DDD"), 40);
            } },
        { "no PostCode table",
            [](const QString& p) { execOn(p, { QStringLiteral("DROP TABLE PostCode") }); } },
        { "PostCode without DDD",
            [](const QString& p) { execOn(p, { QStringLiteral("ALTER TABLE PostCode DROP COLUMN DDD") }); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh template copy for each case, so one case's change does not carry into the next.
        ASSERT_TRUE(app.copyTemplate());
        c.prepare(templatePath());
        const QByteArray before = fileBytes(templatePath());

        CheckPostCodeUpgrade();

        EXPECT_EQ(fileBytes(templatePath()), before);
        // Nothing is rebuilt, so no done-mark is stored.
        EXPECT_EQ(postC(), QStringLiteral("<unset>"));
    }
}

TEST_F(PostalRebuildTest, AMissingOrUnreadableFileIsNamedOnceAndStartUpGoesOn)
{
    const struct
    {
        const char* what;
        QString file;
        bool garbage;
    } cases[] = {
        { "postal source missing", QStringLiteral("dbPost.mdb"), false },
        { "postal source no database", QStringLiteral("dbPost.mdb"), true },
        { "template missing", QStringLiteral("OILBasic.MDB"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(app.copyTemplate());
        // A row in the template, so the check below can show the template kept its table as it
        // was.
        execOn(templatePath(),
            { QStringLiteral("INSERT INTO PostCode VALUES ('999999', '옛 주소', '옛동', '1')") });
        copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        const QByteArray templateBefore = fileBytes(templatePath());
        QFile::remove(dbPath(c.file));
        if (c.garbage) writeFile(dbPath(c.file), QByteArray(900, 'p'));

        ScriptedResponder answers;
        // An empty text matches any message. The checks below look at what was actually shown.
        answers.expectContains(QString());
        ASSERT_TRUE(startUp());

        // Exactly one message, and it names the file at fault. The case of the path is ignored in
        // the comparison.
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_TRUE(answers.requests()[0].text.contains(dbPath(c.file), Qt::CaseInsensitive))
            << answers.requests()[0].text.toStdString();
        EXPECT_EQ(postC(), QStringLiteral("<unset>"));
        // The switched date format shows start-up went on past the postal check.
        EXPECT_EQ(shell::shortDateFormat(), QStringLiteral("yyyy-MM-dd")) << "start-up went on";
        // Only when the template exists at all can its bytes be compared.
        if (QFile::exists(templatePath())) {
            EXPECT_EQ(fileBytes(templatePath()), templateBefore);
        }
        // This year's file keeps its own PostCode and gets no link.
        EXPECT_FALSE(dao::Database::open(yearPath())->findTable(QStringLiteral("PostCode"))->linked);
        restart();
    }
}

TEST_F(PostalRebuildTest, AFailureInTheMiddleLeavesTheTemplatesTableAsItWas)
{
    prepareCheck();
    // The template's DDD becomes 30 wide, so the check goes on to a rebuild.
    rebuildTable(templatePath(), QStringLiteral("PostCode"), {}, QStringLiteral("DDD"), 30);
    // A place name too long for the rebuilt table, between two good rows.
    execOn(dbPath(QStringLiteral("dbPost.mdb")),
        { QStringLiteral("INSERT INTO post VALUES ('200-010', '%1', '%2', '효자동', NULL)")
                .arg(QString(35, u'강'), QString(30, u'원')) });
    const QString lastYear = copyOfTemplate(QStringLiteral("OIL2025.MDB"));
    const QByteArray yearBefore = fileBytes(lastYear);

    ScriptedResponder answers;
    // The notice comes first. A failure message follows it.
    answers.expect(kPostalNotice, kPostalTitle)
        .expectContains(QStringLiteral("우편번호를 개정판으로 바꾸지 못했습니다."));
    // The beep count before the check, so exactly one beep can be told apart from earlier ones.
    const int beeps = ui::beepCount();
    CheckPostCodeUpgrade();

    EXPECT_EQ(ui::beepCount(), beeps + 1);
    // The template still holds only its stale row, and DDD is still 30 wide.
    EXPECT_EQ(rowsOf(templatePath(), QStringLiteral("SELECT * FROM PostCode")), stale);
    EXPECT_EQ(fieldOf(templatePath(), QStringLiteral("PostCode"), QStringLiteral("DDD")).size, 30);
    EXPECT_EQ(postC(), QStringLiteral("<unset>"));
    // A failed rebuild changes no year file's link.
    EXPECT_EQ(fileBytes(lastYear), yearBefore) << "nothing is relinked";
}

// How another copy holds a year file, one test each (each takes two starts with a postal rebuild).
struct Holding
{
    const char* name;
    const char* what;
    const char* begin;
};

// BEGIN IMMEDIATE takes a write lock that lets readers in. In SQLite's default journal mode, BEGIN
// EXCLUSIVE keeps readers out as well.
const Holding kHoldings[] = {
    { "ForWriting", "held for writing: it can be read, not changed", "BEGIN IMMEDIATE" },
    { "Exclusively", "held exclusively: it cannot even be read", "BEGIN EXCLUSIVE" },
};

class PostalRebuildBesideAHeldFileTest : public PostalRebuildTest,
                                         public ::testing::WithParamInterface<Holding>
{
};

// Makes gtest print a parameter by its short name.
void PrintTo(const Holding& h, std::ostream* os)
{
    *os << h.name;
}

TEST_P(PostalRebuildBesideAHeldFileTest, AYearFileAnotherCopyHoldsIsNamedAndRelinkedAtTheNextStart)
{
    const Holding& c = GetParam();
    {
        SCOPED_TRACE(c.what);
        // The template's table holds only a stale row, so the rebuild has something to replace and
        // the held file keeps that row.
        execOn(templatePath(),
            { QStringLiteral("DELETE FROM PostCode"),
                QStringLiteral("INSERT INTO PostCode VALUES ('999999', '옛 주소', '옛동', '1')") });
        const QString lastYear = copyOfTemplate(QStringLiteral("OIL2025.MDB"));
        // Another copy holds this file throughout the first start.
        const QString busy = copyOfTemplate(QStringLiteral("OIL2024.MDB"));
        {
            LockHolder other(busy, c.begin);
            ASSERT_TRUE(other.locked());
            ScriptedResponder answers;
            // The notice, then a message naming the held file.
            answers.expect(kPostalNotice, kPostalTitle).expectContains(QStringLiteral("OIL2024.MDB"));
            ASSERT_TRUE(startUp());
            // value() gives an empty request when there is no second one, so a missing message
            // still passes this check. The message must not name the year file that was linked.
            EXPECT_FALSE(answers.requests().value(1).text.contains(QStringLiteral("OIL2025.MDB")));
        }
        // The done-mark is not set while one year file keeps its own table, so the next start
        // tries again.
        EXPECT_EQ(postC(), QStringLiteral("<unset>")) << "not done while a year file keeps its own table";
        EXPECT_TRUE(dao::Database::open(lastYear)->findTable(QStringLiteral("PostCode"))->linked);
        EXPECT_FALSE(dao::Database::open(busy)->findTable(QStringLiteral("PostCode"))->linked);
        // The held file still has its own table and stale row.
        EXPECT_EQ(rowsOf(busy, QStringLiteral("SELECT * FROM PostCode")), stale);

        // Let go: the next start does it.
        restart();
        {
            ScriptedResponder answers;
            answers.expect(kPostalNotice, kPostalTitle);
            // With the file let go, the next start shows the notice again and finishes the
            // rebuild.
            ASSERT_TRUE(startUp());
        }
        EXPECT_EQ(postC(), QStringLiteral("ok"));
        // All three year files now link to the rebuilt table.
        for (const QString& year : { yearPath(), lastYear, busy }) {
            SCOPED_TRACE(year.toStdString());
            EXPECT_TRUE(dao::Database::open(year)->findTable(QStringLiteral("PostCode"))->linked);
            EXPECT_EQ(rowsOf(year, QStringLiteral("SELECT * FROM PostCode")), rebuilt);
        }
        restart();
        // Removes the done-mark and the year files this test made, leaving the settings and data
        // folders as they were before.
        settings::remove(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"));
        for (const QString& year : { yearPath(), lastYear, busy })
            QFile::remove(year);
    }
}

// Each holding runs as its own test, named after the holding.
INSTANTIATE_TEST_SUITE_P(Holdings, PostalRebuildBesideAHeldFileTest, ::testing::ValuesIn(kHoldings),
    [](const ::testing::TestParamInfo<Holding>& info) { return std::string(info.param.name); });

TEST_F(PostalRebuildTest, FindDatabasesWithTableListsTheFilesWithALocalTableOfExactlyThatName)
{
    // Lower case, to show a name differing in case from the pattern is still matched.
    copyOfTemplate(QStringLiteral("oil2025.mdb"));
    const QString linked = copyOfTemplate(QStringLiteral("OIL2024.MDB"));
    {
        DbPtr db = dao::Database::open(linked);
        ASSERT_TRUE(db->dropTable(QStringLiteral("PostCode")));
        ASSERT_TRUE(db->createLink(QStringLiteral("PostCode"), templatePath(), QStringLiteral("PostCode")));
    }
    execOn(copyOfTemplate(QStringLiteral("OilOther.mdb")),
        { QStringLiteral("DROP TABLE PostCode"), QStringLiteral("CREATE TABLE postcode (Code TEXT(60))") });
    // A matching name without the table is not listed.
    execOn(copyOfTemplate(QStringLiteral("OIL2023.MDB")), { QStringLiteral("DROP TABLE PostCode") });
    // Matches the pattern but is no database. It must be skipped, not counted.
    writeFile(dbPath(QStringLiteral("Oil_notes.mdb")), QByteArray(700, '#'));
    // A file holding the table but outside the pattern is not listed.
    copyOfTemplate(QStringLiteral("Backup2025.mdb"));

    // The same result with and without a trailing separator on the folder path.
    for (const QString& folder : { app.dbFolder(), app.dbFolder() + QLatin1Char('/') }) {
        SCOPED_TRACE(folder.toStdString());
        // An entry left from before shows that the call replaces the list instead of adding to it.
        DbList << QStringLiteral("left from before");
        // Counts only the template and oil2025.mdb. OIL2024.MDB holds a link, not a local table.
        EXPECT_EQ(FindDatabasesWithTable(folder, QStringLiteral("Oil*.mdb"), QStringLiteral("PostCode")), 2);
        QStringList found = DbList;
        found.sort();
        EXPECT_EQ(found, QStringList({ QStringLiteral("OILBasic.MDB"), QStringLiteral("oil2025.mdb") }));
    }
}

} // namespace

} // namespace startup_test
