// A report printed from the rows a window hands it: the same pages as from a work table holding the
// same rows, the definition's columns checked against the source's, no selection or sort on top of
// the window's order, and a first page that reads only its own rows however long the list is.
#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/rows/RowSource.h"
#include "support/TestHarness.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <new>
#include <QLocale>
#include <algorithm>

namespace report_row_source_test {

using namespace reporttest;

namespace {

// A window's list: whole rows in print order, columns named in another case than the definition's.
class ListSource : public rows::RowSource
{
public:
    QStringList columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    // Rows are read in the order they were added, with the row index first and the column index
    // second.
    QVariant value(int row, int column) const override { return m_rows[size_t(row)][column]; }

    // The order follows add() below: Seq, Region, Name, Amount, Qty, Day. The names use a
    // different case from the definition's, so matching the two must ignore case.
    QStringList m_columns { QStringLiteral("SEQ"), QStringLiteral("region"), QStringLiteral("name"),
        QStringLiteral("AMOUNT"), QStringLiteral("qty"), QStringLiteral("day") };
    std::vector<QVariantList> m_rows;
};

// Rows made up as they are read, counting which are: a year's list without holding a year.
class CountingSource : public rows::RowSource
{
public:
    // The row count is fixed when the source is made; every value is computed from its row index
    // when it is read.
    explicit CountingSource(int rows)
        : m_count(rows)
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Seq"), QStringLiteral("Name"), QStringLiteral("Amount") };
    }
    int rowCount() const override { return m_count; }
    QVariant value(int row, int column) const override
    {
        // Each read of a cell is counted, and the highest row index read so far is kept, so a test
        // can see how far into the list the engine went.
        ++reads;
        highest = std::max(highest, row);
        switch (column) {
        case 0:
            // Row 0 has Seq 1, name 품목1 and amount 10; the last of a million rows, row 999999, has
            // 품목1000000 and amount 10,000,000.
            return row + 1;
        case 1:
            return QStringLiteral("품목%1").arg(row + 1);
        default:
            return (row + 1) * 10;
        }
    }

    // Mutable because value() is const but must still update these counters.
    mutable qint64 reads = 0;
    mutable int highest = -1;

private:
    const int m_count;
};

// Page numbers, a report total and count; 25 mm rows, so a few dozen rows make several pages.
const QByteArray kList = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "formulas": { "title": "판매 현황" },
  "page": { "size": "A4", "margins": [10, 10, 10, 10] },
  "reportHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{@title}" } ] },
  "pageHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 100, "text": "출력일자 {printDate}" } ] },
  "detail": { "height": 25, "items": [
    { "type": "field", "x": 0, "width": 50, "field": "Name" },
    { "type": "field", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" },
    { "type": "field", "x": 110, "width": 30, "field": "Qty" },
    { "type": "field", "x": 150, "width": 30, "field": "Day", "date": "yy.MM.dd" } ] },
  "reportFooter": { "height": 10, "items": [
    { "type": "text", "x": 0, "width": 30, "text": "합계" },
    { "type": "sum", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" },
    { "type": "sum", "x": 110, "width": 30, "field": "Qty", "number": "#,##0.##" },
    { "type": "count", "x": 160, "width": 20 } ] },
  "pageFooter": { "height": 7, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{page} / {pages}" } ] }
})";

// Groups with their sums over page breaks, a heading kept with its first row.
const QByteArray kGrouped = R"({
  "table": "Sales", "orderBy": ["Seq"],
  "page": { "size": "A5", "margins": [10, 10, 10, 10] },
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

class ReportRowSourceTest : public SalesFixture
{
public:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // Each test gets a fresh, empty list; add() fills it together with the work table.
        source = std::make_shared<ListSource>();
    }

    // The row goes to the work table and to the window's list alike.
    void add(int seq, const QVariant& region, const QVariant& name, const QVariant& amount,
        const QVariant& qty = 0, const QVariant& day = {})
    {
        addRow(seq, region, name, amount, qty, day);
        // The values are pushed in the same order as the source's column names, so each column
        // index finds its own value.
        source->m_rows.push_back({ seq, region, name, amount, qty, day });
    }

    report::Report reportOf(const QByteArray& json, bool fromSource)
    {
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(writeDefinition(QStringLiteral("List.Rpt"), json));
        // With a source set, the report reads its rows from the list; without one, the same
        // definition reads the Sales table.
        if (fromSource) r.setRows(source);
        return r;
    }

    std::shared_ptr<ListSource> source;
};

