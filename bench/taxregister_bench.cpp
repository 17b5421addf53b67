// The tax-invoice register on the big dealer's files: the candidates of the bench month in each
// grouping against the bare grouping statement in the same run (at most 0.3 s and 3×), a whole year
// by period (1 s), recording and deleting one invoice in both files (50 ms each) and the register
// tab listing 50,000 invoices (0.3 s).
#include "BenchData.h"

#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "documents/FrmTax.h"
#include "documents/TaxCandidates.h"
#include "documents/TaxDB.h"
#include "documents/TaxRegister.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// A smoke run lists a tenth of them: the rows cost their time and prove no more.
const int kRegister = bench::smokeRun() ? 5000 : 50000;

// 50,000 invoices over the year's months, for customers of the year file.
void fillRegister()
{
    // The tax file is opened on its own connection, while the customer range is read from the year
    // file through ActiveDB, so both files must already exist in DBFolder.
    DbPtr tax = dao::Database::open(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
    const int maxCustomer = ActiveDB->scalar(QStringLiteral("SELECT max(Code) FROM Customer")).toInt();
    // The recursive CTE counts i from 0 to kRegister - 1; the first ? is kRegister and the second
    // the customer bound. Month is i / 400 % 12 + 1, so i = 450 gives SeqNum '2602-051' and
    // DealDate '2026-02-01', and CuCode i * 7919 % maxCustomer + 1 falls in 1..maxCustomer.
    const int rows = tax->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
                       "SumKum, DealList, Cost, Quant, OCode, StartDate, EndDate) "
                       "SELECT 0, printf('26%02d-%03d', i / 400 % 12 + 1, i % 400 + 1), '2026-06-15', "
                       "printf('2026-%02d-01', i / 400 % 12 + 1), i * 7919 % ? + 1, printf('상호%d', i), 100000 + i, "
                       "10000 + i / 10, 110000 + i + i / 10, printf('실내등유외 %d건', i % 9), 1234.5, 81 + i % 50, 0, "
                       "'2026-01-01', '2026-12-31' FROM n"),
        { kRegister, maxCustomer });
    // A short insert would make every register figure meaningless, so the run stops before any
    // benchmark starts.
    if (rows != kRegister) {
        std::fprintf(stderr, "the register holds %d invoices\n", rows);
        std::exit(1);
    }
}

// Holds the copied application folder for the whole process, since every benchmark reads the files
// it contains.
struct Files
{
    bench::AppFolder app;
};

Files& files()
{
    // The lambda runs once on the first call and the object is never deleted. Its order matters:
    // DBFolder and today are set before CreateTaxDB, the schemas are upgraded before the register
    // is filled, and fillRegister needs both the tax file and the year file open.
    static Files* made = [] {
        auto* f = new Files;
        bench::openBigYearOrExit(f->app);
        AppTitle = QStringLiteral("Orvane");
        DBFolder = f->app.dbFolder();
        shell::setToday(bench::benchToday());
        if (!CreateTaxDB()) std::exit(1);
        UpgradeSchemas();
        fillRegister();
        return f;
    }();
    return *made;
}

// Conditions for June 2026 only; the dates are ISO text, so the BETWEEN in the statements compares
// them as strings, first day to last day inclusive.
CandidateConditions month(TaxGrouping grouping)
{
    CandidateConditions c;
    c.grouping = grouping;
    c.startDate = QStringLiteral("2026-06-01");
    c.lastDate = QStringLiteral("2026-06-30");
    return c;
}

