// The register's balance check and the address clean-up on the big dealer's year file (100,000
// customers, 1,000,000 ledger rows). The balance check is held against 3 s and against three times
// one statement computing every balance in the same run (the "ratio" counter); the clean-up
// against 10 s.
#include "BenchData.h"
#include "core/Global.h"
#include "customers/BalanceCheck.h"
#include "customers/FrmReAddr.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// Every balance by the rule, for every counterpart, in one statement: the floor the check is held to.
const char* const kAllBalances
    = "SELECT c.Code, ifnull(c.BaseNoPay, 0) + ifnull(t.Goods, 0) - ifnull(t.Paid, 0) FROM Customer AS c "
      "LEFT JOIN (SELECT CuCode, Sum(iif(Section < 2, SaleAll - Collect, NULL)) AS Goods, "
      "Sum(iif(Section = 5, Collect + DC, NULL)) AS Paid FROM Trade NOT INDEXED WHERE Section < 2 OR Section "
      "= 5 "
      "GROUP BY CuCode) AS t ON t.CuCode = c.Code";

void BM_BalanceCheck(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    double checkMs = 0;
    double referenceMs = 0;
    qsizetype corrected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // One counterpart in ten drifted, as after a batch deletion of ledger entries.
        ActiveDB->execute(QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 1 WHERE Code % 10 = 0"));
        QElapsedTimer reference;
        reference.start();
        auto all = ActiveDB->openSnapshot(QString::fromLatin1(kAllBalances));
        referenceMs += double(reference.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(all);
        all.reset();
        state.ResumeTiming();

        QElapsedTimer check;
        check.start();
        const BalanceCheckResult result = CheckBalances(ActiveDB);
        checkMs += double(check.nsecsElapsed()) / 1e6;
        if (!result.ok) {
            state.SkipWithError("the balance check failed");
            break;
        }
        corrected = result.corrections.size();
    }
    state.counters["corrected"] = double(corrected);
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? checkMs / referenceMs : 0;
    ActiveDB.reset();
}
BENCHMARK(BM_BalanceCheck)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_AddressCleanUp(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    int cleaned = 0;
    for (auto _ : state) {
        const AddressCleanup result = CleanUpAddresses(ActiveDB);
        if (!result.ok) {
            state.SkipWithError("the clean-up failed");
            break;
        }
        cleaned = result.cleaned;
    }
    state.counters["cleaned"] = cleaned;
    ActiveDB.reset();
}
BENCHMARK(BM_AddressCleanUp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
