// The last trade dates, the totals per oil and the sales by district on the big dealer's year file:
// the last trade dates of every general customer (1 s, beside a bare pass over the lines it
// groups), the year's sales per oil (0.5 s and three times a bare pass over the lines it reads)
// and the year's sales by district (1.5 s). Each rebuild counts until the grid is shown.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/frmLastDate.h"
#include "reports/frmOilTrade.h"
#include "reports/frmVillage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString kYearStart = QStringLiteral("2026-01-01");

QString benchDay()
{
    return bench::benchToday().toString(QStringLiteral("yyyy-MM-dd"));
}

template <class Window> void rebuildShown(benchmark::State& state, Window* window)
{
    bench::showExposed(window);
    for (auto _ : state) {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window->filledRows();
}

void BM_LastTradeDates(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmLastDate* window = ui::Forms::get<frmLastDate>();
    window->InitForm(QString(), 1);
    rebuildShown(state, window);
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_LastTradeDates)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

// The lines the last trade dates read, with the group's code and texts fetched: its yardstick.
void BM_LastTradeDatesBarePass(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    sqlite3* db = ActiveDB->handle();
    const char* sql = "SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2 FROM Trade NOT INDEXED"
                      " WHERE Reserve = 0 AND Section = 1 AND CuSection = 0 ORDER BY Code DESC";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        qint64 n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            n += sqlite3_column_int64(stmt, 1);
            for (int col = 2; col <= 5; ++col)
                n += sqlite3_column_bytes(stmt, col);
        }
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(stmt);
    }
    ActiveDB.reset();
}
BENCHMARK(BM_LastTradeDatesBarePass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_OilTotalsYear(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmOilTrade* window = ui::Forms::get<frmOilTrade>();
    window->InitForm(QString(), 1);
    window->txtInput_1->setText(kYearStart);
    window->txtInput_2->setText(benchDay());
    rebuildShown(state, window);
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_OilTotalsYear)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(7))
    ->ReportAggregatesOnly(true);

// The lines the per-oil list reads, stepped through and nothing else: its yardstick.
void BM_OilTotalsBarePass(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    sqlite3* db = ActiveDB->handle();
    const QByteArray first = kYearStart.toLatin1();
    const QByteArray last = benchDay().toLatin1();
    const char* sql = "SELECT OCode, OilName, Quantity, SaleUnit, DC, Collect, SaleAll FROM Trade NOT INDEXED"
                      " WHERE Reserve = 0 AND Section = 1 AND OCode > 0 AND OilName <> ''"
                      " AND DealDate >= ?1 AND DealDate <= ?2";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, first.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, last.constData(), -1, SQLITE_STATIC);
        qint64 n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            n += sqlite3_column_int64(stmt, 0);
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(stmt);
    }
    ActiveDB.reset();
}
BENCHMARK(BM_OilTotalsBarePass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(7))
    ->ReportAggregatesOnly(true);

void BM_DistrictSalesYear(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmVillage* window = ui::Forms::get<frmVillage>();
    window->InitForm();
    window->txtInput_1->setText(kYearStart);
    window->txtInput_2->setText(benchDay());
    rebuildShown(state, window);
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_DistrictSalesYear)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

// The lists alone, without their grids: where a rebuild's time goes.
void BM_LastTradeDatesList(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    ReportFilter filter;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLastDateList(ActiveDB, filter));
    ActiveDB.reset();
}
BENCHMARK(BM_LastTradeDatesList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

void BM_DistrictSalesYearList(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    VillageFilter filter;
    filter.first = kYearStart;
    filter.last = benchDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadVillageList(ActiveDB, filter));
    ActiveDB.reset();
}
BENCHMARK(BM_DistrictSalesYearList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
