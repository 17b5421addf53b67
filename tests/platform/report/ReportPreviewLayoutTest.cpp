// A long report's preview opens on its first page while the other pages are still being written;
// what it ends up showing, paging, printing and saving is the report laid out in one go.
#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "support/TestHarness.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace report_preview_layout_test {

using namespace reporttest;

namespace {

// Many rows a page, a page footer with "{page} / {pages}", running page header, grand total.
const QByteArray kList = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "closingRow": { "key": "Seq", "at": "last" },
  "formulas": { "title": "판매 현황" },
  "page": { "size": "A4", "margins": [10, 10, 10, 10] },
  "reportHeader": { "height": 12, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{@title}" } ] },
  "pageHeader": { "height": 8, "items": [ { "type": "text", "x": 0, "width": 60, "text": "품목" },
    { "type": "line", "x": 0, "y": 7, "width": 190, "height": 0 } ] },
  "detail": { "height": 6, "items": [
    { "type": "field", "x": 0, "width": 60, "field": "Name" },
    { "type": "field", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" },
    { "type": "field", "x": 100, "width": 30, "field": "Day", "date": "MM-dd" } ] },
  "pageFooter": { "height": 6, "items": [
    { "type": "text", "x": 0, "width": 190, "align": "center", "text": "{page} / {pages}" } ] },
  "reportFooter": { "height": 8, "items": [ { "type": "text", "x": 0, "width": 20, "text": "합계" },
    { "type": "sum", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" },
    { "type": "count", "x": 100, "width": 20 } ] }
})";

// Groups that run over page breaks, with their own sums, a heading kept with its first row.
const QByteArray kGrouped = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "page": { "size": "A5", "margins": [10, 10, 10, 10] },
  "pageHeader": { "height": 8, "items": [ { "type": "text", "x": 0, "width": 60, "text": "지역별" } ] },
  "detail": { "height": 6, "items": [
    { "type": "field", "x": 0, "width": 40, "field": "Name" },
    { "type": "field", "x": 50, "width": 30, "field": "Qty", "number": "#,##0.##" } ] },
  "group": { "field": "Region",
    "header": { "height": 7, "items": [ { "type": "field", "x": 0, "width": 40, "field": "Region" } ] },
    "footer": { "height": 7, "items": [
      { "type": "text", "x": 0, "width": 20, "text": "소계" },
      { "type": "sum", "x": 20, "width": 30, "field": "Amount", "number": "#,##0" },
      { "type": "count", "x": 80, "width": 10 } ] } },
  "pageFooter": { "height": 6, "items": [ { "type": "text", "x": 0, "width": 100, "text": "{page} / {pages}" } ] },
  "reportFooter": { "height": 6, "items": [
    { "type": "text", "x": 0, "width": 20, "text": "총계" },
    { "type": "sum", "x": 20, "width": 30, "field": "Amount", "number": "#,##0" } ] }
})";

// Fills Sales with 400 rows plus a closing row, builds reports from a JSON definition, and
// compares documents element by element. Each test takes prepare() as the expected whole layout
// and checks a preview from run() against it.
class ReportPreviewLayoutTest : public SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // The index (i * 7 / 53) % 5 changes every 7 or 8 rows: rows 1–7 give East, rows 8–15 give
        // north. Because it cycles, each region recurs many times in Seq order, and north beside
        // North gives names that differ only in case.
        const char* regions[] = { "East", "north", "North", "South", "West" };
        for (int i = 1; i <= 400; ++i)
            addRow(i, QString::fromLatin1(regions[(i * 7 / 53) % 5]), QStringLiteral("품목%1").arg(i),
                i * 37 % 5000, i % 9 * 0.25, QDate(2026, 1, 1).addDays(i % 300));
        // Being last by Seq, this row is the one kList's closingRow entry names with key Seq at
        // last.
        addRow(401, QString(), QString(), 0, 0); // a work table's closing row
    }
    void TearDown() override
    {
        // The print hook is global; clearing it here keeps a test that fails before clearing its
        // own hook from redirecting prints in later tests.
        report::setPrintTargetHook({});
        SalesFixture::TearDown();
    }

    // Every call writes its definition under the same name, Layout.Rpt, before the report reads
    // it.
    report::Report reportOf(const QByteArray& json, report::Destination destination)
    {
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(writeDefinition(QStringLiteral("Layout.Rpt"), json));
        r.setDestination(destination);
        return r;
    }

    // Compares the page count, the title and, for each page in order, every element's kind, rect,
    // text, font and alignment. The ASSERT on sizes returns from this helper at the first page
    // whose element count differs, so no index runs past the shorter list.
    static void expectSamePages(const report::ReportDocument& got, const report::ReportDocument& want)
    {
        ASSERT_EQ(got.pageCount(), want.pageCount());
        EXPECT_EQ(got.title, want.title);
        for (int p = 0; p < want.pageCount(); ++p) {
            const auto& a = got.pages[size_t(p)].elements;
            const auto& b = want.pages[size_t(p)].elements;
            ASSERT_EQ(a.size(), b.size()) << "page " << p + 1;
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].kind, b[i].kind) << "page " << p + 1 << " element " << i;
                EXPECT_EQ(a[i].rect, b[i].rect) << "page " << p + 1 << " element " << i;
                EXPECT_EQ(a[i].text, b[i].text) << "page " << p + 1 << " element " << i;
                EXPECT_EQ(a[i].font, b[i].font) << "page " << p + 1 << " element " << i;
                EXPECT_EQ(a[i].align, b[i].align) << "page " << p + 1 << " element " << i;
            }
        }
    }

    // Pumps the event loop so that queued work can run, until the preview reports it is laid out
    // or 30 seconds pass; the final call gives the answer at the deadline.
    static bool waitLaidOut(report::ReportPreview* preview)
    {
        QElapsedTimer timer;
        timer.start();
        while (!preview->isLaidOut() && timer.elapsed() < 30000)
            QApplication::processEvents();
        return preview->isLaidOut();
    }
};

