// The customer register opened on the big dealer's year file: its list of 100,000 customers read
// from the start-up year's file and shown in the grid; the median is the figure to hold against 0.3 s.
#include "BenchData.h"
#include "core/Global.h"
#include "customers/FrmClient.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ClientRegisterListShown(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    FrmClient* window = ui::Forms::get<FrmClient>();
    window->InitForm(0);
    bench::showExposed(window);

    for (auto _ : state) {
        window->LoadClientList();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["customers"] = window->grdList->maxRows() - 1;
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_ClientRegisterListShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
