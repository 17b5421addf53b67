// What every report window's test sets up: the dealer's files, the shipped report definitions, the
// wholesale option on, a fixed today, and prints going straight into one PDF file that the test reads
// back.
#pragma once

#include "core/Global.h"
#include "customers/CustomerFixture.h"
#include "platform/report/ReportOutput.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include "TestPaths.h"

class ReportWindowFixture : public CustomerFixture
{
protected:
    // Called from SetUp after CustomerFixture::SetUp.
    void setUpReports(const QDate& today, const QString& pdfName)
    {
        shell::setToday(today);
        RptFolder = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt");
        WholeFlag = true;
        pdfPath = QDir(app.path()).filePath(pdfName);
        report::setPreviewFirst(false);
        const QString path = pdfPath;
        previousHook = report::setPrintTargetHook(
            [path](const report::PrintTarget&) { return report::PrintTarget { QString(), path }; });
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        report::setPrintTargetHook(previousHook);
        report::setPreviewFirst(true);
        shell::setToday({});
        CustomerFixture::TearDown();
    }

    // A year window searched over the year, then over a shorter period while it is watched from its
    // own thread as the new list takes its memory: the list shown before is let go of first, so the
    // two are never in memory at once.
    template <class Window>
    static void expectASecondSearchLetsGoOfTheFirst(Window* w, const std::function<bool()>& listShown)
    {
        w->txtInput_1->setText(QStringLiteral("2026-01-01"));
        w->txtInput_2->setText(QStringLiteral("2026-12-31"));
        w->btnSearch->click();
        ASSERT_TRUE(listShown());

        const std::thread::id windowThread = std::this_thread::get_id();
        int blocks = 0;
        int oldListHeld = 0;
        shell::SetBlockFaultForTests([&](std::size_t) {
            if (std::this_thread::get_id() != windowThread) return false;
            ++blocks;
            if (!w->sheet().rows.empty() || w->grdList->hasRowSource()) ++oldListHeld;
            return false;
        });
        w->txtInput_1->setText(QStringLiteral("2026-03-10"));
        w->btnSearch->click();
        shell::SetBlockFaultForTests({});
        EXPECT_GT(blocks, 0);
        EXPECT_EQ(oldListHeld, 0);
        EXPECT_TRUE(listShown());
    }

    QString pdfPath;
    report::PrintTargetHook previousHook;
};
