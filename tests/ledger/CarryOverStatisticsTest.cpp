// The planner's figures of a carried-over year file and of a year file in use, with the template's
// postal table linked in as a first start leaves it: they are measured in the file itself only (the
// template is neither written nor locked), a run killed inside their commit leaves nothing that the
// next run does not remove, and a full disk during the copy is told in the operator's words.
#include "ledger/YearEnd.h"

#include "core/FileBuild.h"
#include "core/PostCodeRebuild.h"
#include "ledger/LedgerFixture.h"
#include "platform/dao/Statistics.h"
#include "platform/shell/Clock.h"
#include "support/FaultVfs.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace carry_over_statistics_test {

namespace {

class CarryOverStatisticsTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        CurYear = QStringLiteral("2026");
        shell::setToday(QDate(2027, 1, 1));
        nextPath = JoinPath(DBFolder, QStringLiteral("OIL2027.MDB"));
        templatePath = JoinPath(DBFolder, QStringLiteral("OILBasic.MDB"));
        {
            ScriptedResponder postal;
            postal.expect(QStringLiteral("우편번호를 개정판으로 업그레이드 합니다.\r\n\r\n잠시만 기다려 주십시오."),
                QStringLiteral("우편번호 업그레이드"));
            CheckPostCodeUpgrade();
        }
        DbPtr year = dao::Database::open(yearPath);
        ASSERT_TRUE(year);
        const auto table = year->findTable(QStringLiteral("PostCode"), true);
        ASSERT_TRUE(table && table->linked) << "the year file reads the template's postal table";
        year->close();
        ActiveDB->close();
        ActiveDB.reset();
        templateBytes = fileBytes(templatePath);
        ASSERT_FALSE(templateBytes.isEmpty());
    }
    void TearDown() override
    {
        SetFileBuildFaultForTests({});
        LedgerFixture::TearDown();
    }

    QStringList folder() const
    {
        return QDir(DBFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList leftovers() const
    {
        QStringList left;
        for (const QString& name : folder())
            if (name.contains(QLatin1String(".new")) || name.contains(QLatin1String("-mj")) || name.endsWith(QLatin1String("-journal")))
                left << name;
        return left;
    }

    QString nextPath;
    QString templatePath;
    QByteArray templateBytes;
};

// Measured and closed after writing: the figures are the year file's own; the template keeps every
// byte and gets no figures of its own (no write lock taken on it either).
TEST_F(CarryOverStatisticsTest, FiguresAreMeasuredInTheYearFileOnly)
{
    {
        DbPtr year = dao::Database::open(yearPath);
        ASSERT_TRUE(year);
        // The postal table read through its link by its index, as the address windows do.
        ASSERT_TRUE(year->openSnapshot(QStringLiteral("SELECT * FROM PostCode WHERE Code = ?"), { QStringLiteral("100-101") }));
        ASSERT_GE(year->execute(QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (3, '새기사')")), 1);
        ASSERT_TRUE(dao::refreshStatistics(*year));
        EXPECT_TRUE(dao::hasStatistics(*year));
        year->close();
    }
    EXPECT_EQ(fileBytes(templatePath), templateBytes) << "the template was written";
    EXPECT_EQ(rowsOf(templatePath, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")),
        QStringList { QStringLiteral("0") });

    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    EXPECT_EQ(fileBytes(templatePath), templateBytes) << "the carry-over wrote the template";
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT count(*) > 0 FROM sqlite_stat1")), QStringList { QStringLiteral("1") });
}

// The carry-over killed at every file event from the commit of its changes on (the statistics'
// commit among them): the next year's file is not touched until the rename, the template never, and
// the next run leaves no temporary file or engine journal of any kind behind.
TEST_F(CarryOverStatisticsTest, AKillInsideTheStatisticsCommitLeavesNothingAfterTheNextRun)
{
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    const QStringList carried = rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code"));
    bool finished = false;
    int kills = 0;
    for (int n = 1; n <= 200 && !finished; ++n) {
        SCOPED_TRACE(n);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faultvfs::install();
            // Counted from the moment the copy's changes are about to be committed.
            SetFileBuildFaultForTests([n](FileBuildStep step) {
                if (step == FileBuildStep::Statements) {
                    auto count = std::make_shared<int>(0);
                    faultvfs::setEventHook([n, count](faultvfs::Event, const QString&) {
                        if (++*count == n) _exit(9);
                    });
                }
                return false;
            });
            const bool ok = CarryOverYear(yearPath, YearFilePath(2027)).ok;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1) << "the carry-over failed";
        finished = WEXITSTATUS(status) == 0;
        if (!finished) ++kills;

        EXPECT_EQ(fileBytes(templatePath), templateBytes) << "the template was written";
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), carried)
            << "the next year's file is whole, old or new";
        const FileBuildResult again = CarryOverYear(yearPath, YearFilePath(2027));
        ASSERT_TRUE(again.ok) << CarryOverFailureText(again).toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), carried);
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
        EXPECT_EQ(fileBytes(templatePath), templateBytes);
    }
    EXPECT_TRUE(finished) << "the carry-over never ran to its end";
    EXPECT_GT(kills, 3);
}

