// The stock report's sheet on the big dealer's year file: every active oil's opening, purchases and
// sales read from 1,000,000 ledger rows and shown; the median is the figure to hold against 0.5 s.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "stock/frmOilStock.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_StockReportSheet(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    frmOilStock* window = ui::Forms::get<frmOilStock>();
    window->InitForm();
    bench::showExposed(window);

    for (auto _ : state) {
        window->FillStockSheet();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["oils"] = double(window->sheet().lines.size());
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_StockReportSheet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
