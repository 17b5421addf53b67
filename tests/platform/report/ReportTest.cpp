// The report engine over real SQLite files and definition files: pagination, groups and sums,
// formulas, selection and sort, the closing row of work tables, the error messages, and a PDF.
#include "ReportTestSupport.h"

#include "platform/print/PdfWords.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDefinition.h"
#include "support/TestHarness.h"

#include <QFile>
#include <sqlite3.h>

namespace report_test {

using namespace reporttest;

namespace {

// A4 portrait with 10 mm margins: 277 mm of height. Page 1 holds the report header (10), the page
// header (10) and ten 25 mm rows; later pages the page header and ten rows with 10 mm to spare,
// just what the report footer needs.
const QByteArray kSales = R"({
  "table": "Sales",
  "orderBy": ["Seq"],
  "formulas": { "title": "기본 제목", "sDate1": "", "sDate2": "" },
  "page": { "size": "A4", "margins": [10, 10, 10, 10] },
  "reportHeader": { "height": 10, "items": [
    { "type": "text", "x": 0, "width": 190, "text": "{@title}" },
    { "type": "text", "x": 0, "y": 5, "width": 190, "text": "기간 {@sDate1} ~ {@sDate2}" } ] },
  "pageHeader": { "height": 10, "items": [
    { "type": "text", "x": 0, "width": 100, "text": "출력일자 {printDate}" } ] },
  "detail": { "height": 25, "items": [
    { "type": "field", "x": 0, "width": 50, "field": "Name" },
    { "type": "field", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" } ] },
  "reportFooter": { "height": 10, "items": [
    { "type": "text", "x": 0, "width": 30, "text": "합계" },
    { "type": "sum", "x": 60, "width": 40, "field": "Amount", "number": "#,##0", "align": "right" },
    { "type": "count", "x": 110, "width": 20 } ] },
  "pageFooter": { "height": 7, "items": [
    { "type": "text", "x": 0, "width": 190, "align": "center", "text": "{page} / {pages}" } ] }
})";

// Keeps only the texts that begin with the prefix every row name in these tests uses, which gives
// the detail rows in print order.
QStringList rowNames(const QStringList& texts)
{
    QStringList names;
    for (const QString& t : texts)
        if (t.startsWith(QStringLiteral("품목"))) names << t;
    return names;
}

class ReportTest : public SalesFixture
{
protected:
    // Each call writes the definition again under the same file name, so the given JSON replaces
    // any earlier one.
    report::Report salesReport(const QByteArray& json = kSales)
    {
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(writeDefinition(QStringLiteral("Sales.Rpt"), json));
        return r;
    }

    void addRows(int count)
    {
        // Names are padded to two digits, such as 품목01, and amount i × 1000, so n rows sum to n(n
        // + 1)/2 × 1000.
        for (int i = 1; i <= count; ++i)
            addRow(i, QStringLiteral("북부"), QStringLiteral("품목%1").arg(i, 2, 10, QChar(u'0')), i * 1000);
    }
};

TEST_F(ReportTest, RowsFlowOverPagesWithHeadersFootersAndTotalsWhereTheyFit)
{
    const struct
    {
        // rowsPerPage gives the detail rows expected on each page, and its length is the expected
        // number of pages.
        int rows;
        QList<int> rowsPerPage;
    } cases[] = {
        { 0, { 0 } },
        { 10, { 10, 0 } }, // the footer no longer fits under ten rows on the first page
        { 20, { 10, 10 } }, // ... but does on the second
        { 21, { 10, 10, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        db->execute(QStringLiteral("DELETE FROM Sales"));
        addRows(c.rows);
        report::Report r = salesReport();
        const auto doc = r.prepare();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pageCount(), c.rowsPerPage.size());
        const QString pages = QString::number(c.rowsPerPage.size());
        int next = 1;
        for (int p = 0; p < doc->pageCount(); ++p) {
            const QStringList page = texts(*doc, p);
            // The title is in the report header, so it appears on the first page only.
            EXPECT_EQ(page.count(QStringLiteral("기본 제목")), p == 0 ? 1 : 0) << "page " << p;
            // The first page begins with the report header and every later page with the page
            // header's print date.
            EXPECT_EQ(
                page.first(), p == 0 ? QStringLiteral("기본 제목") : QStringLiteral("출력일자 2026-03-09"));
            // Every page ends with its page footer, "page / pages".
            EXPECT_EQ(page.last(), QStringLiteral("%1 / %2").arg(p + 1).arg(pages));
            QStringList expected;
            for (int i = 0; i < c.rowsPerPage[p]; ++i, ++next)
                expected << QStringLiteral("품목%1").arg(next, 2, 10, QChar(u'0'));
            EXPECT_EQ(rowNames(page), expected) << "page " << p;
            // The report footer with its total appears only on the last page.
            EXPECT_EQ(page.contains(QStringLiteral("합계")), p + 1 == doc->pageCount()) << "page " << p;
        }
        const QStringList last = texts(*doc, doc->pageCount() - 1);
        const qsizetype total = last.indexOf(QStringLiteral("합계"));
        ASSERT_GE(total, 0);
        // For example, 21 rows give 21 × 22 / 2 × 1000 = 231,000, which is shown with the English
        // thousands separator as "231,000" and followed by the count 21.
        const int sum = c.rows * (c.rows + 1) / 2 * 1000;
        EXPECT_EQ(last.mid(total + 1, 2),
            QStringList({ QLocale(QLocale::English).toString(sum), QString::number(c.rows) }));
    }
}

TEST_F(ReportTest, GroupsBreakOnTheirFieldWithTheirOwnSumsAndAGrandTotal)
{
    const QByteArray grouped = R"({
      "table": "Sales", "orderBy": ["Seq"],
      "detail": { "height": 6, "items": [
        { "type": "field", "x": 0, "width": 40, "field": "Name" },
        { "type": "field", "x": 50, "width": 30, "field": "Qty", "number": "#,##0.##" } ] },
      "group": { "field": "Region",
        "header": { "height": 6, "items": [ { "type": "field", "x": 0, "width": 40, "field": "Region" } ] },
        "footer": { "height": 6, "items": [
          { "type": "text", "x": 0, "width": 20, "text": "소계" },
          { "type": "sum", "x": 20, "width": 30, "field": "Amount", "number": "#,##0" },
          { "type": "sum", "x": 50, "width": 30, "field": "Qty", "number": "#,##0.0" },
          { "type": "count", "x": 80, "width": 10 } ] } },
      "reportFooter": { "height": 6, "items": [
        { "type": "text", "x": 0, "width": 20, "text": "총계" },
        { "type": "sum", "x": 20, "width": 30, "field": "Amount", "number": "#,##0" } ] }
    })";
    // Out of order and in mixed case: the groups are sorted and "North" and "north" are one group.
    addRow(1, QStringLiteral("South"), QStringLiteral("s1"), 500, 1.5);
    // North and north are the same region in another case, so both rows must fall into one group
    // with Amount 1000 + 2500 = 3,500 and Qty 10.25 + 0.25 = 10.5.
    addRow(2, QStringLiteral("North"), QStringLiteral("n1"), 1000, 10.25);
    addRow(3, QStringLiteral("South"), QStringLiteral("s2"), 700, 2);
    addRow(4, QStringLiteral("north"), QStringLiteral("n2"), 2500, 0.25);
    // A null amount and quantity sum to 0, shown as "0" and "0.0" in their formats, while the row
    // still counts as 1.
    addRow(5, QStringLiteral("East"), QStringLiteral("e1"), QVariant(), QVariant());
    report::Report r = salesReport(grouped);
    const auto doc = r.prepare();
    ASSERT_TRUE(doc);
    // This definition has no page header or footer, so the texts are only groups, rows and totals.
    // The grand total is 500 + 1000 + 700 + 2500 = 4,700, and a detail Qty of 2 is shown as "2"
    // because "#,##0.##" drops unneeded decimals.
    EXPECT_EQ(texts(*doc),
        QStringList({
            "East",
            "e1",
            "소계",
            "0",
            "0.0",
            "1",
            "North",
            "n1",
            "10.25",
            "n2",
            "0.25",
            "소계",
            "3,500",
            "10.5",
            "2",
            "South",
            "s1",
            "1.5",
            "s2",
            "2",
            "소계",
            "1,200",
            "3.5",
            "2",
            "총계",
            "4,700",
        }));
}

TEST_F(ReportTest, FormulasReplaceTheirTextsByNameAndSpecialFieldsAreFilledIn)
{
    addRows(1);
    report::Report r = salesReport();
    // The formula's value is quoted; the apostrophe inside it is kept as part of the title.
    r.setFormula(0, QStringLiteral("title = '고객's 미수금 현황'"));
    r.setFormula(2, QStringLiteral("SDATE2='2026-03-31'")); // names compare without case
    auto doc = r.prepare();
    ASSERT_TRUE(doc);
    // sDate1 has not been set, so it takes the definition's empty value, which leaves two spaces
    // around the tilde.
    EXPECT_EQ(texts(*doc).mid(0, 3),
        QStringList({ "고객's 미수금 현황", "기간  ~ 2026-03-31", "출력일자 2026-03-09" }));

    // An index keeps its text until it is set again; an empty text gives the definition's back.
    r.setFormula(1, QStringLiteral("sDate1 = \"2026-03-01\""));
    // An empty formula at index 0 puts the definition's own title back, while index 2 keeps the
    // value set earlier.
    r.setFormula(0, QString());
    doc = r.prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(texts(*doc).mid(0, 2), QStringList({ "기본 제목", "기간 2026-03-01 ~ 2026-03-31" }));
}

TEST_F(ReportTest, SelectionAndSortFieldsChooseAndOrderTheRows)
{
    addRow(1, QStringLiteral("북부"), QStringLiteral("품목다"), 300);
    addRow(2, QStringLiteral("남부"), QStringLiteral("품목가"), 100);
    addRow(3, QStringLiteral("북부"), QStringLiteral("품목나"), 300);
    addRow(4, QStringLiteral("북부"), QStringLiteral("품목라"), 50);
    const struct
    {
        QString selection;
        QStringList sorts; // by index 0, 1, ...
        QStringList names;
    } cases[] = {
        { {}, {}, { "품목다", "품목가", "품목나", "품목라" } },
        { "{Sales.Region} = '북부'", {}, { "품목다", "품목나", "품목라" } },
        { "{sales.amount} >= 100", { "+{sales.name}" }, { "품목가", "품목나", "품목다" } },
        { "{Sales.Amount}<>100", { "-{Sales.Amount}", "-{Sales.Name}" }, { "품목다", "품목나", "품목라" } },
        { "{Sales.Seq} < 2.5", { "{Sales.Name}" }, { "품목가", "품목다" } },
        // A quoted value is a value, whatever it holds.
        { "{Sales.Name} = 'x'' OR 1=1 --'", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        report::Report r = salesReport();
        r.setSelectionFormula(c.selection);
        for (int i = 0; i < c.sorts.size(); ++i)
            r.setSortField(i, c.sorts[i]);
        const auto doc = r.prepare();
        ASSERT_TRUE(doc);
        EXPECT_EQ(rowNames(texts(*doc)), c.names);
    }
    // After every case the table still holds its four rows, so no selection changed it.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Sales")).toInt(), 4);
}

TEST_F(ReportTest, AWorkTablesBlankClosingRowIsLeftOutButARealLastRowIsNot)
{
    // Inserts a closingRow entry, keyed on Seq and placed first or last, right after orderBy in
    // the sales definition.
    const auto withClosing = [](const char* at) {
        QByteArray json = kSales;
        json.replace("\"orderBy\": [\"Seq\"],",
            QByteArray("\"orderBy\": [\"Seq\"], \"closingRow\": { \"key\": \"Seq\", \"at\": \"") + at
                + "\" },");
        return json;
    };
    addRow(1, QStringLiteral("북부"), QStringLiteral("품목01"), 1000);
    addRow(2, QStringLiteral("북부"), QStringLiteral("품목02"), 2000);

    // A table without its closing row keeps every row.
    report::Report r = salesReport(withClosing("last"));
    auto doc = r.prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(rowNames(texts(*doc)), QStringList({ "품목01", "품목02" }));

    // The frame's closing row: empty texts and zeros after the last row.
    addRow(3, QString(), QString(), 0, 0, QVariant());
    doc = r.prepare();
    ASSERT_TRUE(doc);
    QStringList all = texts(*doc);
    EXPECT_EQ(all.mid(all.indexOf(QStringLiteral("합계"))), QStringList({ "합계", "3,000", "2", "1 / 1" }));

    // The ledger print's closing row: Seq 0 and nothing else, before the first row.
    db->execute(QStringLiteral("DELETE FROM Sales WHERE Seq = 3"));
    // With at set to first, the closing row is the one with Seq 0 and every other value null.
    addRow(0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant());
    report::Report first = salesReport(withClosing("first"));
    doc = first.prepare();
    ASSERT_TRUE(doc);
    all = texts(*doc);
    EXPECT_EQ(all.mid(all.indexOf(QStringLiteral("합계"))), QStringList({ "합계", "3,000", "2", "1 / 1" }));

    // A closing row alone: an empty list.
    db->execute(QStringLiteral("DELETE FROM Sales WHERE Seq > 0"));
    // Only the closing row is left, so the list is empty and the totals are 0 and 0.
    doc = first.prepare();
    ASSERT_TRUE(doc);
    all = texts(*doc);
    EXPECT_EQ(all.mid(all.indexOf(QStringLiteral("합계"))), QStringList({ "합계", "0", "0", "1 / 1" }));
}

TEST_F(ReportTest, FieldsShowInTheirNumberAndDateFormats)
{
    const QByteArray formats = R"({
      "table": "Sales", "orderBy": ["Seq"],
      "detail": { "height": 6, "items": [
        { "type": "field", "x": 0, "width": 30, "field": "Day", "date": "MM-DD" },
        { "type": "field", "x": 30, "width": 30, "field": "Qty", "number": "#,##0.##" },
        { "type": "field", "x": 60, "width": 30, "field": "Amount", "number": "#,##0" },
        { "type": "field", "x": 90, "width": 30, "field": "Qty" },
        { "type": "field", "x": 120, "width": 30, "field": "Name", "number": "#,##0" } ] }
    })";
    // The name is a number in a text column; formatted with "#,##0" it is shown rounded as
    // "1,235".
    addRow(1, QString(), QStringLiteral("1234.5"), -1234567, 1234.567, QStringLiteral("2026-06-01"));
    // A null date gives no text at all, so the second row adds only four texts, and a name that is
    // not a number is shown unchanged.
    addRow(2, QString(), QStringLiteral("없음"), 0, 12.5, QVariant());
    report::Report r = salesReport(formats);
    const auto doc = r.prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(texts(*doc),
        QStringList({ "06-01", "1,234.57", "-1,234,567", "1234.567", "1,235", "12.5", "0", "12.5", "없음" }));
}

TEST_F(ReportTest, EveryFailureIsOneMessageNamingWhatIsWrong)
{
    addRows(1);
    const QByteArray missingColumn = QByteArray(kSales).replace("\"field\": \"Name\"", "\"field\": \"Nmae\"");
    const QByteArray missingTable
        = QByteArray(kSales).replace("\"table\": \"Sales\"", "\"table\": \"Amount\"");
    const QByteArray badType = QByteArray(kSales).replace("\"type\": \"count\"", "\"type\": \"counter\"");
    const QByteArray undeclared = QByteArray(kSales).replace("{@sDate2}", "{@sDate3}");
    const QByteArray sumInDetail
        = QByteArray(kSales).replace("\"type\": \"field\", \"x\": 60", "\"type\": \"sum\", \"x\": 60");
    // Keys are matched with their case, so "orderby" is an unknown key.
    const QByteArray unknownKey = QByteArray(kSales).replace("\"orderBy\"", "\"orderby\"");
    const struct
    {
        const char* what;
        QByteArray json;
        QString formula;
        QString selection;
        QString sort;
        QStringList fragments;
    } cases[] = {
        { "broken JSON", "{ \"table\": \"Sales\",\n \"detail\": }", {}, {}, {},
            { "보고서 파일이 잘못되었습니다", "Sales.Rpt", "2번째 줄" } },
        { "unknown key", unknownKey, {}, {}, {}, { "orderby: 알 수 없는 항목입니다." } },
        { "unknown item", badType, {}, {}, {}, { "reportFooter.items[2].type", "counter" } },
        { "undeclared formula", undeclared, {}, {}, {}, { "선언되지 않은 수식 \"sDate3\"" } },
        { "sum in detail", sumInDetail, {}, {}, {}, { "detail.items[1]", "합계와 건수" } },
        { "missing table", missingTable, {}, {}, {},
            { "테이블 Amount이(가) 데이터베이스에 없습니다", "Sales.Rpt", "OIL2026.MDB" } },
        { "missing column", missingColumn, {}, {}, {},
            { "테이블 Sales에 열 Nmae이(가) 없습니다. (보고서 정의)" } },
        { "selection column", kSales, {}, "{Sales.Bogus} = 0", {},
            { "열 Bogus이(가) 없습니다. (레코드 선택식)" } },
        { "selection table", kSales, {}, "{Customer.Section} = 0", {},
            { "레코드 선택식의 테이블 Customer" } },
        { "selection form", kSales, {}, "{Sales.Seq} = Section", {},
            { "레코드 선택식을 해석할 수 없습니다: {Sales.Seq} = Section" } },
        { "sort column", kSales, {}, {}, "+{Sales.Nothing}", { "열 Nothing이(가) 없습니다. (정렬 필드)" } },
        { "sort form", kSales, {}, {}, "+Sales.Name", { "정렬 필드를 해석할 수 없습니다: +Sales.Name" } },
        { "formula form", kSales, "title = 고객", {}, {}, { "수식의 형식이 잘못되었습니다: title = 고객" } },
        { "formula name", kSales, "head9 = '금액'", {}, {}, { "수식 head9이(가) 없습니다", "Sales.Rpt" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report::Report r = salesReport(c.json);
        // An empty formula or an empty selection or sort leaves the definition as it is, so only
        // the field each case sets is at fault.
        r.setFormula(0, c.formula);
        r.setSelectionFormula(c.selection);
        r.setSortField(0, c.sort);
        r.setDestination(report::Destination::Pdf);
        r.setPdfPath(dir.filePath(QStringLiteral("out.pdf")));
        ScriptedResponder responder;
        // The message box must show the first fragment; lastError() must hold all of them.
        responder.expectContains(c.fragments.first());
        EXPECT_FALSE(r.run());
        for (const QString& f : c.fragments)
            EXPECT_TRUE(r.lastError().contains(f)) << r.lastError().toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
        // Exactly one message is shown per failure, under the application's title.
        ASSERT_EQ(responder.requests().size(), 1);
        EXPECT_EQ(responder.requests().first().title, report::applicationTitle());
    }

    report::Report missingFile;
    missingFile.setDatabase(db);
    missingFile.setReportFileName(dir.filePath(QStringLiteral("Rpt/Nowhere.Rpt")));
    // This responder stays in place for both runs below, so it expects the missing-file message
    // first and then the closed-database message.
    ScriptedResponder responder;
    responder.expectContains(
        QStringLiteral("보고서 파일이 없습니다.\n") + dir.filePath(QStringLiteral("Rpt/Nowhere.Rpt")));
    responder.expectContains(QStringLiteral("데이터베이스가 열려 있지 않습니다"));
    EXPECT_FALSE(missingFile.run());
    // With the database closed, even the valid sales report fails.
    db->close();
    EXPECT_FALSE(salesReport().run());
}

// The engine cannot have the memory to read the rows: the one message says so, not that the report
// file is at fault, and nothing is printed.
TEST_F(ReportTest, RowsTheEngineHasNoMemoryForAreSaidSoWithoutBlamingTheFile)
{
    addRows(30);
    report::Report r = salesReport();
    r.setDestination(report::Destination::Pdf);
    r.setPdfPath(dir.filePath(QStringLiteral("out.pdf")));
    // A negative argument only reads the current limit, so both limits can be put back afterwards.
    const sqlite3_int64 hard = sqlite3_hard_heap_limit64(-1);
    const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1);
    // Allows SQLite one byte beyond what it has already allocated, so reading the rows fails for
    // lack of memory.
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + 1);
    bool ran = true;
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("메모리가 부족합니다."));
        ran = r.run();
        EXPECT_EQ(responder.requests().size(), 1);
    }
    // The limits are restored before the checks, so a failing check cannot leave SQLite starved
    // for the tests that follow.
    sqlite3_hard_heap_limit64(hard);
    sqlite3_soft_heap_limit64(soft);
    EXPECT_FALSE(ran);
    EXPECT_EQ(r.lastError(), QStringLiteral("메모리가 부족합니다."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

TEST_F(ReportTest, TheReportFileIsFoundWithoutRegardToCaseInAWindowsStylePath)
{
    addRows(2);
    writeDefinition(QStringLiteral("Amount.Rpt"), kSales);
    report::Report r;
    r.setDatabase(db);
    // Asks for the definition through a backslash path with the folder and the file in other cases
    // than they were written in.
    r.setReportFileName(dir.path() + QStringLiteral("\\RPT\\amount.rpt"));
    const auto doc = r.prepare();
    ASSERT_TRUE(doc);
    // The document takes its name from the file as it is stored, not as it was asked for.
    EXPECT_EQ(doc->name, QStringLiteral("Amount"));
    EXPECT_EQ(rowNames(texts(*doc)), QStringList({ "품목01", "품목02" }));
}

TEST_F(ReportTest, APdfFileHoldsTheTitleTheRowsAndTheTotal)
{
    // 25 rows fill pages of 10, 10 and 5, so the footer shows "3 / 3" and the total is 25 × 26 / 2
    // × 1000 = 325,000.
    addRows(25);
    report::Report r = salesReport();
    r.setFormula(0, QStringLiteral("title = '판매 일자별 현황'"));
    r.setDestination(report::Destination::Pdf);
    const QString pdf = dir.filePath(QStringLiteral("sales.pdf"));
    r.setPdfPath(pdf);
    ASSERT_TRUE(r.run());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("판매 일자별 현황"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("품목25"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("325,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3 / 3"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(1))) << "blanks must not turn into control characters";
}

TEST_F(ReportTest, ATextWiderThanItsItemIsCutWithAnEllipsis)
{
    // 42 full-width characters are far wider than the 50 mm name item, so the text must be cut
    // with an ellipsis.
    const QString longName = QStringLiteral("가나다라마바사아자차카타파하").repeated(3);
    addRow(1, QString(), longName, 1);
    report::Report r = salesReport();
    r.setDestination(report::Destination::Pdf);
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    r.setPdfPath(pdf);
    ASSERT_TRUE(r.run());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("가나다라마바사아자"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("…"))) << text.toStdString();
    EXPECT_FALSE(text.contains(longName)) << text.toStdString();
}

TEST_F(ReportTest, AShrinkSizeSetsAWideTextSmallerBeforeItIsCutAndLeavesAFittingOneAlone)
{
    // 42 full-width characters in a 50 mm item: they fit at about 3.3 pt.
    const QString longName = QStringLiteral("가나다라마바사아자차카타파하").repeated(3);
    addRow(1, QString(), longName, 1);
    addRow(2, QString(), QStringLiteral("가나"), 2);
    const struct
    {
        const char* shrinkTo;
        bool whole;
    } cases[] = { { "3", true }, { "6", false } };
    // A shrink size of 3 pt goes below the roughly 3.3 pt the name needs, so the text fits whole;
    // at 6 pt it still does not fit and is cut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shrinkTo);
        const QByteArray json = QByteArray(kSales).replace(
            "\"field\", \"x\": 0, \"width\": 50,", QByteArray("\"field\", \"x\": 0, \"width\": 50, \"shrinkTo\": ") + c.shrinkTo + ",");
        // Checks that the replacement matched, so the case really sets a shrink size.
        ASSERT_NE(json, kSales);
        report::Report r = salesReport(json);
        r.setDestination(report::Destination::Pdf);
        const QString pdf = dir.filePath(QStringLiteral("shrink.pdf"));
        r.setPdfPath(pdf);
        ASSERT_TRUE(r.run()) << r.lastError().toStdString();
        const PdfText printed = readPdfWords(pdf);
        ASSERT_TRUE(printed.ok);
        EXPECT_EQ(printed.find(longName).size(), c.whole ? 1 : 0);
        const QList<PdfWord> fitting = printed.find(QStringLiteral("가나"));
        ASSERT_EQ(fitting.size(), 1);
        // A text that fits keeps the item's size: 9.75 pt, about 0.135 in.
        EXPECT_GT(fitting.first().bottom - fitting.first().top, 0.12);
        if (c.whole) {
            const PdfWord word = printed.find(longName).first();
            // The shrunken text must stay within the item's 50 mm, which is 50 / 25.4 ≈ 1.97 in.
            EXPECT_LT(word.right - word.left, 50 / 25.4) << "inside its 50 mm";
        } else {
            EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("…")));
        }
    }

    // A shrink size above the item's own size, or on a line, is refused with the place named.
    const QByteArray tooBig = QByteArray(kSales).replace(
        "\"field\", \"x\": 0, \"width\": 50,", "\"field\", \"x\": 0, \"width\": 50, \"shrinkTo\": 12,");
    report::Report r = salesReport(tooBig);
    ScriptedResponder responder;
    responder.expectContains(QStringLiteral("detail.items[0].shrinkTo"));
    EXPECT_FALSE(r.run());
}

} // namespace

} // namespace report_test
