// A report over a 10,000- and a 150,000-row work table: laid out and written to PDF (the figure per
// 100 pages to hold against 3 s), and run to the preview until its first page is drawn (to hold
// against 0.5 s). Medians of the repetitions.
// A year's per-partner ledger (950,000 rows) held by a window: its first preview page printed from
// the window's rows beside the same rows written to a work table and printed from there (to hold
// against 0.5 s), and every page from the window's rows to PDF, with the peak memory of each (to
// hold against 500 MB, the same for half the rows as for all).
#include "BenchData.h"

#include "platform/dao/Database.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "platform/rows/RowSource.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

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
    // The map is function-static, so each row count's table and definition are built on its first
    // request and reused by every later benchmark until the process ends. The map's operator[]
    // inserts an empty pointer for a new count, which is then filled.
    static Fixture& get(int rows)
    {
        static std::map<int, std::unique_ptr<Fixture>> made;
        auto& instance = made[rows];
        if (!instance) instance.reset(new Fixture(rows));
        return *instance;
    }

    // The same database is handed to every report this fixture makes.
    std::shared_ptr<dao::Database> db;
    QString reportFile;
    QString pdfPath;

    // Each call builds a fresh report. The seven formulas go to indexes 0 to 6 in the order title,
    // sDate1, sDate2 and head1 to head4, the order kDefinition lists them. The PDF path is set
    // even when the destination is the preview.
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
    // Any message the code raises aborts the run, so a dialog can never block a timed loop. The
    // row count is pasted into the SQL text, not bound. With 10,000 rows the recursive query gives
    // Seq 1 to 10,000, and the last statement adds Seq 10,001 with an empty name and zeros as the
    // closing row kDefinition expects last. For x = 1 the amounts are 7919, 104729, 1000 and
    // 1485863, so NoPay is 7919 + 104729 − 1000 − 1485863 = −1,374,215.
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
            // A negative result is the failure case. The database's error is printed before
            // aborting.
            if (db->execute(text) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(db->lastError().description));
                std::abort();
            }
        }
        // The definition is written under the folder's Rpt subfolder, the name the report is given
        // through setReportFileName.
        QDir(m_dir.path()).mkpath(QStringLiteral("Rpt"));
        reportFile = m_dir.filePath(QStringLiteral("Rpt/Amount.Rpt"));
        QFile f(reportFile);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(kDefinition);
        f.close();
        pdfPath = m_dir.filePath(QStringLiteral("amount.pdf"));
    }

    // The folder holds the database, the definition and the PDF, and lives as long as the fixture,
    // which is until the process exits.
    QTemporaryDir m_dir;
};

