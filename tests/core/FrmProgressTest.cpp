/*
 * Checks the progress form in two ways. The shared instance from ui::Forms must show as a 512 by
 * 32 tool window of fixed size, centred on the primary screen's available area, with its bar
 * filling the whole client area. A separately constructed form must start at 0 and pass setMax and
 * setValue through to its bar.
 */
#include "core/FrmProgress.h"

#include "platform/ui/Forms.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

namespace frm_progress_test {

namespace {

TEST(FrmProgress, SmallFixedToolWindowCentredOnTheScreen)
{
    FrmProgress* progress = ui::Forms::get<FrmProgress>();
    EXPECT_EQ(progress->objectName(), QStringLiteral("FrmProgress"));
    progress->setWindowTitle(QString::fromUtf8("우편번호 교체중..."));
    progress->showNow();

    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->size(), QSize(512, 32));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(progress->minimumSize(), progress->maximumSize());
    EXPECT_EQ(progress->windowType(), Qt::Tool); // tool windows stay out of the task bar
    EXPECT_EQ(progress->windowTitle(), QString::fromUtf8("우편번호 교체중..."));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A gap of at most one pixel (Manhattan distance) between the frame's centre and the screen's
    // centre allows for rounding when the two sizes differ by an odd amount.
    EXPECT_LE((progress->frameGeometry().center() - screen.center()).manhattanLength(), 1);

    auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), progress->rect());
}

TEST(FrmProgress, BarFollowsMaxAndValue)
{
    // Constructed directly and not taken from ui::Forms, so this form starts from its own initial
    // state.
    FrmProgress progress;
    EXPECT_EQ(progress.value(), 0);
    progress.setMax(1234);
    progress.setValue(617);
    EXPECT_EQ(progress.max(), 1234);
    EXPECT_EQ(progress.value(), 617);
    auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1234);
    EXPECT_EQ(bar->value(), 617);
}

} // namespace

} // namespace frm_progress_test
