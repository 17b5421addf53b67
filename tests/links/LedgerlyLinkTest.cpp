// The cash-book link: where the program is found, the one-time migration of the old cash book read
// back row by row, its failures leaving both files as they were, and the argument the program gets.
#include "links/modLedgerlyLink.h"

#include "core/Global.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "support/StandInProgram.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kNotice = QStringLiteral("현금출납장 DB가 업데이트 되었습니다.\r\n신버전으로 교체작업이 진행 될 것이며,\r\n"
                                       "등록된 자료의 양에 따라 다소 시간이 걸릴 수도 있습니다.");
const QString kDone = QStringLiteral("현금출납장 DB 업그레이드가 완료 되었습니다.\r\n\r\n"
                                     "곧 뜨게 될 신버전 현금출납장에서 최초 한번만 아래 설명대로 [잔액 재정리] 처리를 해 주세요.\r\n\r\n"
                                     "[잔액 재정리 방법]\r\n"
                                     " 현금출납장 프로그램 메뉴상의 [도구] - [잔액 재정리]를 실행하여 주세요.");
const QString kNotFound = QStringLiteral("현금출납장 실행파일을 찾을 수 없습니다.");

class LedgerlyLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = AppPath;
        AppPath = m_app.path();
        AppTitle = QStringLiteral("Orvane");
    }
    void TearDown() override { AppPath = m_savedAppPath; }

    QString data(const QString& name) const { return m_app.dbFolder() + u'/' + name; }

    static void run(const QString& path, const QStringList& statements)
    {
        auto db = QFile::exists(path) ? dao::Database::open(path) : dao::Database::create(path);
        ASSERT_TRUE(db);
        for (const QString& sql : statements)
            ASSERT_GE(db->execute(sql), 0) << qPrintable(sql) << qPrintable(db->lastError().description);
    }
    void makeOld(const QStringList& rows = {}) const
    {
        run(data(QStringLiteral("InOutCash.mdb")),
            QStringList { QStringLiteral("CREATE TABLE Content (Code INTEGER, Content TEXT, Section INTEGER)"),
                QStringLiteral("CREATE TABLE InOutCash (Code INTEGER, CurDate TEXT, Bigo TEXT, Sub TEXT, Detail TEXT, Cash INTEGER)") }
                + rows);
    }
    void makeNew(const QString& ledgerlyCheck = QStringLiteral("1")) const
    {
        run(data(QStringLiteral("dbLedgerly.mdb")),
            { QStringLiteral("CREATE TABLE accounts (id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Section INTEGER)"),
                QStringLiteral("CREATE TABLE ledgerly (id INTEGER PRIMARY KEY, code INTEGER, sDate TEXT, AcntName TEXT, "
                               "detail TEXT, income INTEGER DEFAULT 0, outlay INTEGER DEFAULT 0, CHECK (%1))")
                    .arg(ledgerlyCheck) });
    }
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
    QStringList accounts() const { return rows(QStringLiteral("SELECT Code, Name, Section FROM accounts ORDER BY id")); }
    QStringList entries() const
    {
        return rows(QStringLiteral("SELECT code, sDate, AcntName, detail, income, outlay FROM ledgerly ORDER BY id"));
    }

    TempAppFolder m_app;
    QString m_savedAppPath;
};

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
        ShowLedgerly(m_app.dbFolder() + u'/', QStringLiteral("InOutCash.mdb"));
        ASSERT_TRUE(program.waitForRun());
        EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
    }
    const QStringList expectedAccounts = { QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") };
    const QStringList expectedEntries = { QStringLiteral("1|2024-01-04|경비|Null|0|500"),
        QStringLiteral("2|2024-01-05|매출|memo|1000|0"), QStringLiteral("6|2024-01-09|Null|pay|0|70") };
    EXPECT_EQ(accounts(), expectedAccounts);
    EXPECT_EQ(entries(), expectedEntries);
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));

    // Done is done: no notice, no second copy, even with an old cash book back in the folder.
    makeOld(kOldRows);
    QFile::remove(program.recordPath());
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
    makeNew(QStringLiteral("code <> 6"));
    QString folder = m_app.dbFolder();

    ScriptedResponder responder;
    responder.expect(kNotice).expectContains(QStringLiteral(") in procedure ConvLedgerly of Module modLedgerlyLink"));
    EXPECT_FALSE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
    EXPECT_TRUE(accounts().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("OLDdbLedgerly.mdb"))));
}