// The grouping statement the candidates rest on, stepped bare over every column.
const char* const kBare[] = {
    "SELECT '', CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2), total(ifnull(SaleUnit, 0) - ifnull(DC, 0)), "
    "min(Code), OilName, total(Quantity), count(*) FROM Trade WHERE Section = 1 AND Tax = 0 AND Reserve = 0 "
    "AND DealDate BETWEEN ?1 AND ?2 GROUP BY CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2) ORDER BY CuCode, "
    "CuComp, ifnull(OCode, 0), round(Cost, 2)",
    "SELECT substr(DealDate, 1, 7), CuCode, CuComp, 0, NULL, total(ifnull(SaleUnit, 0) - ifnull(DC, 0)), "
    "min(Code), OilName, 0, count(*) FROM Trade WHERE Section = 1 AND Tax = 0 AND Reserve = 0 AND DealDate "
    "BETWEEN ?1 AND ?2 GROUP BY substr(DealDate, 1, 7), CuCode, CuComp ORDER BY substr(DealDate, 1, 7), "
    "CuCode, CuComp",
    "SELECT '', CuCode, CuComp, 0, NULL, total(ifnull(SaleUnit, 0) - ifnull(DC, 0)), min(Code), OilName, 0, "
    "count(*) FROM Trade WHERE Section = 1 AND Tax = 0 AND Reserve = 0 AND DealDate BETWEEN ?1 AND ?2 GROUP BY "
    "CuCode, CuComp ORDER BY CuCode, CuComp",
};

// Times prepare, bind, step and finalize together, in milliseconds. Asking for the byte count of
// each column makes SQLite produce every value, and SQLITE_TRANSIENT has it copy the bound text.
double bareMs(const char* sql, const CandidateConditions& c)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(ActiveDB->handle(), sql, -1, &stmt, nullptr);
    const QByteArray start = c.startDate.toUtf8(), last = c.lastDate.toUtf8();
    sqlite3_bind_text(stmt, 1, start.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, last.constData(), -1, SQLITE_TRANSIENT);
    qint64 sink = 0;
    // Ten columns, matching the ten each kBare statement selects.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int col = 0; col < 10; ++col)
            sink += sqlite3_column_bytes(stmt, col);
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sink);
    return double(t.nsecsElapsed()) / 1e6;
}

// The argument serves both as the grouping and as the index into kBare, so the statements must
// stay in the order of the enum values registered below.
void BM_TaxCandidatesOfTheMonth(benchmark::State& state)
{
    files();
    const auto grouping = TaxGrouping(state.range(0));
    const CandidateConditions c = month(grouping);
    double bare = 0, ours = 0;
    int found = 0;
    for (auto _ : state) {
        // The bare statement runs first in the same iteration and shares its page cache; only the
        // candidates' time is reported, through manual time.
        bare += bareMs(kBare[state.range(0)], c);
        QElapsedTimer t;
        t.start();
        QList<TaxCandidate> list;
        dao::Error error;
        if (!LoadTaxCandidates(ActiveDB, c, &list, &error)) {
            state.SkipWithError("the candidates were not read");
            break;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ours += ms;
        // UseManualTime takes seconds, so 12 ms is passed as 0.012.
        state.SetIterationTime(ms / 1000);
        found = int(list.size());
    }
    state.counters["candidates"] = found;
    // ours 12 ms over bare 4 ms gives 3; the counter is 0 when no bare time was added.
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_TaxCandidatesOfTheMonth)
    ->Arg(int(TaxGrouping::ByUnitPrice))
    ->Arg(int(TaxGrouping::ByMonth))
    ->Arg(int(TaxGrouping::ByPeriod))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5));

