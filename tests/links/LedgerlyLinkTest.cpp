// The cash-book link: where the program is found, the one-time migration of the old cash book read
// back row by row, its failures leaving both files as they were, and the argument the program gets.
#include "links/modLedgerlyLink.h"

#include "core/Global.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "support/StandInProgram.h"
#include "support/AppFolderTest.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ledgerly_link_test {

namespace {

// The first box of every migration attempt, shown before anything is copied; the missing-database
// tests expect it too, ahead of their own box.
const QString kNotice = QStringLiteral("현금출납장 DB가 업데이트 되었습니다.\r\n신버전으로 교체작업이 진행 될 것이며,\r\n"
                                       "등록된 자료의 양에 따라 다소 시간이 걸릴 수도 있습니다.");
// The box that closes a successful migration; the racing test counts how many presses recorded it,
// to prove exactly one copy ran.
const QString kDone = QStringLiteral("현금출납장 DB 업그레이드가 완료 되었습니다.\r\n\r\n"
                                     "곧 뜨게 될 신버전 현금출납장에서 최초 한번만 아래 설명대로 [잔액 재정리] 처리를 해 주세요.\r\n\r\n"
                                     "[잔액 재정리 방법]\r\n"
                                     " 현금출납장 프로그램 메뉴상의 [도구] - [잔액 재정리]를 실행하여 주세요.");
// Shown when no executable is found; with a setting that points at a gone folder, the expected
// text adds CRLF and the path the program was looked for at.
const QString kNotFound = QStringLiteral("현금출납장 실행파일을 찾을 수 없습니다.");

// m_app supplies the application folder (path) and its database folder (dbFolder), where every
// cash-book file in these tests lives.
class LedgerlyLinkTest : public AppFolderTest
{
protected:
    QString data(const QString& name) const { return m_app.dbFolder() + u'/' + name; }

    // Opens the file if present, else creates it, then runs each statement. An ASSERT inside this
    // void helper returns only from the helper, so the calling test goes on after a failed
    // statement.
    static void run(const QString& path, const QStringList& statements)
    {
        auto db = QFile::exists(path) ? dao::Database::open(path) : dao::Database::create(path);
        ASSERT_TRUE(db);
        for (const QString& sql : statements)
            ASSERT_GE(db->execute(sql), 0) << qPrintable(sql) << qPrintable(db->lastError().description);
    }
    // Builds the old cash book's two tables, then runs the caller's INSERT statements after the
    // CREATEs, so rows always land in existing tables.
    void makeOld(const QStringList& rows = {}) const
    {
        run(data(QStringLiteral("InOutCash.mdb")),
            QStringList { QStringLiteral("CREATE TABLE Content (Code INTEGER, Content TEXT, Section INTEGER)"),
                QStringLiteral("CREATE TABLE InOutCash (Code INTEGER, CurDate TEXT, Bigo TEXT, Sub TEXT, Detail TEXT, Cash INTEGER)") }
                + rows);
    }
    // The CHECK clause defaults to "1", which every row passes; a test passes "code <> 6" so the
    // last kept old row is refused after the earlier ones were written.
    void makeNew(const QString& ledgerlyCheck = QStringLiteral("1")) const
    {
        run(data(QStringLiteral("dbLedgerly.mdb")),
            { QStringLiteral("CREATE TABLE accounts (id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Section INTEGER)"),
                QStringLiteral("CREATE TABLE ledgerly (id INTEGER PRIMARY KEY, code INTEGER, sDate TEXT, AcntName TEXT, "
                               "detail TEXT, income INTEGER DEFAULT 0, outlay INTEGER DEFAULT 0, CHECK (%1))")
                    .arg(ledgerlyCheck) });
    }
    // Each row becomes one string with cells joined by '|' and NULL written as "Null". A missing
    // file or a failed query returns a single marker string, so comparisons fail visibly instead
    // of crashing.
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        auto db = dao::Database::open(data(QStringLiteral("dbLedgerly.mdb")));
        if (!db) return { QStringLiteral("<no file>") };
        auto rs = db->openSnapshot(sql);
        if (!rs) return { QStringLiteral("<no query>") };
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("Null") : rs->value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    // Ordered by id, so the list follows insertion order.
    QStringList accounts() const { return rows(QStringLiteral("SELECT Code, Name, Section FROM accounts ORDER BY id")); }
    QStringList entries() const
    {
        return rows(QStringLiteral("SELECT code, sDate, AcntName, detail, income, outlay FROM ledgerly ORDER BY id"));
    }
};

// Content's NULL name is left out by the expected accounts. In InOutCash, rows 3, 4 and 5 (no Sub,
// no Cash, or neither) never reach the new book, while rows 1, 2 and 6 do, with dotted dates
// turned into dashes. The doubled quote writes one apostrophe.
const QStringList kOldRows = {
    QStringLiteral("INSERT INTO Content VALUES (2, '현금''s', 1), (1, '매출', 0), (3, NULL, 0)"),
    QStringLiteral("INSERT INTO InOutCash VALUES "
                   "(2, '2024.01.05', 'memo', '  수 입 ', '매출', 1000),"
                   "(1, '2024-01-04', NULL, '수입', '경비', 500),"
                   "(3, '2024.01.06', 'no side', NULL, 'y', 300),"
                   "(4, '2024.01.07', 'no amount', '지출', 'w', NULL),"
                   "(5, '2024.01.08', NULL, NULL, NULL, NULL),"
                   "(6, '2024.01.09', 'pay', '지출', NULL, 70)"),
};

TEST_F(LedgerlyLinkTest, TheOldCashBookIsMigratedOnceAndTheProgramGetsTheDataFolder)
{
    StandInProgram program(m_app.path() + QStringLiteral("/Ledgerly.exe"));
    makeOld(kOldRows);
    makeNew();
    {
        ScriptedResponder responder;
        responder.expect(kNotice, QStringLiteral("현금출납장DB 업그레이드")).expect(kDone, QStringLiteral("Orvane"));
        // The folder is passed with a trailing slash here and without one in the second press;
        // either way the program gets the folder without it.
        ShowLedgerly(m_app.dbFolder() + u'/', QStringLiteral("InOutCash.mdb"));
        ASSERT_TRUE(program.waitForRun());
        EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
    }
    const QStringList expectedAccounts = { QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") };
    const QStringList expectedEntries = { QStringLiteral("1|2024-01-04|경비|Null|0|500"),
        QStringLiteral("2|2024-01-05|매출|memo|1000|0"), QStringLiteral("6|2024-01-09|Null|pay|0|70") };
    EXPECT_EQ(accounts(), expectedAccounts);
    EXPECT_EQ(entries(), expectedEntries);
    // After success the old file is gone and OLDdbLedgerly.mdb exists beside the new one.
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));

