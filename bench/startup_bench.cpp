// Start-up up to the log-in on a big dealer's year file whose postal table is already built, the
// first start on a file without the planner's statistics, and the one-time postal rebuild from a
// full-size source.
#include "BenchData.h"

#include "core/Global.h"
#include "core/PostCodeRebuild.h"
#include "app/Startup.h"
#include "platform/dao/Database.h"
#include "platform/dao/Statistics.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>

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
BENCHMARK(BM_StartUpToLogIn)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

double startUpMs(const bench::AppFolder& app)
{
    const auto start = std::chrono::steady_clock::now();
    StartUp(app.path());
    const double ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ActiveDB.reset();
    return ms;
}

// A dealer ten times the size (100,000 customers and 1,000,000 ledger rows against 10,000 and
// 100,000) must not start any slower: both in each iteration, so the ratio comes from the same
// conditions; it stays near 1 when nothing at start-up reads the rows.
void BM_StartUpBigVsSmallDealer(benchmark::State& state)
{
    bench::AppFolder big, small;
    bench::copyInDealer(big, bench::bigYearFile());
    bench::copyInDealer(small, bench::smallYearFile());
    startUpMs(big); // the first start of each makes its dbTax.mdb
    startUpMs(small);
    double bigMs = 0, smallMs = 0;
    for (auto _ : state) {
        const double s = startUpMs(small);
        const double b = startUpMs(big);
        smallMs += s;
        bigMs += b;
        state.SetIterationTime((s + b) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["small_ms"] = smallMs / n;
    state.counters["big_ms"] = bigMs / n;
    state.counters["ratio"] = bigMs / smallMs;
}
BENCHMARK(BM_StartUpBigVsSmallDealer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// A big dealer's file holding one value no reading makes plain (a day and month that read either
// way): the first start names it and marks the file, so the starts measured read none of the
// 1,000,000 ledger rows again and show no box. Beside it, the same starts on the file without it.
void BM_StartUpAfterAValueWasNamed(benchmark::State& state)
{
    bench::AppFolder named, clean;
    bench::copyInBigDealer(named);
    bench::copyInBigDealer(clean);
    {
        DbPtr db = dao::Database::open(QDir(named.dbFolder()).filePath(QStringLiteral("OIL2026.MDB")));
        db->execute(QStringLiteral("UPDATE Trade SET DealDate = '05.01.2026' WHERE Code = (SELECT max(Code) FROM Trade)"));
    }
    startUpMs(named); // names the row and marks the file
    startUpMs(clean);
    double namedMs = 0, cleanMs = 0;
    for (auto _ : state) {
        const double c = startUpMs(clean);
        const double n = startUpMs(named);
        cleanMs += c;
        namedMs += n;
        state.SetIterationTime((c + n) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["named_ms"] = namedMs / n;
    state.counters["clean_ms"] = cleanMs / n;
    state.counters["ratio"] = namedMs / cleanMs;
}
BENCHMARK(BM_StartUpAfterAValueWasNamed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// The first start on a big dealer's file written before the planner's statistics were kept: the
// start-up measures them once (a sample of each index), and the next starts find them.
void BM_FirstStartMeasuresStatistics(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::AppFolder app;
        bench::copyInBigDealer(app);
        // What else a first start does (the register made, ...) is done before: only the measuring
        // is left to the start measured.
        StartUp(app.path());
        ActiveDB.reset();
        {
            DbPtr db = dao::Database::open(app.dbFolder() + QStringLiteral("/OIL%1.MDB").arg(bench::kYear));
            if (!db || db->execute(QStringLiteral("DROP TABLE sqlite_stat1")) < 0) {
                state.SkipWithError("the year file does not open");
                return;
            }
        }
        state.ResumeTiming();
        StartUp(app.path());
        state.PauseTiming();
        ActiveDB.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStartMeasuresStatistics)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// The measuring alone on the big year file, against the same ANALYZE without a sample limit.
void BM_RefreshStatisticsBigYear(benchmark::State& state)
{
    bench::AppFolder app;
    bench::copyInBigDealer(app);
    DbPtr db = dao::Database::open(app.dbFolder() + QStringLiteral("/OIL%1.MDB").arg(bench::kYear));
    if (!db) {
        state.SkipWithError("the year file does not open");
        return;
    }
    const bool sampled = state.range(0) != 0;
    for (auto _ : state) {
        if (sampled)
            dao::refreshStatistics(*db);
        else if (db->execute(QStringLiteral("PRAGMA analysis_limit = 0")) >= 0)
            db->execute(QStringLiteral("ANALYZE"));
    }
}
BENCHMARK(BM_RefreshStatisticsBigYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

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
BENCHMARK(BM_PostalRebuild50000)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