// What an earlier program stopped inside a commit over several files left beside the copy and the
// year file: the journal of the commit goes at the next run once nothing needs it, and only then.
TEST_F(CarryOverStatisticsTest, LeftoverJournalsOfAnEarlierKillAreRemovedOnceNothingNeedsThem)
{
    const QString temp = nextPath + QStringLiteral(".new");
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // As the engine writes them: the journals of the commit's files, each ended by a NUL.
    write(temp + QStringLiteral("-mj1A2B3C9D4"), (temp + QStringLiteral("-journal")).toUtf8() + '\0'
            + (templatePath + QStringLiteral("-journal")).toUtf8() + '\0');
    write(temp + QStringLiteral("-mj0000019FF"), QByteArray());
    write(yearPath + QStringLiteral("-mjABCDEF912"), (yearPath + QStringLiteral("-journal")).toUtf8() + '\0');
    // Not the engine's: left alone.
    write(yearPath + QStringLiteral("-mjnotours"), "x");
    // One whose other file's journal is still there, waiting to be rolled back.
    write(yearPath + QStringLiteral("-mj1111119AA"), (JoinPath(DBFolder, QStringLiteral("dbTax.mdb-journal"))).toUtf8() + '\0');
    write(JoinPath(DBFolder, QStringLiteral("dbTax.mdb-journal")), "pending");

    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    DbPtr year = dao::Database::open(yearPath);
    ASSERT_TRUE(year);
    ASSERT_TRUE(dao::refreshStatistics(*year));
    year->close();
    QStringList left;
    for (const QString& name : folder())
        if (name.contains(QLatin1String("-mj"))) left << name;
    EXPECT_EQ(left, (QStringList { QStringLiteral("OIL2026.MDB-mj1111119AA"), QStringLiteral("OIL2026.MDB-mjnotours") }));
}

// A disk that fills up while the year file is copied: the operator reads it in Korean, and the next
// year's file and the folder are as they were.
TEST_F(CarryOverStatisticsTest, AFullDiskDuringTheCopyIsToldInKorean)
{
    const QStringList before = folder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        faultvfs::install();
        faultvfs::setDiskFullFor(QStringLiteral(".new"), 8192);
        const FileBuildResult result = CarryOverYear(yearPath, YearFilePath(2027));
        const QString text = CarryOverFailureText(result);
        const bool told = !result.ok && result.failedStep == FileBuildStep::Copy
            && text.endsWith(QStringLiteral("오류 내용 : 디스크 공간이 부족합니다."));
        if (!told) std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        _exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not told that the disk is full";
    EXPECT_EQ(folder(), before);
}

} // namespace

} // namespace carry_over_statistics_test
