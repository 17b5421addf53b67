// The stock report's sheet on the big dealer's year file: every active oil's opening, purchases and
// sales read from 1,000,000 ledger rows and shown; the median is the figure to hold against 0.5 s.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "stock/frmOilStock.h"

#include <QApplication>
#include <QDir>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

void BM_StockReportSheet(benchmark::State& state)
{
    bench::AppFolder app;
    const QString name = QStringLiteral("OIL%1.MDB").arg(bench::kYear);
    app.copyIn(bench::bigYearFile(), name);
    YearDBPath = QDir(app.dbFolder()).filePath(name);
    if (!OpenYearDB(YearDBPath)) {
        state.SkipWithError("the year file does not open");
        return;
    }
    frmOilStock* window = ui::Forms::get<frmOilStock>();
    window->InitForm();
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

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