TEST_F(LedgerlyLinkTest, AnOldCashBookWithoutItsTablesIsToldAndNothingIsWritten)
{
    run(data(QStringLiteral("InOutCash.mdb")), { QStringLiteral("CREATE TABLE Other (x)") });
    makeNew();
    QString folder = m_app.dbFolder();
    ScriptedResponder responder;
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
    settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("SupportTel"), QStringLiteral("1588-0000"));
    ScriptedResponder responder;
    responder.expect(kNotice)
        .expect(QStringLiteral("현금출납장 신버전 DB를 찾을 수 없습니다.\r\n재설치를 하지 않은 경우 재설치를 하여 주시고,\r\n"
                               "재설치를 한 경우 [1588-0000]로 문의 바랍니다."),
            data(QStringLiteral("dbLedgerly.mdb")));
    ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    EXPECT_FALSE(program.ranAfterPause());
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("InOutCash.mdb"))));
}

TEST_F(LedgerlyLinkTest, WithoutASupportNumberTheSentenceNamesNone)
{
    makeOld(kOldRows);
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

// The migration killed at each of its points (a child process that ends itself there, leaving the
// files as a power cut would): the next press finds what was done, and the cash book ends with every
// old row once, the rows it already had untouched, and nothing of the run left in the folder.
TEST_F(LedgerlyLinkTest, AMigrationKilledAtEachPointIsFinishedAtTheNextPress)
{
    const QStringList expectedAccounts
        = { QStringLiteral("9|기존|2"), QStringLiteral("1|매출|0"), QStringLiteral("2|현금's|1") };
    const QStringList expectedEntries = { QStringLiteral("9|2023-12-31|기존|Null|5|0"),
        QStringLiteral("1|2024-01-04|경비|Null|0|500"), QStringLiteral("2|2024-01-05|매출|memo|1000|0"),
        QStringLiteral("6|2024-01-09|Null|pay|0|70") };
    for (const LedgerlyMigrationStep step : { LedgerlyMigrationStep::Journal, LedgerlyMigrationStep::Copy,
             LedgerlyMigrationStep::Commit, LedgerlyMigrationStep::Rename, LedgerlyMigrationStep::Tidy }) {
        SCOPED_TRACE(int(step));
        for (const QString& name : QDir(m_app.dbFolder()).entryList(QDir::Files))
            QFile::remove(data(name));
        makeOld(kOldRows);
        makeNew();
        run(data(QStringLiteral("dbLedgerly.mdb")),
            { QStringLiteral("INSERT INTO accounts (Code, Name, Section) VALUES (9, '기존', 2)"),
                QStringLiteral("INSERT INTO ledgerly (code, sDate, AcntName, income) VALUES (9, '2023-12-31', '기존', 5)") });

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScriptedResponder responder;
            responder.expect(kNotice);
            SetLedgerlyMigrationHookForTests([step](LedgerlyMigrationStep at) {
                if (at == step) _exit(9);
            });
            QString folder = m_app.dbFolder();
            ConvLedgerly(folder, QStringLiteral("InOutCash.mdb"));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the run did not reach its point";

        {
            ScriptedResponder responder;
            if (step != LedgerlyMigrationStep::Tidy) responder.expect(kNotice).expect(kDone, QStringLiteral("Orvane"));
            QString folder = m_app.dbFolder();
            EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
        }
        EXPECT_EQ(accounts(), expectedAccounts);
        EXPECT_EQ(entries(), expectedEntries);
        EXPECT_EQ(QDir(m_app.dbFolder()).entryList(QDir::Files, QDir::Name),
            (QStringList { QStringLiteral("OLDdbLedgerly.mdb"), QStringLiteral("dbLedgerly.mdb") }));

        // And a further press has nothing left to do.
        ScriptedResponder responder;
        QString folder = m_app.dbFolder();
        EXPECT_TRUE(ConvLedgerly(folder, QStringLiteral("InOutCash.mdb")));
        EXPECT_EQ(entries(), expectedEntries);
    }
}

TEST_F(LedgerlyLinkTest, NothingToMigrateStartsTheProgramWithoutANotice)
{
    StandInProgram program(m_app.path() + QStringLiteral("/Ledgerly.exe"));
    ScriptedResponder responder;
    ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    ASSERT_TRUE(program.waitForRun());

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
        ScriptedResponder responder;
        responder.expect(kNotFound, QStringLiteral("Orvane"));
        ShowLedgerly(m_app.dbFolder(), QStringLiteral("InOutCash.mdb"));
    }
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
    ShowLedgerly(m_app.dbFolder(), QString());
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
    EXPECT_EQ(setting(), other);
}

} // namespace
