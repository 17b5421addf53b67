// What every report window's test sets up: the dealer's files, the shipped report definitions, the
// wholesale option on, a fixed today, and prints going straight into one PDF file that the test reads
// back.
#pragma once

#include "core/Global.h"
#include "customers/CustomerFixture.h"
#include "platform/report/ReportOutput.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"

#include <QDir>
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

    QString pdfPath;
    report::PrintTargetHook previousHook;
};