    // Done is done: no notice, no second copy, even with an old cash book back in the folder.
    makeOld(kOldRows);
    // Removing the record makes waitForRun wait for this second start, not report the first.
    QFile::remove(program.recordPath());
    // No expectations: this press must show no box at all, even though an old cash book is back in
    // the folder.
    ScriptedResponder responder;
    ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(accounts(), expectedAccounts);
    EXPECT_EQ(entries(), expectedEntries);
}

TEST_F(LedgerlyLinkTest, AFailingLateRowLeavesBothFilesAsTheyWere)
{
    StandInProgram program(m_app.path() + QStringLiteral("/Ledgerly.exe"));
    makeOld(kOldRows);
    // Row 6 comes last among the kept rows, so the CHECK fails after rows 1 and 2 are already
    // written; the empty tables below show those writes were undone too.
    makeNew(QStringLiteral("code <> 6"));
    QString folder = m_app.dbFolder();

    ScriptedResponder responder;
    // The second box is matched only on its tail, which names the procedure and module.
    responder.expect(kNotice).expectContains(QStringLiteral(") in procedure ConvLedgerly of Module modLedgerlyLink"));
    EXPECT_FALSE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    EXPECT_TRUE(accounts().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));
}

TEST_F(LedgerlyLinkTest, AnOldCashBookWithoutItsTablesIsToldAndNothingIsWritten)
{
    // An old file that has neither Content nor InOutCash.
    run(data(QStringLiteral("InOutCash.mdb")), { QStringLiteral("CREATE TABLE Other (x)") });
    makeNew();
    QString folder = m_app.dbFolder();
    ScriptedResponder responder;
    // The box quotes the first query of the migration, the one that reads Content, with "Query" as
    // its title.
    responder.expect(kNotice).expect(QStringLiteral("Jet Data Base Engine의 식을 확인하세요.\r"
                                                    "SELECT Code, Content, Section FROM Content where content is not null order by code"),
        QStringLiteral("Query"));
    EXPECT_FALSE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));
}