struct Case
{
    const char* name;
    const QByteArray* json;
};
// Each test runs both definitions, naming each in SCOPED_TRACE.
const Case kCases[] = { { "list", &kList }, { "groups", &kGrouped } };

TEST_F(ReportPreviewLayoutTest, ThePreviewShowsPageOneFirstAndEndsWithTheWholeReport)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        report::Report whole = reportOf(*c.json, report::Destination::Preview);
        // prepare() lays the whole report out in one go; it is the reference for everything the
        // preview shows.
        const auto expected = whole.prepare();
        ASSERT_TRUE(expected);
        const int pages = expected->pageCount();
        // At least five pages, so that page one and the last page differ and paging ahead has
        // pages to skip.
        ASSERT_GE(pages, 5);

        report::Report r = reportOf(*c.json, report::Destination::Preview);
        ASSERT_TRUE(r.run());
        report::ReportPreview* preview = r.preview();
        ASSERT_TRUE(preview);
        // Page one is there in full, with the final page count; the last page is not written yet.
        EXPECT_FALSE(preview->isLaidOut());
        EXPECT_EQ(preview->document().pageCount(), pages);
        EXPECT_EQ(texts(preview->document(), 0), texts(*expected, 0));
        EXPECT_TRUE(preview->document().pages.back().elements.empty());
        // The label and an enabled Next button already use the final total, so a twelve-page
        // report reads 1 / 12 before its later pages exist.
        EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("lblPage"))->text(),
            QStringLiteral("1 / %1").arg(pages));
        EXPECT_TRUE(preview->findChild<QPushButton*>(QStringLiteral("btnNext"))->isEnabled());
        // A non-null grab shows that page one can be drawn before the layout finishes.
        EXPECT_FALSE(preview->pageView()->grab().isNull());

        // Once layout ends, every page, including the empty last one, must match prepare()
        // exactly.
        ASSERT_TRUE(waitLaidOut(preview));
        expectSamePages(preview->document(), *expected);
        delete preview;
    }
}

TEST_F(ReportPreviewLayoutTest, PagingAheadOrPrintingWritesThePagesAtOnce)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        report::Report whole = reportOf(*c.json, report::Destination::Preview);
        const auto expected = whole.prepare();
        ASSERT_TRUE(expected);
        const int last = expected->pageCount() - 1;

        report::Report r = reportOf(*c.json, report::Destination::Preview);
        ASSERT_TRUE(r.run());
        report::ReportPreview* preview = r.preview();
        ASSERT_FALSE(preview->isLaidOut());
        // Jumping to the last page while layout is still running must write that page at once. The
        // current page, its text and the n / n label all have to match the full layout.
        preview->showPage(last);
        EXPECT_EQ(preview->currentPage(), last);
        EXPECT_EQ(texts(preview->document(), last), texts(*expected, last));
        EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("lblPage"))->text(),
            QStringLiteral("%1 / %1").arg(last + 1));
        delete preview;

        // Printing from a preview that has not finished prints every page.
        const QString printed = dir.filePath(QStringLiteral("printed-%1.pdf").arg(QLatin1String(c.name)));
        // Sends the printer's output to the file at printed, leaving the target's first member at
        // its default.
        report::setPrintTargetHook([printed](const report::PrintTarget&) {
            return report::PrintTarget { {}, printed };
        });
        const QString direct = dir.filePath(QStringLiteral("direct-%1.pdf").arg(QLatin1String(c.name)));
        // The same report sent straight to a PDF gives the reference text for the printed copy.
        report::Report pdf = reportOf(*c.json, report::Destination::Pdf);
        pdf.setPdfPath(direct);
        ASSERT_TRUE(pdf.run());

        report::Report again = reportOf(*c.json, report::Destination::Preview);
        ASSERT_TRUE(again.run());
        ASSERT_FALSE(again.preview()->isLaidOut());
        // The file is read right after the click, so printing from an unfinished preview must
        // write every page before the click returns.
        QTest::mouseClick(again.preview()->findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
        const QString text = pdfText(printed);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, pdfText(direct));
        // The last page's footer reads n / n, which shows that the final page reached the printed
        // file.
        EXPECT_TRUE(text.contains(QStringLiteral("%1 / %1").arg(last + 1)));
        // Printing also completes the preview's own document, which must now match prepare() page
        // for page.
        expectSamePages(again.preview()->document(), *expected);
        delete again.preview();
    }
}

} // namespace

} // namespace report_preview_layout_test
