/*
 * Checks that shell::startProgram starts only an absolute path to an existing program, hands each
 * argument over unchanged and records the run under a title. It also checks that isRunning drops a
 * program once it has ended, and that closeByTitle matches the title exactly and only asks the
 * program to end, the end being noticed later by the event loop. A working folder may be given;
 * without one the program runs in the current folder. The fixture ends any runs titled first or
 * second that are left after a test.
 */
#include "platform/shell/Processes.h"

#include "support/StandInProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace processes_test {

namespace {

class Processes : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A failed check must not leave a stand-in behind for the next test.
        for (const QString& title : { QStringLiteral("first"), QStringLiteral("second") }) {
            // Asking again until closeByTitle finds nothing, with 20 ms of event loop between
            // tries, lets each end be seen and the title forgotten.
            while (shell::closeByTitle(title))
                QTest::qWait(20);
        }
    }
};

} // namespace

TEST_F(Processes, RefusesWhatIsNotAnAbsoluteProgramPath)
{
    QTemporaryDir dir;
    EXPECT_FALSE(
        shell::startProgram(QStringLiteral("sleep"), { QStringLiteral("30") }, QStringLiteral("first")));
    // A whole command line in one string is not split into a program and its arguments, so it is
    // refused.
    EXPECT_FALSE(shell::startProgram(QStringLiteral("/bin/sleep 30"), {}, QStringLiteral("first")));
    EXPECT_FALSE(shell::startProgram(dir.filePath(QStringLiteral("missing")), {}, QStringLiteral("first")));
    // None of the refused starts may leave a run recorded under the title.
    EXPECT_FALSE(shell::isRunning(QStringLiteral("first")));
}

TEST_F(Processes, ArgumentsReachTheProgramAsTheyAreAndAnEndedProgramIsForgotten)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("a b;touch c $(id) `id` > d");
    ASSERT_TRUE(shell::startProgram(
        QStringLiteral("/usr/bin/touch"), { dir.filePath(name) }, QStringLiteral("first")));
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("first")); }));
    // Exactly one file, bearing the whole name: the blanks, semicolon, $(), backticks and > in the
    // argument were not acted on.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { name });
}

TEST_F(Processes, CloseByTitleEndsOnlyTheProgramWithExactlyThatTitle)
{
    ASSERT_TRUE(
        shell::startProgram(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("first")));
    ASSERT_TRUE(shell::startProgram(
        QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("second")));

    // This title differs from first only in case and is not matched.
    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("First")));
    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("nobody")));
    EXPECT_TRUE(shell::closeByTitle(QStringLiteral("first")));
    // Asked, not waited for: the end is seen later by the event loop.
    EXPECT_TRUE(shell::isRunning(QStringLiteral("first")));
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("first")); }));
    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("first")));

    // Gives a wrongly ended second time to be noticed before checking that it still runs.
    QTest::qWait(100);
    EXPECT_TRUE(shell::isRunning(QStringLiteral("second")));
}

TEST_F(Processes, TheProgramRunsInTheWorkingFolderGivenElseInOurs)
{
    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("program folder"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    StandInProgram program(programFolder + QStringLiteral("/stand-in"));

    ASSERT_TRUE(shell::startProgram(program.path(), { QStringLiteral("a b") }, QStringLiteral("first"), programFolder));
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.folder(), programFolder);
    EXPECT_EQ(program.arguments(), QStringList { QStringLiteral("a b") });

    StandInProgram again(programFolder + QStringLiteral("/stand-in"));
    ASSERT_TRUE(shell::startProgram(again.path(), {}, QStringLiteral("second")));
    ASSERT_TRUE(again.waitForRun());
    EXPECT_EQ(again.folder(), QDir::currentPath());
    EXPECT_TRUE(again.arguments().isEmpty());

    EXPECT_FALSE(shell::startProgram(again.path(), {}, QStringLiteral("second"), dir.filePath(QStringLiteral("gone"))));
}

} // namespace processes_test
