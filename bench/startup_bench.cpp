// Start-up up to the log-in on a big dealer's year file whose postal table is already built, and
// the one-time postal rebuild from a full-size source.
#include "BenchData.h"

#include "core/Global.h"
#include "core/PostCodeRebuild.h"
#include "app/Startup.h"
#include "platform/settings/Settings.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StartUpToLogIn(benchmark::State& state)
{
    bench::AppFolder app;
    bench::copyInBigDealer(app);
    StartUp(app.path()); // the first start makes dbTax.mdb; the runs measured are ordinary starts
    ActiveDB.reset();
    for (auto _ : state) {
        StartUp(app.path());
        state.PauseTiming();
        ActiveDB.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToLogIn)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PostalRebuild50000(benchmark::State& state)
{
    bench::AppFolder app;
    app.copyIn(bench::bigPostSource(), QStringLiteral("dbPost.mdb"));
    AppTitle = QStringLiteral("Orvane");
    DBFolder = app.dbFolder();
    for (auto _ : state) {
        state.PauseTiming();
        app.copyIn(bench::templateFile(), QStringLiteral("OILBasic.MDB"));
        settings::setValue(AppTitle, QStringLiteral("Registration"), QStringLiteral("PostC"), QString());
        state.ResumeTiming();
        CheckPostCodeUpgrade();
    }
}
BENCHMARK(BM_PostalRebuild50000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
