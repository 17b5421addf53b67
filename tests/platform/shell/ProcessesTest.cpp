#include "platform/shell/Processes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Processes : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A failed check must not leave a stand-in behind for the next test.
        for (const QString& title : { QStringLiteral("first"), QStringLiteral("second") }) {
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
    EXPECT_FALSE(shell::startProgram(QStringLiteral("/bin/sleep 30"), {}, QStringLiteral("first")));
    EXPECT_FALSE(shell::startProgram(dir.filePath(QStringLiteral("missing")), {}, QStringLiteral("first")));
    EXPECT_FALSE(shell::isRunning(QStringLiteral("first")));
}

TEST_F(Processes, ArgumentsReachTheProgramAsTheyAreAndAnEndedProgramIsForgotten)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("a b;touch c $(id) `id` > d");
    ASSERT_TRUE(shell::startProgram(
        QStringLiteral("/usr/bin/touch"), { dir.filePath(name) }, QStringLiteral("first")));
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("first")); }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { name });
}

TEST_F(Processes, CloseByTitleEndsOnlyTheProgramWithExactlyThatTitle)
{
    ASSERT_TRUE(
        shell::startProgram(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("first")));
    ASSERT_TRUE(shell::startProgram(
        QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("second")));

    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("First")));
    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("nobody")));
    EXPECT_TRUE(shell::closeByTitle(QStringLiteral("first")));
    // Asked, not waited for: the end is seen later by the event loop.
    EXPECT_TRUE(shell::isRunning(QStringLiteral("first")));
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("first")); }));
    EXPECT_FALSE(shell::closeByTitle(QStringLiteral("first")));

    QTest::qWait(100);
    EXPECT_TRUE(shell::isRunning(QStringLiteral("second")));
}
