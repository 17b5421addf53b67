// A report over a 10,000- and a 150,000-row work table: laid out and written to PDF (the figure per
// 100 pages to hold against 3 s), and run to the preview until its first page is drawn (to hold
// against 0.5 s). Medians of the repetitions.
#include "BenchData.h"

#include "platform/dao/Database.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// A receivables list as the status reports print it: five amounts per row, totals at the end.
const char kDefinition[] = R"({
  "table": "Amount", "orderBy": ["Seq"],
  "closingRow": { "key": "Seq", "at": "last" },
  "formulas": { "title": "", "sDate1": "", "sDate2": "", "head1": "", "head2": "", "head3": "", "head4": "" },
  "page": { "size": "A4", "orientation": "landscape", "margins": [12, 12, 12, 10] },
  "font": { "family": "굴림", "size": 9 },
  "reportHeader": { "height": 16, "items": [
    { "type": "text", "x": 0, "width": 273, "height": 10, "align": "center", "text": "{@title}",
      "font": { "size": 16, "bold": true } },
    { "type": "text", "x": 0, "y": 10, "width": 273, "align": "center", "text": "{@sDate1} ~ {@sDate2}" } ] },
  "pageHeader": { "height": 8, "items": [
    { "type": "text", "x": 0, "y": 1, "width": 80, "text": "상    호" },
    { "type": "text", "x": 83, "y": 1, "width": 36, "align": "right", "text": "{@head1}" },
    { "type": "text", "x": 121, "y": 1, "width": 36, "align": "right", "text": "{@head2}" },
    { "type": "text", "x": 159, "y": 1, "width": 36, "align": "right", "text": "D/C금액" },
    { "type": "text", "x": 197, "y": 1, "width": 36, "align": "right", "text": "{@head3}" },
    { "type": "text", "x": 235, "y": 1, "width": 38, "align": "right", "text": "{@head4}" },
    { "type": "line", "x": 0, "y": 7.5, "width": 273, "height": 0 } ] },
  "detail": { "height": 5.5, "items": [
    { "type": "field", "x": 0, "width": 80, "field": "CName" },
    { "type": "field", "x": 83, "width": 36, "align": "right", "field": "PrevAmount", "number": "#,##0" },
    { "type": "field", "x": 121, "width": 36, "align": "right", "field": "SaleAll", "number": "#,##0" },
    { "type": "field", "x": 159, "width": 36, "align": "right", "field": "DC", "number": "#,##0" },
    { "type": "field", "x": 197, "width": 36, "align": "right", "field": "Collect", "number": "#,##0" },
    { "type": "field", "x": 235, "width": 38, "align": "right", "field": "NoPay", "number": "#,##0" } ] },
  "reportFooter": { "height": 8, "items": [
    { "type": "line", "x": 0, "y": 0.5, "width": 273, "height": 0 },
    { "type": "text", "x": 0, "y": 1.5, "width": 80, "text": "합   계" },
    { "type": "sum", "x": 83, "y": 1.5, "width": 36, "align": "right", "field": "PrevAmount", "number": "#,##0" },
    { "type": "sum", "x": 121, "y": 1.5, "width": 36, "align": "right", "field": "SaleAll", "number": "#,##0" },
    { "type": "sum", "x": 159, "y": 1.5, "width": 36, "align": "right", "field": "DC", "number": "#,##0" },
    { "type": "sum", "x": 197, "y": 1.5, "width": 36, "align": "right", "field": "Collect", "number": "#,##0" },
    { "type": "sum", "x": 235, "y": 1.5, "width": 38, "align": "right", "field": "NoPay", "number": "#,##0" } ] },
  "pageFooter": { "height": 6, "items": [
    { "type": "text", "x": 0, "y": 1, "width": 273, "align": "center", "text": "{page} / {pages}" } ] }
})";

// The work table and the definition, made once for each number of rows.
class Fixture
{
public:
    static Fixture& get(int rows)
    {
        static std::map<int, std::unique_ptr<Fixture>> made;
        auto& instance = made[rows];
        if (!instance) instance.reset(new Fixture(rows));
        return *instance;
    }

    std::shared_ptr<dao::Database> db;
    QString reportFile;
    QString pdfPath;

    report::Report makeReport(report::Destination destination) const
    {
        report::Report r;
        r.setDatabase(db);
        r.setReportFileName(reportFile);
        const char* formulas[]
            = { "title = '고객 미수금 현황'", "sDate1 = '2026-01-01'", "sDate2 = '2026-12-31'",
                  "head1 = '전기이월'", "head2 = '판매금액'", "head3 = '수금금액'", "head4 = '미수잔액'" };
        for (int i = 0; i < 7; ++i)
            r.setFormula(i, QString::fromUtf8(formulas[i]));
        r.setDestination(destination);
        r.setPdfPath(pdfPath);
        return r;
    }

private:
    explicit Fixture(int rows)
    {
        ui::setResponder([](const ui::MessageRequest& request) -> ui::Answer {
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(request.text));
            std::abort();
        });
        db = dao::Database::create(m_dir.filePath(QStringLiteral("OIL2026.MDB")));
        if (!db) std::abort();
        const char* statements[] = {
            "CREATE TABLE Amount (Seq INTEGER, CName TEXT(30) COLLATE NOCASE, PrevAmount INTEGER, SaleAll "
            "INTEGER, "
            "DC INTEGER, Collect INTEGER, NoPay INTEGER)",
            "INSERT INTO Amount "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < :rows) "
            "SELECT x, '행복주유소 ' || x, (x * 7919) % 900000, (x * 104729) % 3000000, x % 7 * 1000, "
            "(x * 15485863) % 2000000, 0 FROM n",
            "UPDATE Amount SET NoPay = PrevAmount + SaleAll - DC - Collect",
            "INSERT INTO Amount VALUES (:rows + 1, '', 0, 0, 0, 0, 0)",
        };
        for (const char* sql : statements) {
            QString text = QString::fromUtf8(sql);
            text.replace(QStringLiteral(":rows"), QString::number(rows));
            if (db->execute(text) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(db->lastError().description));
                std::abort();
            }
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("Rpt"));
        reportFile = m_dir.filePath(QStringLiteral("Rpt/Amount.Rpt"));
        QFile f(reportFile);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(kDefinition);
        f.close();
        pdfPath = m_dir.filePath(QStringLiteral("amount.pdf"));
    }

    QTemporaryDir m_dir;
};

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReportToPdf(benchmark::State& state)
{
    const Fixture& fixture = Fixture::get(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        QFile::remove(fixture.pdfPath);
        report::Report r = fixture.makeReport(report::Destination::Pdf);
        const auto start = std::chrono::steady_clock::now();
        if (!r.run()) std::abort();
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        if (QFileInfo(fixture.pdfPath).size() == 0) std::abort();
        if (pages == 0) pages = fixture.makeReport(report::Destination::Pdf).prepare()->pageCount();
        state.counters["ms_per_100_pages"] = elapsed * 1000.0 * 100.0 / pages;
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_ReportToPdf)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_FirstPreviewPage(benchmark::State& state)
{
    const Fixture& fixture = Fixture::get(int(state.range(0)));
    for (auto _ : state) {
        report::Report r = fixture.makeReport(report::Destination::Preview);
        const auto start = std::chrono::steady_clock::now();
        if (!r.run()) std::abort();
        r.preview()->pageView()->repaint(); // the first page drawn on the screen
        state.SetIterationTime(seconds(start));
        delete r.preview();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FirstPreviewPage)
    ->Arg(10000)
    ->Arg(150000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(10))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
