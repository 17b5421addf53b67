// The status reports on the big dealer's year file: the receivables list of a year (held against
// 1 s and three times a bare pass over the ledger rows it reads), and the two lookups every window
// borrows (1 ms and 2 ms).
#include "BenchData.h"
#include "core/Global.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/frmAmount.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString kYearStart = QStringLiteral("2026-01-01");

QString benchDay()
{
    return bench::benchToday().toString(QStringLiteral("yyyy-MM-dd"));
}

void BM_ReceivablesYear(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmAmount* window = ui::Forms::get<frmAmount>();
    window->InitForm(QString(), 1);
    window->txtInput_1->setText(kYearStart);
    window->txtInput_2->setText(benchDay());
    bench::showExposed(window);
    for (auto _ : state) {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window->filledRows();
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_ReceivablesYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

// The ledger pass the list needs, stepped through and nothing else: the yardstick for the list.
void BM_ReceivablesBarePass(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    sqlite3* db = ActiveDB->handle();
    const char* sql = "SELECT CuCode, Section, CuSection, Reserve, SaleAll - Collect, SaleUnit, Collect, DC,"
                      " DealDate, DeciDate FROM Trade NOT INDEXED WHERE CuCode IS NOT NULL AND Section IN (0, 1, 5)"
                      " AND (DealDate >= ?1 OR DeciDate >= ?1)";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "2026-01-01", -1, SQLITE_STATIC);
        qint64 n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            n += sqlite3_column_int64(stmt, 0);
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(stmt);
    }
    ActiveDB.reset();
}
BENCHMARK(BM_ReceivablesBarePass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_FindCustomer(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    int code = 0;
    for (auto _ : state) {
        code = code % 100000 + 1;
        benchmark::DoNotOptimize(frmAmount::FindCustomer(QString::number(code)));
    }
    ActiveDB.reset();
}
BENCHMARK(BM_FindCustomer)->Unit(benchmark::kMicrosecond);

void BM_PrevTransfer(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    int code = 0;
    const QString day = QStringLiteral("2026-03-01");
    for (auto _ : state) {
        code = (code + 7919) % 100000 + 1;
        benchmark::DoNotOptimize(frmAmount::PrevTransfer(QString::number(code), day));
    }
    ActiveDB.reset();
}
BENCHMARK(BM_PrevTransfer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