TEST_F(LedgerlyLinkTest, AMissingNewDatabaseIsToldAfterTheNoticeWithTheSupportNumber)
{
    StandInProgram program(m_app.path() + QStringLiteral("/Ledgerly.exe"));
    makeOld(kOldRows);
    // The support number from the settings goes inside brackets in the sentence; the box title is
    // the path of the missing new database.
    settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("SupportTel"), QStringLiteral("1588-0000"));
    ScriptedResponder responder;
    responder.expect(kNotice)
        .expect(QStringLiteral("현금출납장 신버전 DB를 찾을 수 없습니다.\r\n재설치를 하지 않은 경우 재설치를 하여 주시고,\r\n"
                               "재설치를 한 경우 [1588-0000]로 문의 바랍니다."),
            data(QStringLiteral("dbLedgerly.mdb")));
    ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    // The program must not start when the new database is missing, and the old file stays.
    EXPECT_FALSE(program.ranAfterPause());
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
}

TEST_F(LedgerlyLinkTest, WithoutASupportNumberTheSentenceNamesNone)
{
    makeOld(kOldRows);
    // An empty and an all-blank number both drop the bracketed part entirely.
    for (const QString& blank : { QString(), QStringLiteral("   ") }) {
        settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("SupportTel"), blank);
        QString folder = m_app.dbFolder();
        ScriptedResponder responder;
        responder.expect(kNotice).expect(
            QStringLiteral("현금출납장 신버전 DB를 찾을 수 없습니다.\r\n재설치를 하지 않은 경우 재설치를 하여 주시고,\r\n"
                           "재설치를 한 경우 문의 바랍니다."),
            data(QStringLiteral("dbLedgerly.mdb")));
        EXPECT_FALSE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    }
}

// Takes the list by value and sorts that copy; the kill-point test compares sets of rows, not
// their order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A press in a process of its own, as another copy of the program: the hook is told of each point,
// and every box it shows is written, one text a line, to `shownPath` (answered OK). The process ends
// with 1 when the press let the program start, 0 when it did not.
pid_t pressInChild(const QString& folder, const QString& shownPath, std::function<void(LedgerlyMigrationStep)> hook = {})
{
    // The parent gets the child's pid, or -1 if fork fails, which callers catch with ASSERT_GT;
    // only the child goes on below.
    const pid_t child = fork();
    if (child != 0) return child;
    // Inside the child every box is appended to shownPath on one line (LF to '|', CR dropped) and
    // answered OK, so the parent can read what was shown after the child ends.
    ui::setResponder([shownPath](const ui::MessageRequest& request) {
        QFile shown(shownPath);
        if (shown.open(QIODevice::WriteOnly | QIODevice::Append))
            shown.write(QString(request.text).replace(u'\n', u'|').replace(u'\r', QString()).toUtf8() + '\n');
        return ui::Answer::Ok;
    });
    SetLedgerlyMigrationHookForTests(std::move(hook));
    // ConvLedgerly takes the folder by non-const reference (an empty one is filled in), so a local
    // copy is passed.
    QString at = folder;
    const bool ok = ConvLedgerly(at, QStringLiteral("InOutCash.mdb"));
    // _exit skips the child's exit handlers and test teardown; the exit code alone carries the
    // result to exitCodeOf.
    _exit(ok ? 1 : 0);
}

// Returns -1 when waitpid fails or the child did not exit normally, such as being killed by a
// signal; otherwise its exit code.
int exitCodeOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that does not exist means the child showed no box, giving an empty list.
QStringList shownIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The same rewriting the child applies, so expected texts compare equal to recorded lines.
QString oneLine(QString text)
{
    return text.replace(u'\n', u'|').remove(u'\r');
}

