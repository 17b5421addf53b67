// Where a report goes: the preview window driven by its buttons and keys, its print and PDF
// buttons, the preview-or-print setting, and a printer that is not there.
#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "platform/print/LinePrinter.h"
#include "support/FileDialogChecks.h"
#include "support/TestHarness.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

namespace report_preview_test {

using namespace reporttest;

namespace {

// Writes a small file starting with a PDF header into the given folder, so the folder holds an
// existing PDF when the save dialog opens on it; a failed open ends the test at once.
void writeFileIn(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

// Twelve 90 mm rows, two to a page: six pages on A4 with 10 mm margins.
const QByteArray kList = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "formulas": { "title": "판매 현황" },
  "page": { "size": "A4", "margins": [10, 10, 10, 10] },
  "pageHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{@title}" } ] },
  "detail": { "height": 90, "items": [ { "type": "field", "x": 0, "width": 60, "field": "Name" } ] },
  "reportFooter": { "height": 10, "items": [
    { "type": "sum", "x": 0, "width": 60, "field": "Amount", "number": "#,##0" } ] }
})";

class ReportPreviewTest : public SalesFixture
{
protected:
    // Twelve rows with Seq 1 to 12 and an amount of 1000 each give the six pages described above
    // and a report total of 12,000.
    void SetUp() override
    {
        SalesFixture::SetUp();
        for (int i = 1; i <= 12; ++i)
            addRow(i, QString(), QStringLiteral("품목%1").arg(i), 1000);
        list.setDatabase(db);
        list.setReportFileName(writeDefinition(QStringLiteral("List.Rpt"), kList));
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also works for tests whose preview was
        // already closed or never opened.
        delete list.preview();
        // Clears the print redirection so that a later test's print jobs are not written into this
        // test's folder.
        report::setPrintTargetHook({});
        SalesFixture::TearDown();
    }

    // Looks a control up by its object name on the open preview; a missing control fails the test
    // with that name in the message but still returns null.
    template <class T> T* child(const char* name) const
    {
        T* w = list.preview()->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QString pageLabel() const { return child<QLabel>("lblPage")->text(); }

    // Sends every print job into a PDF file, as the print options do when the operator asks for it.
    QString redirectPrintsTo(const QString& name)
    {
        const QString path = dir.filePath(name);
        // The hook ignores the target it is handed and always returns one that carries only the
        // PDF path, so any print goes to that file.
        report::setPrintTargetHook([path](const report::PrintTarget&) {
            return report::PrintTarget { {}, path };
        });
        return path;
    }

    TempAppFolder appFolder; // the settings store of the test's own
    report::Report list;
};

TEST_F(ReportPreviewTest, ThePreviewPagesAndZoomsThroughItsControls)
{
    list.setDestination(report::Destination::Preview);
    ASSERT_TRUE(list.run());
    report::ReportPreview* preview = list.preview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    // A4 is 297 mm high, so 277 mm remain inside the margins; after the 10 mm page header there
    // are 267 mm, which fit two 90 mm rows (180) but not three (270). Twelve rows therefore make
    // six pages, and the 10 mm report footer still fits on the last one.
    EXPECT_EQ(preview->document().pageCount(), 6);
    EXPECT_EQ(pageLabel(), QStringLiteral("1 / 6"));
    // On the first page there is nothing to go back to, so Previous is disabled.
    EXPECT_FALSE(child<QPushButton>("btnPrev")->isEnabled());

    QTest::mouseClick(child<QPushButton>("btnNext"), Qt::LeftButton);
    EXPECT_EQ(pageLabel(), QStringLiteral("2 / 6"));
    // The page view counts from zero while the label counts from one, so the second page is index
    // 1.
    EXPECT_EQ(preview->pageView()->page(), 1);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(preview, Qt::Key_PageDown); // the last one changes nothing
    EXPECT_EQ(pageLabel(), QStringLiteral("6 / 6"));
    // On the last page Next is disabled, just as Previous is on the first.
    EXPECT_FALSE(child<QPushButton>("btnNext")->isEnabled());
    QTest::mouseClick(child<QPushButton>("btnPrev"), Qt::LeftButton);
    EXPECT_EQ(pageLabel(), QStringLiteral("5 / 6"));

    const int width = preview->pageView()->width();
    auto* zoom = child<QComboBox>("cboZoom");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("100%"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    // Doubling the zoom about doubles the width of the page view; the tolerance of 2 pixels allows
    // for rounding.
    EXPECT_NEAR(preview->pageView()->width(), 2 * width, 2);
    // Grabbing the view checks that the zoomed page can still be painted into an image.
    EXPECT_FALSE(preview->pageView()->grab().isNull());

    QTest::keyClick(preview, Qt::Key_Escape);
    // Escape closes the window, whose deletion is deferred; delivering the pending deferred
    // deletes makes it happen now, so the report should then hand back no preview.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list.preview());
}

// The caption names the report as the operator knows it, its formulas filled in as the window set
// them; only a definition without a title falls back to the file's name.
TEST_F(ReportPreviewTest, ThePreviewsCaptionIsTheReportsTitle)
{
    QByteArray titled = kList;
    // Puts a title key in front of "table", so the definition gets a title that uses the title
    // formula.
    titled.replace("\"table\"", "\"title\": \"{@title} 목록\", \"table\"");
    const struct
    {
        const char* file;
        QByteArray definition;
        const char* formula;
        const char* caption;
    } cases[] = {
        { "Titled.Rpt", titled, "title = '구매 현황'", "미리보기 - 구매 현황 목록" },
        { "Plain.Rpt", kList, nullptr, "미리보기 - Plain" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(writeDefinition(QString::fromUtf8(c.file), c.definition));
        // Only the titled case sets formula 0, so its caption shows the value set here and not the
        // definition's default.
        if (c.formula) r.setFormula(0, QString::fromUtf8(c.formula));
        r.setDestination(report::Destination::Preview);
        ASSERT_TRUE(r.run());
        ASSERT_TRUE(r.preview());
        // The titled case shows its title with the formula filled in; the untitled one falls back
        // to the file name without its extension.
        EXPECT_EQ(r.preview()->windowTitle(), QString::fromUtf8(c.caption));
        delete r.preview();
    }
}

TEST_F(ReportPreviewTest, ThePreviewsButtonsPrintAndSaveTheSamePages)
{
    list.setDestination(report::Destination::Preview);
    ASSERT_TRUE(list.run());

    // The redirection is installed after the preview is open, because it only needs to catch the
    // job that the Print button starts.
    const QString printed = redirectPrintsTo(QStringLiteral("printed.pdf"));
    QTest::mouseClick(child<QPushButton>("btnPrint"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(printed));

    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    // Answers the modal dialog that the Save PDF click below opens, typing a path and accepting
    // it.
    ModalScript script([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(files);
        EXPECT_EQ(files->windowTitle(), QStringLiteral("PDF 저장"));
        // Typed over the proposed name, as the operator does.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->selectAll();
        QTest::keyClicks(name, saved);
        static_cast<QDialog*>(files)->accept(); // the file dialog's own accept() is not public
    });
    QTest::mouseClick(child<QPushButton>("btnSavePdf"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(saved));

    // Both files must hold the page header's title once on each of the six pages, the last row,
    // and the total of 12 × 1000.
    for (const QString& pdf : { printed, saved }) {
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.count(QStringLiteral("판매 현황")), 6) << pdf.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("품목12"))) << pdf.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("12,000"))) << pdf.toStdString();
    }
}

