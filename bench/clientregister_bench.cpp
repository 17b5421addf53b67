// The customer register opened on the big dealer's year file: its list of 100,000 customers read
// from the start-up year's file and shown in the grid; the median is the figure to hold against 0.3 s.
#include "BenchData.h"
#include "core/Global.h"
#include "customers/FrmClient.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QDir>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

void BM_ClientRegisterListShown(benchmark::State& state)
{
    bench::AppFolder app;
    const QString name = QStringLiteral("OIL%1.MDB").arg(bench::kYear);
    app.copyIn(bench::bigYearFile(), name);
    YearDBPath = QDir(app.dbFolder()).filePath(name);
    if (!OpenYearDB(YearDBPath)) {
        state.SkipWithError("the year file does not open");
        return;
    }
    FrmClient* window = ui::Forms::get<FrmClient>();
    window->InitForm(0);
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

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
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
