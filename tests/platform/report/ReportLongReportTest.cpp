// A report of thousands of pages (a year's ledger) writes each page when it is asked for and holds
// only a few: a page let go and asked for again, or asked for out of order, is the page a walk from
// the first row writes; group and report sums run on across the pages a reader skipped; the PDF has
// every page.
#include "ReportTestSupport.h"

#include "platform/dao/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "support/TestHarness.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

namespace report_long_report_test {

using namespace reporttest;

namespace {

// Groups over page breaks with their sums and counts, a heading kept with its first row, page
// numbers, a grand total.
const QByteArray kGrouped = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "page": { "size": "A5", "margins": [10, 10, 10, 10] },
  "reportHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 60, "text": "지역별 판매" } ] },
  "pageHeader": { "height": 8, "items": [ { "type": "text", "x": 0, "width": 60, "text": "지역별" } ] },
  "detail": { "height": 6, "items": [
    { "type": "field", "x": 0, "width": 40, "field": "Name" },
    { "type": "field", "x": 50, "width": 30, "field": "Amount", "number": "#,##0" } ] },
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

constexpr int kRows = 30000;
// Enough pages that a print cannot hold them all at once, and few enough to print quickly.
constexpr int kPrintedRows = 5000;

class ReportLongReportTest : public SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        const int rows = rowCount();
        // Regions of uneven length, so that groups end anywhere on a page.
        ASSERT_EQ(db->execute(QStringLiteral(
                      "INSERT INTO Sales WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                      "SELECT x, '지역' || (x * x / 7919), '품목' || x, x * 37 % 5000, 0, NULL FROM n"),
                      { rows }),
            rows);
        path = writeDefinition(QStringLiteral("Long.Rpt"), definition());
    }

    virtual int rowCount() const { return kRows; }
    virtual QByteArray definition() const { return kGrouped; }

    report::Report reportOf(report::Destination destination) const
    {
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(path);
        r.setDestination(destination);
        return r;
    }

    // Every page written in order by one walk from the first row, held whole.
    report::ReportDocument wholeWalk() const
    {
        QString error;
        const auto def = report::ReportDefinition::load(path, &error);
        EXPECT_TRUE(def) << error.toStdString();
        auto rows = db->openSnapshot(QStringLiteral("SELECT * FROM Sales ORDER BY Region, Seq"));
        EXPECT_TRUE(rows);
        return report::layoutReport(*def, *rows, def->formulas, QDate(2026, 3, 9));
    }

    static void expectSamePage(const report::ReportPage& got, const report::ReportPage& want, int page)
    {
        ASSERT_EQ(got.elements.size(), want.elements.size()) << "page " << page + 1;
        for (size_t i = 0; i < got.elements.size(); ++i) {
            EXPECT_EQ(got.elements[i].rect, want.elements[i].rect) << "page " << page + 1 << " element " << i;
            EXPECT_EQ(got.elements[i].text, want.elements[i].text) << "page " << page + 1 << " element " << i;
        }
    }

    QString path;
};

TEST_F(ReportLongReportTest, PagesAskedForInAnyOrderAreThePagesOfOneWalkAndFewAreHeld)
{
    const report::ReportDocument whole = wholeWalk();
    const int pages = whole.pageCount();
    ASSERT_GT(pages, 500);

    report::Report r = reportOf(report::Destination::Preview);
    const auto document = r.prepare();
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), pages);

    // Backwards, then every seventh page from the start, then the first again after it was let go.
    std::vector<int> order;
    for (int p = pages - 1; p >= pages - 40; --p)
        order.push_back(p);
    for (int p = 0; p < pages; p += 7)
        order.push_back(p);
    order.push_back(0);
    order.push_back(pages - 1);
    for (int p : order) {
        expectSamePage(document->page(p), whole.pages[size_t(p)], p);
        if (HasFatalFailure()) return;
    }
    size_t held = 0, all = 0;
    for (int p = 0; p < pages; ++p) {
        all += whole.pages[size_t(p)].elements.size();
        if (document->holds(p)) held += document->pages[size_t(p)].elements.size();
    }
    EXPECT_LT(held, all / 2) << "a long report holds only the pages asked for last";
    EXPECT_TRUE(document->letPagesGo());

    // The grand total on the last page is the sum of every row, whatever was skipped before it.
    const qint64 total = db->scalar(QStringLiteral("SELECT Sum(Amount) FROM Sales")).toLongLong();
    EXPECT_TRUE(texts(*document, pages - 1).contains(QLocale(QLocale::English).toString(total)));
    EXPECT_TRUE(texts(*document, pages - 1).contains(QStringLiteral("%1 / %1").arg(pages)));
}

// The same report on larger sheets and in closer lines: as many elements on fewer pages, since each
// page costs the PDF writer the same whatever it holds.
class ReportLongPrintTest : public ReportLongReportTest
{
protected:
    int rowCount() const override { return kPrintedRows; }
    QByteArray definition() const override
    {
        QByteArray larger = kGrouped;
        return larger.replace(R"("size": "A5")", R"("size": "A3")")
            .replace(R"("detail": { "height": 6)", R"("detail": { "height": 2)")
            .replace(R"("height": 7)", R"("height": 2)");
    }
};

TEST_F(ReportLongPrintTest, ThePreviewShowsAFarPageAndPrintsEveryPage)
{
    const report::ReportDocument whole = wholeWalk();
    const int pages = whole.pageCount();
    size_t elements = 0;
    for (const report::ReportPage& page : whole.pages)
        elements += page.elements.size();
    ASSERT_GT(elements, 20000u) << "more than a report holds at once";

    report::Report r = reportOf(report::Destination::Preview);
    ASSERT_TRUE(r.run());
    report::ReportPreview* preview = r.preview();
    ASSERT_TRUE(preview);
    preview->showPage(pages / 2);
    EXPECT_FALSE(preview->pageView()->grab().isNull());
    expectSamePage(preview->document().page(pages / 2), whole.pages[size_t(pages / 2)], pages / 2);

    const QString printed = dir.filePath(QStringLiteral("long.pdf"));
    report::setPrintTargetHook([printed](const report::PrintTarget&) { return report::PrintTarget { {}, printed }; });
    EXPECT_TRUE(preview->printReport());
    report::setPrintTargetHook({});
    delete preview;

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { printed });
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
}

} // namespace

} // namespace report_long_report_test