// A point a child stops at until the test lets it go on: it says so through one pipe and waits on
// another.
struct Pause
{
    // Both pipes stay at -1 until created; the destructor closes only descriptors that were
    // opened. A forked child inherits copies of all four.
    int reached[2] = { -1, -1 };
    int proceed[2] = { -1, -1 };
    Pause()
    {
        EXPECT_EQ(pipe(reached), 0);
        EXPECT_EQ(pipe(proceed), 0);
    }
    ~Pause()
    {
        for (int fd : { reached[0], reached[1], proceed[0], proceed[1] })
            if (fd >= 0) close(fd);
    }
    std::function<void(LedgerlyMigrationStep)> at(LedgerlyMigrationStep step)
    {
        // Runs in the child: a step other than the chosen one passes straight through. At the
        // chosen one it signals the parent and blocks until letGo writes; if either pipe call
        // fails the child exits 8, an exit code no test expects.
        return [this, step](LedgerlyMigrationStep now) {
            if (now != step) return;
            char c = 1;
            if (write(reached[1], &c, 1) != 1 || read(proceed[0], &c, 1) != 1) _exit(8);
        };
    }
    bool waitReached()
    {
        char c = 0;
        // Blocks until the child reaches its step; false only if the read does not deliver one
        // byte.
        return read(reached[0], &c, 1) == 1;
    }
    void letGo()
    {
        char c = 1;
        EXPECT_EQ(write(proceed[1], &c, 1), 1);
    }
};