// "PDF 저장" proposes the folder the prints go to, set in the program's options, and speaks Korean.
TEST_F(ReportPreviewTest, SavingAPdfStartsInThePdfFolderInTheProgramsWords)
{
    const QString folder = dir.filePath(QStringLiteral("prints"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFileIn(folder, QStringLiteral("지난달.pdf"));
    // The PDF folder is a program-wide setting, so it is cleared again below to keep later tests
    // from starting in this folder.
    print::setPdfFolder(folder);
    list.setDestination(report::Destination::Preview);
    ASSERT_TRUE(list.run());
    bool checked = false;
    ModalScript script([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_TRUE(files);
        // Canonical paths are compared so that the same folder written in two ways still counts as
        // equal.
        EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(folder).canonicalPath());
        dialogs::expectSpeaksKorean(files);
        checked = true;
        // Rejecting the dialog means nothing is saved; only where the dialog starts and its
        // language are under test.
        dialog->reject();
    });
    QTest::mouseClick(child<QPushButton>("btnSavePdf"), Qt::LeftButton);
    // Restored before the last check, so the setting is put back even when the dialog never
    // appeared.
    print::setPdfFolder(QString());
    EXPECT_TRUE(checked);
}

TEST_F(ReportPreviewTest, TheSettingSendsReportsToThePreviewUnlessPrintingStraightAway)
{
    const QString printed = redirectPrintsTo(QStringLiteral("printed.pdf"));
    // No destination is set on the report, so where run() sends it follows this setting, which is
    // on by default.
    EXPECT_TRUE(report::previewFirst());
    ASSERT_TRUE(list.run());
    EXPECT_TRUE(list.preview());
    // While previewing comes first, nothing is printed.
    EXPECT_FALSE(QFile::exists(printed));
    delete list.preview();

    report::setPreviewFirst(false);
    EXPECT_FALSE(report::previewFirst());
    ASSERT_TRUE(list.run());
    EXPECT_FALSE(list.preview());
    // With the setting off, the same run prints through the redirection at once and opens no
    // window.
    EXPECT_TRUE(QFile::exists(printed));

    // Turns the setting back on so that later tests again start from the default.
    report::setPreviewFirst(true);
    EXPECT_TRUE(report::previewFirst());
}

TEST_F(ReportPreviewTest, NoPrinterIsAMessageNotACrash)
{
    // Only a machine without printers can reach the path under test, so the test skips itself
    // elsewhere.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    list.setDestination(report::Destination::Printer);
    ScriptedResponder responder;
    // The message is expected in a box that carries the application's title, and run() reports
    // failure instead of crashing.
    responder.expect(QStringLiteral("설치된 프린터가 없습니다."), report::applicationTitle());
    EXPECT_FALSE(list.run());
}

} // namespace

} // namespace report_preview_test