// The benchmarks use manual time, so this steady-clock span is what each iteration reports.
double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The old PDF is removed first, so the size check proves this run wrote the file. Only run() is
// timed. The page count comes once from a separate prepare() after the clock is read, so it does
// not add to the time. For example, 2.4 s over 400 pages gives 2.4 × 1000 × 100 / 400 = 600 ms per
// 100 pages.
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
        // This runs only while pages is still zero, that is, on the first iteration.
        if (pages == 0) pages = fixture.makeReport(report::Destination::Pdf).prepare()->pageCount();
        state.counters["ms_per_100_pages"] = elapsed * 1000.0 * 100.0 / pages;
    }
    state.counters["pages"] = double(pages);
}
// A smoke run prints a tenth of the rows: every page costs its time and proves no more.
BENCHMARK(BM_ReportToPdf)
    ->Arg(bench::smokeRun() ? 1000 : 10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

// The time covers running the report to the preview and one repaint of its page view. The preview
// is deleted, and the events it leaves are handled after the clock has stopped.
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
// Both row counts share the one definition, and each builds its fixture on first use.
BENCHMARK(BM_FirstPreviewPage)
    ->Arg(10000)
    ->Arg(150000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(10))
    ->ReportAggregatesOnly(true);

// ---- a year's ledger held by a window

// The shape of the per-partner ledger: a row a sale or a payment, no groups or sums.
const char kLedger[] = R"({
  "table": "Mutuality", "orderBy": ["Seq"],
  "closingRow": { "key": "Seq", "at": "first" },
  "formulas": { "title": "판매 고객별 현황" },
  "page": { "size": "A4", "orientation": "landscape", "margins": [15, 12, 15, 12] },
  "font": { "family": "굴림", "size": 9 },
  "reportHeader": { "height": 14, "items": [
    { "type": "text", "x": 0, "width": 267, "height": 10, "align": "center", "text": "{@title}",
      "font": { "size": 16, "bold": true } } ] },
  "pageHeader": { "height": 8, "items": [
    { "type": "text", "x": 0, "y": 1, "width": 64, "text": "거 래 처" },
    { "type": "text", "x": 65, "y": 1, "width": 18, "text": "일자" },
    { "type": "text", "x": 84, "y": 1, "width": 44, "text": "품목" },
    { "type": "line", "x": 0, "y": 7.5, "width": 267, "height": 0 } ] },
  "detail": { "height": 6, "items": [
    { "type": "field", "shrinkTo": 6, "x": 0, "y": 0.5, "width": 64, "height": 5, "field": "CName" },
    { "type": "field", "shrinkTo": 6, "x": 65, "y": 0.5, "width": 18, "height": 5, "field": "DealDate", "date": "MM-dd" },
    { "type": "field", "shrinkTo": 6, "x": 84, "y": 0.5, "width": 44, "height": 5, "field": "OName" },
    { "type": "field", "shrinkTo": 6, "x": 129, "y": 0.5, "width": 20, "height": 5, "align": "right", "field": "Quantity", "number": "#,##0.##" },
    { "type": "field", "shrinkTo": 6, "x": 150, "y": 0.5, "width": 18, "height": 5, "align": "right", "field": "UnitCost", "number": "#,##0" },
    { "type": "field", "shrinkTo": 6, "x": 169, "y": 0.5, "width": 25, "height": 5, "align": "right", "field": "SaleAll", "number": "#,##0" },
    { "type": "field", "shrinkTo": 6, "x": 195, "y": 0.5, "width": 23, "height": 5, "align": "right", "field": "DC", "number": "#,##0" },
    { "type": "field", "shrinkTo": 6, "x": 219, "y": 0.5, "width": 24, "height": 5, "align": "right", "field": "Collect", "number": "#,##0" },
    { "type": "field", "shrinkTo": 6, "x": 244, "y": 0.5, "width": 23, "height": 5, "align": "right", "field": "NonPay", "number": "#,##0" } ] },
  "pageFooter": { "height": 7, "items": [
    { "type": "text", "x": 0, "y": 1, "width": 267, "height": 5, "align": "center", "text": "{page} / {pages}" } ] }
})";

// The order here must match value()'s column numbers and the work table's column order, because
// fillWorkTable inserts the values by position.
const QStringList kLedgerColumns { QStringLiteral("Seq"), QStringLiteral("CName"), QStringLiteral("DealDate"),
    QStringLiteral("OName"), QStringLiteral("Quantity"), QStringLiteral("UnitCost"), QStringLiteral("SaleAll"),
    QStringLiteral("DC"), QStringLiteral("Collect"), QStringLiteral("NonPay") };

// The rows as a window holds them after its search: compact, the names shared from the registers,
// which are the big dealer's.
class LedgerRows : public rows::RowSource
{
public:
    // Names are kept as indexes into the shared customer and oil lists rather than as strings,
    // which keeps each row small.
    struct Row
    {
        int customer;
        int oil;
        int day; // of the year
        double quantity;
        qint64 unitCost, sale, dc, collect, nonPay;
    };

    // Rows are spread over customers in contiguous blocks, with the product taken in 64 bits. With
    // 100 customers, for example, row 9,500 of 950,000 gives 9,500 × 100 / 950,000 = customer 1.
    // The balance runs on across all rows and is never reset per customer.
    explicit LedgerRows(int rows)
    {
        const bench::Dealer& dealer = bench::bigDealer();
        for (int c = 0; c < dealer.customers; ++c)
            m_customers << QStringLiteral("행복주유소 제%1지점").arg(c + 1);
        for (int o = 0; o < dealer.oils; ++o)
            m_oils << QStringLiteral("실내등유 %1호").arg(o + 1);
        m_rows.reserve(size_t(rows));
        qint64 balance = 0;
        for (int i = 0; i < rows; ++i) {
            // A customer's rows together, as the per-partner list orders them.
            const int customer = int(qint64(i) * m_customers.size() / rows);
            const double quantity = (i * 7919 % 4000) / 2.0;
            const qint64 unit = 1100 + i % 300;
            // Every fifth row, where i % 5 == 4, is a payment: it has no sale and a collection
            // instead. Row 1 is a sale of 1959.5 × 1101 = 2,157,409.5, truncated to 2,157,409. Row
            // 4 collects 418,916.
            const qint64 sale = i % 5 == 4 ? 0 : qint64(quantity * double(unit));
            const qint64 collect = i % 5 == 4 ? (i * 104729) % 900000 : 0;
            balance += sale - collect;
            // The oil cycles through the registers, the day through 365, and DC steps by 100 up to
            // 600.
            m_rows.push_back({ customer, int(i % m_oils.size()), i % 365, quantity, unit, sale, i % 7 * 100, collect, balance });
        }
    }

