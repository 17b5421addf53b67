// The last trade dates, the totals per oil and the sales by district on the big dealer's year file:
// the last trade dates of every general customer (at most twice a bare pass over the lines it
// groups, timed in the same repetition), the year's sales per oil (0.5 s and three times a bare
// pass over the lines it reads) and the year's sales by district (1.5 s). Each rebuild counts until
// the grid is shown.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/frmLastDate.h"
#include "reports/frmOilTrade.h"
#include "reports/frmVillage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The lines the last trade dates read, with the group's code and texts fetched: its yardstick.
double lastTradeDatesBarePass(sqlite3* db)
{
    const auto start = Clock::now();
    const char* sql = "SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2 FROM Trade NOT INDEXED"
                      " WHERE Reserve = 0 AND Section = 1 AND CuSection = 0 ORDER BY Code DESC";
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
    return msSince(start);
}

// The first search from its click to the grid shown, and the bare pass of the same repetition on a
// connection of its own: both map the file anew, as the separate bare pass below does, and their
// ratio is taken under the same load of the machine. Then a second search beside a second bare pass
// on the window's own connection, once the file is mapped for both.
void BM_LastTradeDates(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmLastDate* window = ui::Forms::get<frmLastDate>();
    window->InitForm(QString(), 1);
    bench::showExposed(window);
    const auto search = [&] {
        const auto start = Clock::now();
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
        return msSince(start);
    };
    double bare = 0, shown = 0, mappedBare = 0, mappedShown = 0;
    for (auto _ : state) {
        const std::shared_ptr<dao::Database> own = dao::Database::open(YearDBPath, false, nullptr, true);
        bare += lastTradeDatesBarePass(own->handle());
        const double ms = search();
        shown += ms;
        state.SetIterationTime(ms / 1000.0);
        mappedBare += lastTradeDatesBarePass(ActiveDB->handle());
        mappedShown += search();
    }
    const double n = double(state.iterations());
    state.counters["rows"] = window->filledRows();
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = shown / bare;
    state.counters["mapped_ms"] = mappedShown / n;
    state.counters["mapped_ratio"] = mappedShown / mappedBare;
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_LastTradeDates)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(7))
    ->ReportAggregatesOnly(true);

void BM_LastTradeDatesBarePass(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    for (auto _ : state)
        state.SetIterationTime(lastTradeDatesBarePass(ActiveDB->handle()) / 1000.0);
    ActiveDB.reset();
}
BENCHMARK(BM_LastTradeDatesBarePass)
    ->UseManualTime()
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