TEST_F(ReportRowSourceTest, TheSameRowsFromATableAndFromAWindowPrintTheSamePages)
{
    const struct
    {
        const char* what;
        QByteArray json;
        std::function<void(ReportRowSourceTest&)> fill;
        int pages; // at least
        QStringList shown; // texts the pages must hold, so that equal pages are not equally empty
    } cases[] = {
        { "a long list over several pages", kList,
            [](ReportRowSourceTest& t) {
                // On A4 the first page loses 10 mm each to the report and page headers and 7 mm to
                // the page footer, leaving 250 mm for ten 25 mm rows; later pages only lose the
                // page header and footer. So 45 rows need five pages. The amounts add up to 1000 ×
                // 45 × 46 / 2 = 1,035,000 and the quantities i/4 to 1035/4 = 258.75.
                for (int i = 1; i <= 45; ++i)
                    t.add(i, QStringLiteral("북부"), QStringLiteral("품목%1").arg(i), i * 1000, i / 4.0,
                        QStringLiteral("2026-03-%1").arg(i % 28 + 1, 2, 10, QChar(u'0')));
            },
            5,
            { QStringLiteral("품목45"), QStringLiteral("1,035,000"), QStringLiteral("258.75"),
                QStringLiteral("5 / 5") } },
        { "no rows", kList, [](ReportRowSourceTest&) {}, 1,
            { QStringLiteral("합계"), QStringLiteral("1 / 1") } },
        { "Null, empty and numbers", kList,
            [](ReportRowSourceTest& t) {
                // A row of nulls and a row of empty texts, which must print the same way from the
                // table and from the list. The amounts sum to 0 − 1234 + 7 = −1,227 and the
                // quantities to 0.5 + 2 − 0.25 = 2.25.
                t.add(1, {}, {}, {}, {}, {});
                t.add(2, QString(), QString(), 0, 0.5, QString());
                t.add(3, QStringLiteral("남부"), QStringLiteral("경유"), -1234, 2.0,
                    QStringLiteral("2026-12-31"));
                t.add(4, QStringLiteral("남부"), QStringLiteral("등유"), 7, -0.25,
                    QStringLiteral("2026-01-02"));
            },
            1,
            { QStringLiteral("경유"), QStringLiteral("-1,234"), QStringLiteral("26.12.31"),
                QStringLiteral("0.5"), QStringLiteral("-1,227"), QStringLiteral("2.25") } },
        { "groups with their sums over page breaks", kGrouped,
            [](ReportRowSourceTest& t) {
                // 7 + 31 + 1 + 19 = 58 rows with Seq from 0 to 57 in four regions; the group of 31
                // rows runs over a page break on A5, and its count of 31 must show in the footer.
                int seq = 0;
                for (const auto& [region, rows] :
                    { std::pair { "가평", 7 }, { "나주", 31 }, { "다대", 1 }, { "라온", 19 } })
                    for (int i = 0; i < rows; ++i, ++seq)
                        t.add(seq, QString::fromUtf8(region), QStringLiteral("품목%1").arg(seq),
                            seq * 37 % 500);
            },
            3,
            { QStringLiteral("나주"), QStringLiteral("소계"), QStringLiteral("31"),
                QStringLiteral("총계") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table and the list are emptied together before each case, so the two always hold the
        // same rows.
        ASSERT_GE(db->execute(QStringLiteral("DELETE FROM Sales")), 0);
        source->m_rows.clear();
        c.fill(*this);

        report::Report fromTable = reportOf(c.json, false);
        report::Report fromSource = reportOf(c.json, true);
        const auto table = fromTable.prepare();
        const auto listed = fromSource.prepare();
        ASSERT_TRUE(table && listed) << fromSource.lastError().toStdString();
        ASSERT_GE(table->pageCount(), c.pages);
        // Both sources must give the same number of pages, and then the same texts on each page.
        ASSERT_EQ(listed->pageCount(), table->pageCount());
        for (int p = 0; p < table->pageCount(); ++p) {
            table->page(p);
            listed->page(p);
            // Each page is compared on its own, so a failure names the first page where the two
            // differ.
            EXPECT_EQ(texts(*listed, p), texts(*table, p)) << "page " << p + 1;
        }
        const QStringList all = texts(*listed);
        for (const QString& s : c.shown)
            EXPECT_TRUE(all.contains(s)) << s.toStdString() << "\n" << all.join(u'|').toStdString();

        // And as the paper shows them.
        const QString tablePdf = dir.filePath(QStringLiteral("table.pdf"));
        const QString sourcePdf = dir.filePath(QStringLiteral("source.pdf"));
        fromTable.setDestination(report::Destination::Pdf);
        fromTable.setPdfPath(tablePdf);
        fromSource.setDestination(report::Destination::Pdf);
        fromSource.setPdfPath(sourcePdf);
        ASSERT_TRUE(fromTable.run());
        ASSERT_TRUE(fromSource.run());
        const QString printed = pdfText(sourcePdf);
        EXPECT_FALSE(printed.isEmpty());
        // The texts taken back out of the two PDFs must match as well, not only the laid-out
        // pages.
        EXPECT_EQ(printed, pdfText(tablePdf));
    }
}

TEST_F(ReportRowSourceTest, AColumnTheDefinitionUsesMustBeAmongTheSources)
{
    add(1, QStringLiteral("북부"), QStringLiteral("품목1"), 1000);
    const struct
    {
        const char* what;
        QByteArray json;
        QString dropped;
        QString message;
    } cases[] = {
        { "a field", kList, QStringLiteral("name"),
            QStringLiteral("테이블 Sales에 열 Name이(가) 없습니다. (보고서 정의)") },
        { "a sum", kList, QStringLiteral("qty"),
            QStringLiteral("테이블 Sales에 열 Qty이(가) 없습니다. (보고서 정의)") },
        { "the group field", kGrouped, QStringLiteral("region"),
            QStringLiteral("테이블 Sales에 열 Region이(가) 없습니다. (보고서 정의)") },
        { "the order", kGrouped, QStringLiteral("SEQ"),
            QStringLiteral("테이블 Sales에 열 Seq이(가) 없습니다. (보고서 정의)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies the full list and then removes one column's name and the matching value from
        // every row, so the source simply lacks that column.
        auto narrow = std::make_shared<ListSource>(*source);
        const qsizetype at = narrow->m_columns.indexOf(c.dropped);
        ASSERT_GE(at, 0);
        narrow->m_columns.removeAt(at);
        for (QVariantList& row : narrow->m_rows)
            row.removeAt(at);

        // The report is built without a source and then given the narrow one, so the full list
        // never takes part.
        report::Report r = reportOf(c.json, false);
        r.setRows(narrow);
        r.setDestination(report::Destination::Pdf);
        r.setPdfPath(dir.filePath(QStringLiteral("out.pdf")));
        ScriptedResponder responder;
        // The message names the column as the definition spells it and the table as Sales, even
        // though the rows come from a list that spells its columns differently.
        responder.expectContains(c.message);
        EXPECT_FALSE(r.run());
        EXPECT_TRUE(r.lastError().contains(c.message)) << r.lastError().toStdString();
        EXPECT_TRUE(r.lastError().contains(QStringLiteral("List.Rpt"))) << r.lastError().toStdString();
        // A refused definition must leave no partial PDF behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    }
}

TEST_F(ReportRowSourceTest, TheWindowsOrderIsNotChosenFromOrSortedAgain)
{
    add(1, QStringLiteral("북부"), QStringLiteral("품목1"), 1000);
    const struct
    {
        const char* what;
        QString selection;
        QString sort;
        QString message;
    } cases[] = {
        { "selection", QStringLiteral("{Sales.Amount} > 0"), {},
            QStringLiteral(
                "화면의 목록을 인쇄하는 보고서에는 레코드 선택식을 쓸 수 없습니다: {Sales.Amount} > 0") },
        { "sort", {}, QStringLiteral("-{Sales.Amount}"),
            QStringLiteral("화면의 목록을 인쇄하는 보고서에는 정렬 필드를 쓸 수 없습니다: -{Sales.Amount}") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows come from the list, so a selection or a sort on top of the window's order is
        // refused, with the offending text quoted in the message.
        report::Report r = reportOf(kList, true);
        r.setSelectionFormula(c.selection);
        // Setting an empty sort or selection does not count; only the case that sets one is
        // expected to fail.
        r.setSortField(0, c.sort);
        r.setDestination(report::Destination::Pdf);
        r.setPdfPath(dir.filePath(QStringLiteral("out.pdf")));
        ScriptedResponder responder;
        responder.expectContains(c.message);
        EXPECT_FALSE(r.run());
        EXPECT_TRUE(r.lastError().contains(c.message)) << r.lastError().toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    }
}

// Memory runs out while the pages after the first are laid out: the preview says so and closes,
// rather than staying open over a list cut short.
TEST_F(ReportRowSourceTest, AListThatRunsOutOfMemoryWhileItsPagesAreLaidOutIsNotPreviewedInPart)
{
    const QByteArray ledger = R"({
      "table": "Ledger", "orderBy": ["Seq"],
      "page": { "size": "A4", "margins": [10, 10, 10, 10] },
      "pageHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 100, "text": "거래 내역" } ] },
      "detail": { "height": 5, "items": [
        { "type": "field", "x": 0, "width": 50, "field": "Name" },
        { "type": "field", "x": 60, "width": 40, "field": "Amount", "number": "#,##0" } ] },
      "pageFooter": { "height": 7, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{page} / {pages}" } ] }
    })";
    // Serves 2000 rows but throws on any row from 500 on, so the first page can be laid out and a
    // later page cannot.
    class RunsOut final : public CountingSource
    {
    public:
        RunsOut()
            : CountingSource(2000)
        {
        }
        QVariant value(int row, int column) const override
        {
            // With 5 mm rows, 260 mm per page and so about 52 rows a page, row 500 is reached only
            // while some page well after the first is laid out.
            if (row >= 500) throw std::bad_alloc();
            return CountingSource::value(row, column);
        }
    };
    QPointer<report::ReportPreview> preview;
    {
        report::Report r;
        r.setReportFileName(writeDefinition(QStringLiteral("Ledger.Rpt"), ledger));
        r.setRows(std::make_shared<RunsOut>());
        r.setDestination(report::Destination::Preview);
        // run() succeeds because the first page only reads rows far below 500; the failure comes
        // later.
        ASSERT_TRUE(r.run()) << r.lastError().toStdString();
        preview = r.preview();
        ASSERT_TRUE(preview);
    }
    ScriptedResponder responder;
    responder.expect(QStringLiteral("메모리가 부족합니다."));
    // Processes events until the memory message appears or the window is gone, with a bound of 500
    // rounds so that a preview that never fails cannot hang the test.
    for (int i = 0; i < 500 && preview && responder.shown().isEmpty(); ++i)
        QCoreApplication::processEvents();
    // The window closes through a deferred delete; delivering those events lets the guarded
    // pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(preview.isNull()) << "the preview stayed open over a list cut short";
    // Deletes the window only if it is still open; when it closed as expected, the pointer is null
    // and this does nothing.
    delete preview.data();
}

TEST_F(ReportRowSourceTest, AYearsListShowsItsFirstPageReadingOnlyThatPagesRows)
{
    // The shipped ledgers' shape: rows in a list, page numbers, no groups or sums.
    const QByteArray ledger = R"({
      "table": "Ledger", "orderBy": ["Seq"],
      "page": { "size": "A4", "margins": [10, 10, 10, 10] },
      "pageHeader": { "height": 10, "items": [ { "type": "text", "x": 0, "width": 100, "text": "거래 내역" } ] },
      "detail": { "height": 5, "items": [
        { "type": "field", "x": 0, "width": 50, "field": "Name" },
        { "type": "field", "x": 60, "width": 40, "field": "Amount", "number": "#,##0" } ] },
      "pageFooter": { "height": 7, "items": [ { "type": "text", "x": 0, "width": 190, "text": "{page} / {pages}" } ] }
    })";
    // A million rows: if laying out the first page read them all, the read counters below would
    // show it.
    constexpr int kRows = 1000000;
    auto counting = std::make_shared<CountingSource>(kRows);

    report::ReportPreview* preview = nullptr;
    {
        report::Report r;
        r.setReportFileName(writeDefinition(QStringLiteral("Ledger.Rpt"), ledger));
        // Without a database the run can only succeed by reading the source.
        r.setRows(counting); // no database: nothing is read from one
        r.setDestination(report::Destination::Preview);
        ASSERT_TRUE(r.run()) << r.lastError().toStdString();
        preview = r.preview();
        ASSERT_TRUE(preview);
    }
    const QStringList first = texts(preview->document(), 0);
    // Only detail rows start with the name prefix, so counting them gives the rows per page.
    const int perPage = int(first.filter(QStringLiteral("품목")).size());
    ASSERT_GT(perPage, 40);
    const int pageCount = preview->document().pageCount();
    // The page count is the row count divided by the rows per page, rounded up; with 52 rows a
    // page, (1000000 + 51) / 52 = 19231.
    EXPECT_EQ(pageCount, (kRows + perPage - 1) / perPage);
    const QString pages = QString::number(pageCount);
    // The highest row index read must still be on the first page, which means the total page count
    // was worked out from rowCount() alone.
    EXPECT_LT(counting->highest, perPage) << "the first page read rows of later pages";
    // Each row shows Name and Amount, so each first-page row costs two reads; anything more means
    // rows were read again or read beyond the page.
    EXPECT_LE(counting->reads, 2 * perPage) << "two cells a row";
    EXPECT_TRUE(first.contains(QStringLiteral("품목1")));
    EXPECT_TRUE(first.contains(QStringLiteral("품목%1").arg(perPage)));
    EXPECT_TRUE(first.contains(QStringLiteral("1 / %1").arg(pages)));

    // The preview holds the rows after the report and the window's pointer are gone.
    std::weak_ptr<CountingSource> held = counting;
    // With the report gone and the test's own pointer dropped, only the preview can still hold the
    // rows.
    counting.reset();
    ASSERT_FALSE(held.expired());
    // Showing the last page lays it out now, reading the rows at the end of the list.
    preview->showPage(pageCount - 1);
    const QStringList last = texts(preview->document(), pageCount - 1);
    EXPECT_TRUE(last.contains(QStringLiteral("품목1000000")));
    EXPECT_TRUE(last.contains(QStringLiteral("10,000,000")));
    EXPECT_TRUE(last.contains(QStringLiteral("%1 / %1").arg(pages)));
    delete preview;
    // Once the preview is deleted nothing holds the source any more, so it is freed.
    EXPECT_TRUE(held.expired()) << "the rows outlive the preview";
}

} // namespace

} // namespace report_row_source_test