    QStringList columns() const override { return kLedgerColumns; }
    int rowCount() const override { return int(m_rows.size()); }
    // Seq is row + 1, so the window's rows start at 1. The date is built from the day offset as
    // ISO text. Column 9 and any higher number fall to the balance.
    QVariant value(int row, int column) const override
    {
        const Row& r = m_rows[size_t(row)];
        switch (column) {
        case 0: return row + 1;
        case 1: return m_customers[r.customer];
        case 2: return QDate(2026, 1, 1).addDays(r.day).toString(Qt::ISODate);
        case 3: return m_oils[r.oil];
        case 4: return r.quantity;
        case 5: return r.unitCost;
        case 6: return r.sale;
        case 7: return r.dc;
        case 8: return r.collect;
        default: return r.nonPay;
        }
    }

private:
    QStringList m_customers;
    QStringList m_oils;
    std::vector<Row> m_rows;
};

// The Linux status file gives lines such as "VmHWM: 512000 kB", which this returns as 500 MB. If
// the file cannot be opened or the key is absent, the result is −1.
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match
        = QRegularExpression(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(key))).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// The peak starts again from what the process holds now.
void resetPeak()
{
    // Writing 5 to clear_refs sets the process's peak resident size back to its current size. If
    // the file cannot be opened, the peak is left as it was.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The window's rows, made once for each number of rows, and the definition.
struct Ledger
{
    // The same per-count caching as Fixture: the rows are generated once and shared by both of the
    // ledger benchmarks.
    static Ledger& get(int rows)
    {
        static std::map<int, std::unique_ptr<Ledger>> made;
        auto& instance = made[rows];
        if (!instance) instance.reset(new Ledger(rows));
        return *instance;
    }

    // The rows are built in the initializer, before the definition file is written.
    explicit Ledger(int rows)
        : rows(std::make_shared<LedgerRows>(rows))
    {
        QDir(dir.path()).mkpath(QStringLiteral("Rpt"));
        reportFile = dir.filePath(QStringLiteral("Rpt/Mutuality.Rpt"));
        QFile f(reportFile);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(kLedger);
    }

    // No database is set here, so each caller gives either the rows or a filled work table. Only
    // formula 0, the title, is set.
    report::Report makeReport() const
    {
        report::Report r;
        r.setReportFileName(reportFile);
        r.setFormula(0, QStringLiteral("title = '판매 고객별 현황'"));
        r.setDestination(report::Destination::Preview);
        return r;
    }

    QTemporaryDir dir;
    QString reportFile;
    // Each report gets this same row source through setRows, so no copy of the rows is made per
    // run.
    std::shared_ptr<LedgerRows> rows;
};

// The window's rows written to a work table (a blank closing row first) as the windows did, one
// prepared insert a row in one transaction, and the report read back from it.
bool fillWorkTable(dao::Database& db, const LedgerRows& rows)
{
    // The table is dropped and made again, so each call starts empty. The first insert is the
    // blank row with Seq 0, which sorts ahead of the window's rows as kLedger's closing row at
    // "first". Any insert that does not report one row returns false before the commit.
    if (db.execute(QStringLiteral("DROP TABLE IF EXISTS Mutuality")) < 0) return false;
    if (db.execute(QStringLiteral(
            "CREATE TABLE Mutuality (Seq INTEGER, CName TEXT(50) COLLATE NOCASE, DealDate DATE, "
            "OName TEXT(30) COLLATE NOCASE, Quantity DOUBLE, UnitCost INTEGER, SaleAll INTEGER, DC INTEGER, "
            "Collect INTEGER, NonPay INTEGER)"))
        < 0)
        return false;
    dao::Transaction transaction(db);
    auto insert = db.prepareStatement(QStringLiteral("INSERT INTO Mutuality VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!insert) return false;
    if (insert->execute({ 0, QString(), QVariant(), QString(), 0, 0, 0, 0, 0, 0 }) != 1) return false;
    QVariantList values;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The list is cleared and refilled each row, so one list serves every insert.
        values.clear();
        for (int column = 0; column < kLedgerColumns.size(); ++column)
            values << rows.value(row, column);
        if (insert->execute(values) != 1) return false;
    }
    return transaction.commit();
}

// The second argument picks the source. Recreating the database file happens before the clock
// starts, while filling the work table counts in the time. Resident size is read before resetPeak
// and the peak after the clock stops, so peak_MB covers the whole run. The counters keep the last
// iteration's values.
void BM_YearLedgerFirstPage(benchmark::State& state)
{
    const bool fromTable = state.range(1) != 0;
    const Ledger& ledger = Ledger::get(int(state.range(0)));
    QTemporaryDir dir;
    double before = 0, peak = 0;
    int pages = 0;
    for (auto _ : state) {
        std::shared_ptr<dao::Database> db;
        if (fromTable) {
            QFile::remove(dir.filePath(QStringLiteral("OIL2026.MDB")));
            db = dao::Database::create(dir.filePath(QStringLiteral("OIL2026.MDB")));
            if (!db) std::abort();
        }
        QApplication::processEvents();
        before = statusMb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        report::Report r = ledger.makeReport();
        if (fromTable) {
            if (!fillWorkTable(*db, *ledger.rows)) std::abort();
            r.setDatabase(db);
        } else {
            r.setRows(ledger.rows);
        }
        if (!r.run()) std::abort();
        r.preview()->pageView()->repaint(); // the first page drawn on the screen
        state.SetIterationTime(seconds(start));
        peak = statusMb("VmHWM");
        pages = r.preview()->document().pageCount();
        delete r.preview();
        QApplication::processEvents();
    }
    state.counters["pages"] = pages;
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = peak;
}
// The same row count runs once from the rows (table 0) and once through the work table (table 1).
// A smoke run uses 20,000 rows.
BENCHMARK(BM_YearLedgerFirstPage)
    ->ArgNames({ "rows", "table" })
    ->Args({ bench::smokeRun() ? 20000 : 950000, 0 })
    ->Args({ bench::smokeRun() ? 20000 : 950000, 1 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

// The whole job from the window's rows: preview, then every page printed to a PDF file. Its peak
// stays the same for half the year as for the whole.
void BM_YearLedgerEveryPageToPdf(benchmark::State& state)
{
    // The hook sends printing to this one PDF path whatever target is asked for. The timed span
    // runs from the report through the preview, its repaint and printing every page. The file must
    // be non-empty and is removed after each iteration. The hook is cleared after the loop, so
    // later printing is not sent into the removed folder.
    const Ledger& ledger = Ledger::get(int(state.range(0)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));
    report::setPrintTargetHook([pdf](const report::PrintTarget&) { return report::PrintTarget { {}, pdf }; });
    double before = 0, peak = 0;
    int pages = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        before = statusMb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        report::Report r = ledger.makeReport();
        r.setRows(ledger.rows);
        if (!r.run()) std::abort();
        report::ReportPreview* preview = r.preview();
        preview->pageView()->repaint();
        pages = preview->document().pageCount();
        if (!preview->printReport()) std::abort();
        state.SetIterationTime(seconds(start));
        peak = statusMb("VmHWM");
        delete preview;
        QApplication::processEvents();
        if (QFileInfo(pdf).size() == 0) std::abort();
        QFile::remove(pdf);
    }
    report::setPrintTargetHook({});
    state.counters["pages"] = pages;
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = peak;
}
// Half the year and the whole year run side by side, so their peak_MB can be compared. The time is
// reported in seconds.
BENCHMARK(BM_YearLedgerEveryPageToPdf)
    ->Arg(bench::smokeRun() ? 2000 : 475000)
    ->Arg(bench::smokeRun() ? 4000 : 950000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