// The migration killed at each of its points (a child process that ends itself there, leaving the
// files as a power cut would), then the cash-book program used on its own for one entry before the
// next press: that press tells a committed copy from none by the cash book's own mark, never by its
// rows, and the cash book ends with every old row once, its own rows untouched, and nothing of the
// run left in the folder.
TEST_F(LedgerlyLinkTest, AMigrationKilledAtEachPointThenAnEntryIsFinishedAtTheNextPress)
{
    // Row 9 and the later entry 10 belong to the new cash book itself and must survive beside the
    // three migrated rows.
    const QStringList expectedAccounts
        = sorted({ QStringLiteral("9|기존|2"), QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") });
    const QStringList expectedEntries = sorted({ QStringLiteral("9|2023-12-31|기존|Null|5|0"),
        QStringLiteral("1|2024-01-04|경비|Null|0|500"), QStringLiteral("2|2024-01-05|매출|memo|1000|0"),
        QStringLiteral("6|2024-01-09|Null|pay|0|70"), QStringLiteral("10|2024-02-01|새 항목|Null|7|0") });
    for (const LedgerlyMigrationStep step : { LedgerlyMigrationStep::Lock, LedgerlyMigrationStep::Copy,
             LedgerlyMigrationStep::Commit, LedgerlyMigrationStep::Rename, LedgerlyMigrationStep::Tidy }) {
        SCOPED_TRACE(int(step));
        // Clears every file, lock files included, so each kill point starts from the same folder.
        for (const QString& name : QDir(m_app.dbFolder()).entryList(QDir::Files))
            QFile::remove(data(name));
        makeOld(kOldRows);
        makeNew();
        // A row already in the new book before the first press, which must neither vanish nor be
        // doubled.
        run(data(QStringLiteral("dbLedgerly.mdb")),
            { QStringLiteral("INSERT INTO accounts (Code, Name, Section) VALUES (9, '기존', 2)"),
                QStringLiteral("INSERT INTO ledgerly (code, sDate, AcntName, income) VALUES (9, '2023-12-31', '기존', 5)") });

        // The child ends itself with code 9 at the chosen step; exit code 9 then proves that point
        // was reached.
        const pid_t child = pressInChild(m_app.dbFolder(), m_app.path() + QStringLiteral("/killed.txt"),
            [step](LedgerlyMigrationStep at) {
                if (at == step) _exit(9);
            });
        ASSERT_GT(child, 0);
        ASSERT_EQ(exitCodeOf(child), 9) << "the run did not reach its point";

        // The dealer keeps the books in the new cash-book program meanwhile.
        run(data(QStringLiteral("dbLedgerly.mdb")),
            { QStringLiteral("INSERT INTO ledgerly (code, sDate, AcntName, income) VALUES (10, '2024-02-01', '새 항목', 7)") });

        {
            ScriptedResponder responder;
            // Every kill point except Tidy expects the full notice and completion boxes on the
            // next press; after a kill at Tidy that press shows none.
            if (step != LedgerlyMigrationStep::Tidy) responder.expect(kNotice).expect(kDone, QStringLiteral("Orvane"));
            QString folder = m_app.dbFolder();
            EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
            // False means every expected box was shown, not just that none was unexpected.
            EXPECT_FALSE(responder.pending());
        }
        EXPECT_EQ(sorted(accounts()), expectedAccounts);
        EXPECT_EQ(sorted(entries()), expectedEntries);
        // Only the new database and its OLD copy remain: no old cash book and no lock file.
        EXPECT_EQ(QDir(m_app.dbFolder()).entryList(QDir::Files, QDir::Name),
            (QStringList { QStringLiteral("OLDdbLedgerly.mdb"), QStringLiteral("dbLedgerly.mdb") }));

        // And a further press has nothing left to do.
        ScriptedResponder responder;
        QString folder = m_app.dbFolder();
        EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
        EXPECT_EQ(sorted(entries()), expectedEntries);
    }
}

// Two copies of the program press at the same moment (two processes): while one migrates, the other
// says so and copies nothing; a press after it finds the work done.
TEST_F(LedgerlyLinkTest, TwoPressesAtOnceCopyTheOldCashBookOnce)
{
    makeOld(kOldRows);
    makeNew();
    const QString shownA = m_app.path() + QStringLiteral("/a.txt");
    const QString shownB = m_app.path() + QStringLiteral("/b.txt");
    Pause pause;
    // The first press stops in the middle of its copy, holding the migration, while the second one
    // runs.
    const pid_t first = pressInChild(m_app.dbFolder(), shownA, pause.at(LedgerlyMigrationStep::Copy));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(pause.waitReached());
    const pid_t second = pressInChild(m_app.dbFolder(), shownB);
    ASSERT_GT(second, 0);
    // Exit 0 means the second press returned false and so did not let the program start.
    EXPECT_EQ(exitCodeOf(second), 0) << "the second press started the program";
    pause.letGo();
    EXPECT_EQ(exitCodeOf(first), 1);

    EXPECT_EQ(shownIn(shownA), (QStringList { oneLine(kNotice), oneLine(kDone) }));
    // The second press recorded exactly one box, the in-progress message, and never the notice.
    EXPECT_EQ(shownIn(shownB), QStringList { QStringLiteral("현금출납장 DB 업그레이드가 다른 곳에서 진행 중입니다.|끝난 뒤 다시 실행해 주십시오.") });
    EXPECT_EQ(accounts(), (QStringList { QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") }));
    // Three entries: rows 1, 2 and 6 of kOldRows, copied once.
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(QDir(m_app.dbFolder()).entryList(QDir::Files, QDir::Name),
        (QStringList { QStringLiteral("OLDdbLedgerly.mdb"), QStringLiteral("dbLedgerly.mdb") }));

    ScriptedResponder none;
    QString folder = m_app.dbFolder();
    EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    EXPECT_EQ(entries().size(), 3);
}

// Presses let loose together on a bigger cash book, again and again: whoever comes first, exactly one
// copies, and no row is ever there twice.
TEST_F(LedgerlyLinkTest, PressesRacingEachOtherNeverCopyTwice)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (const QString& name : QDir(m_app.dbFolder()).entryList(QDir::Files))
            QFile::remove(data(name));
        makeOld({ QStringLiteral("INSERT INTO Content VALUES (1, '매출', 0)"),
            QStringLiteral("INSERT INTO InOutCash WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "SELECT i, '2024.01.05', 'm', '지출', 'x', i FROM n") });
        makeNew();
        QList<pid_t> presses;
        for (int i = 0; i < 3; ++i)
            presses << pressInChild(m_app.dbFolder(), m_app.path() + QStringLiteral("/race%1-%2.txt").arg(round).arg(i));
        int done = 0;
        for (int i = 0; i < presses.size(); ++i) {
            ASSERT_GT(presses[i], 0);
            EXPECT_GE(exitCodeOf(presses[i]), 0);
            // Counts the completion box across all three recordings; it must appear exactly once
            // per round.
            done += shownIn(m_app.path() + QStringLiteral("/race%1-%2.txt").arg(round).arg(i)).count(oneLine(kDone));
        }
        EXPECT_EQ(done, 1);
        // Equal total and distinct counts of 3000 mean every generated row arrived and none twice.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*), count(DISTINCT code) FROM ledgerly")), QStringList { QStringLiteral("3000|3000") });
        EXPECT_EQ(accounts(), QStringList { QStringLiteral("1|매출|0") });
        EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));
        // The lock file the presses share is gone once a round is over.
        EXPECT_FALSE(QFile::exists(data(QStringLiteral("InOutCash.mdb.migrating"))));
    }
}

// The lock file taken away from under a press (a clean-up tool, a copy that cannot see it): a second
// press then gets past it, but the cash book's own write lock and mark still let only one copy in,
// whether the first press is in the middle of its copy or already past its commit.
TEST_F(LedgerlyLinkTest, WithTheLockFileGoneTheCashBookStillGetsOneCopy)
{
    for (const LedgerlyMigrationStep step : { LedgerlyMigrationStep::Copy, LedgerlyMigrationStep::Rename }) {
        SCOPED_TRACE(int(step));
        for (const QString& name : QDir(m_app.dbFolder()).entryList(QDir::Files))
            QFile::remove(data(name));
        makeOld(kOldRows);
        makeNew();
        const QString shownA = m_app.path() + QStringLiteral("/gone-a%1.txt").arg(int(step));
        const QString shownB = m_app.path() + QStringLiteral("/gone-b%1.txt").arg(int(step));
        Pause pause;
        const pid_t first = pressInChild(m_app.dbFolder(), shownA, pause.at(step));
        ASSERT_GT(first, 0);
        ASSERT_TRUE(pause.waitReached());
        // The lock is removed while the first press is paused, so the second finds nothing in its
        // way at the file level.
        ASSERT_TRUE(QFile::remove(data(QStringLiteral("InOutCash.mdb.migrating"))));
        const pid_t second = pressInChild(m_app.dbFolder(), shownB);
        ASSERT_GT(second, 0);
        // Collected before letGo, so the second press ran entirely while the first was still
        // paused.
        const int secondResult = exitCodeOf(second);
        pause.letGo();
        EXPECT_EQ(exitCodeOf(first), 1);
        if (step == LedgerlyMigrationStep::Copy) {
            // Held off by the first press's write lock: told, and nothing written.
            EXPECT_EQ(secondResult, 0);
            // value(1) is the box after the notice and is empty if there is none; it must carry
            // the error naming ConvLedgerly.
            EXPECT_TRUE(shownIn(shownB).value(1).contains(QStringLiteral("in procedure ConvLedgerly"))) << shownIn(shownB).join(u'/').toStdString();
        } else {
            // Past Rename the first press's copy is already committed, so the second finds the
            // work done and returns true.
            EXPECT_EQ(secondResult, 1);
        }
        EXPECT_EQ(accounts(), (QStringList { QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") }));
        EXPECT_EQ(entries().size(), 3);
        EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));
        EXPECT_FALSE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    }
}

TEST_F(LedgerlyLinkTest, NothingToMigrateStartsTheProgramWithoutANotice)
{
    StandInProgram program(m_app.path() + QStringLiteral("/Ledgerly.exe"));
    ScriptedResponder responder;
    ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    ASSERT_TRUE(program.waitForRun());

    // An empty folder is filled in with the application path plus "/Dbs".
    QString folder;
    EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    EXPECT_EQ(folder, m_app.path() + QStringLiteral("/Dbs"));
}

TEST_F(LedgerlyLinkTest, TheProgramIsLookedForThroughItsSettingWhichIsRepairedWhenItsFolderIsGone)
{
    const QString other = m_app.path() + QStringLiteral("/Ledgerly Folder");
    ASSERT_TRUE(QDir().mkpath(other));
    const auto setting = [] {
        return settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("AppPath"),
            QStringLiteral("<none>"));
    };
    const auto setSetting = [](const QString& v) {
        settings::setValue(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("AppPath"), v);
    };
    {
        // With no setting and no executable in the application folder, the plain not-found text is
        // shown.
        ScriptedResponder responder;
        responder.expect(kNotFound, QStringLiteral("Orvane"));
        ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    }
    // A setting pointing at a folder that does not exist: the message names the executable looked
    // for in the application folder, and the setting is rewritten to that folder.
    setSetting(m_app.path() + QStringLiteral("/gone"));
    {
        ScriptedResponder responder;
        responder.expect(kNotFound + QStringLiteral("\r\n") + m_app.path() + QStringLiteral("/Ledgerly.exe"),
            QStringLiteral("Orvane"));
        ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    }
    EXPECT_EQ(setting(), m_app.path());

    setSetting(other);
    StandInProgram program(other + QStringLiteral("/Ledgerly.exe"));
    ScriptedResponder responder;
    // An empty cash-book file name still starts the program with the data folder as its only
    // argument, and a setting whose folder exists is left as it is.
    ShowLedgerly(m_app.dbFolder(), QString());
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
    EXPECT_EQ(setting(), other);
}

} // namespace

} // namespace ledgerly_link_test
