/*
 * Checks ui::terminateProgram. The clean-ups given to ui::onTerminate run in the order given, and
 * only on the first call. A clean-up that ends the program again does not loop. A hook that
 * returns leaves the process exiting with the code. In the first two tests each call throws
 * ui::ProgramTerminated, and catcher.codes() lists the codes in call order.
 */
#include "platform/ui/Terminator.h"

#include "support/TestHarness.h"

#include <QList>
#include <cstdio>
#include <gtest/gtest.h>

namespace terminator_test {

namespace {

TEST(Terminator, CleanUpRunsOnceInOrderBeforeTheHookSeesTheCode)
{
    TerminateCatcher catcher;
    QList<QString> steps;
    ui::onTerminate([&steps] { steps << QStringLiteral("date format"); });
    ui::onTerminate([&steps] { steps << QStringLiteral("settings"); });

    try {
        ui::terminateProgram(5);
        FAIL() << "terminateProgram returned";
    } catch (const ui::ProgramTerminated& end) {
        EXPECT_EQ(end.code, 5);
    }
    EXPECT_EQ(steps, QList<QString>({ QStringLiteral("date format"), QStringLiteral("settings") }));

    // A second end runs no clean-up again: steps stays at two, though the code 0 still follows 5
    // in the catcher.
    EXPECT_THROW(ui::terminateProgram(0), ui::ProgramTerminated);
    EXPECT_EQ(steps.size(), 2);
    EXPECT_EQ(catcher.codes(), QList<int>({ 5, 0 }));
}

TEST(Terminator, CleanUpThatEndsTheProgramAgainDoesNotLoop)
{
    TerminateCatcher catcher;
    int runs = 0;
    ui::onTerminate([&runs] {
        ++runs;
        ui::terminateProgram(9);
    });
    EXPECT_THROW(ui::terminateProgram(1), ui::ProgramTerminated);
    EXPECT_EQ(runs, 1);
    // Only the inner code 9 is recorded; the outer 1 never appears, as the clean-up ended the
    // program first.
    EXPECT_EQ(catcher.codes(), QList<int>({ 9 }));
}

TEST(TerminatorDeathTest, ProcessEndsWithTheCodeWhenTheHookReturns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ui::onTerminate([] { std::fputs("clean-up ran\n", stderr); });
            ui::setTerminateHook([](int) {});
            ui::terminateProgram(3);
        },
        ::testing::ExitedWithCode(3), "clean-up ran");
}

} // namespace

} // namespace terminator_test