// A whole year grouped by period, timed by the library itself with no comparison statement.
void BM_TaxCandidatesOfTheYear(benchmark::State& state)
{
    files();
    CandidateConditions c = month(TaxGrouping::ByPeriod);
    c.startDate = QStringLiteral("2026-01-01");
    c.lastDate = QStringLiteral("2026-12-31");
    for (auto _ : state) {
        QList<TaxCandidate> list;
        dao::Error error;
        if (!LoadTaxCandidates(ActiveDB, c, &list, &error)) {
            state.SkipWithError("the candidates were not read");
            break;
        }
    }
}
BENCHMARK(BM_TaxCandidatesOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// One invoice recorded from a candidate of the month (both files, one transaction), then deleted.
void BM_TaxRecordAndDeleteOne(benchmark::State& state)
{
    // The register is opened once, so only the record and delete calls are timed.
    files();
    const CandidateConditions c = month(TaxGrouping::ByUnitPrice);
    dao::Error error;
    std::unique_ptr<TaxRegister> reg = TaxRegister::open(&error);
    if (!reg) {
        state.SkipWithError("the register did not open");
        return;
    }
    double recordMs = 0, deleteMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<TaxCandidate> list;
        // Candidates are read again while timing is paused; the middle one is taken, e.g. index 15
        // of 31.
        LoadTaxCandidates(ActiveDB, c, &list, &error);
        if (list.isEmpty()) {
            state.SkipWithError("no candidates");
            break;
        }
        const TaxCandidate& t = list.at(list.size() / 2);
        TaxInvoice invoice;
        invoice.IssueDate = QStringLiteral("2026-06-30");
        invoice.DealDate = QStringLiteral("2026-06");
        invoice.CuCode = t.cuCode;
        // Empty names fall back to fixed text so the invoice still has a name and an item.
        invoice.CuName = t.cuComp.toString().isEmpty() ? QStringLiteral("상호") : t.cuComp.toString();
        // The amount is split as VAT-included; with no split, all three sums are written as 0.
        const std::optional<VatSplit> split = SplitVat(t.amount, VatMode::Included);
        invoice.SaleKum = split ? split->supply : 0;
        invoice.VatKum = split ? split->tax : 0;
        invoice.SumKum = split ? split->total : 0;
        invoice.DealList = t.oilName.isEmpty() ? QStringLiteral("등유") : t.oilName;
        invoice.Cost = t.cost.toDouble();
        invoice.Quant = t.quantity;
        invoice.OCode = t.oCode;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const bool recorded = reg->RecordTaxInvoice(invoice, TaxSource { ActiveDB->path(), c, t });
        recordMs += double(timer.nsecsElapsed()) / 1e6;
        // The stamp the register's list shows the invoice with.
        const RowStamp listed { invoice.SeqNum, TaxRegister::InvoiceShape().read(*reg->db(), invoice.SeqNum) };
        // The timer restarts so the deletion is measured apart from the recording and the stamp
        // read; a failed recording skips the delete through the && short-circuit.
        timer.restart();
        const bool deleted = recorded && reg->DeleteTaxInvoice(listed);
        deleteMs += double(timer.nsecsElapsed()) / 1e6;
        if (!recorded || !deleted) {
            state.SkipWithError(qPrintable(QStringLiteral("record or delete failed: ") + reg->lastError().description));
            break;
        }
    }
    // kAvgIterations divides each total by the iteration count, giving a per-iteration average.
    state.counters["record_ms"] = benchmark::Counter(recordMs, benchmark::Counter::kAvgIterations);
    state.counters["delete_ms"] = benchmark::Counter(deleteMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TaxRecordAndDeleteOne)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// The register tab of the window listing every invoice.
void BM_TaxRegisterTab(benchmark::State& state)
{
    // The window is built and shown once; each iteration times the switch to the register tab plus
    // a repaint.
    files();
    FrmTax* w = ui::Forms::get<FrmTax>();
    w->InitForm(0);
    bench::showExposed(w);
    for (auto _ : state) {
        w->tabSection->setCurrentIndex(1);
        w->repaint();
        state.PauseTiming();
        // At least kRegister rows are required, since other invoices may also be listed; the
        // switch back to the first tab is untimed, so the next iteration lists anew.
        if (w->RegisterCount() < kRegister) {
            state.SkipWithError("the register list is short");
            break;
        }
        w->tabSection->setCurrentIndex(0);
        state.ResumeTiming();
    }
    // Rows listed at the end, reported with the time.
    state.counters["invoices"] = w->RegisterCount();
}
BENCHMARK(BM_TaxRegisterTab)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

// Runs every registered benchmark of this file in a widgets application with fonts.
int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
