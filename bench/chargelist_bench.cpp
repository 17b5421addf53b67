// The staff and vehicle register's list on the big file: its 2,000 people and vehicles, many of them
// with a company, loaded into the window's list with their company names. The median of the
// repetitions is the figure to hold against 100 ms.
#include "BenchData.h"

#include "platform/grid/Grid.h"
#include "stock/FrmCharge.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

struct ListData
{
    bench::AppFolder folder;

    ListData() { bench::openBigYearOrExit(folder); }

    static ListData& get()
    {
        static ListData data;
        return data;
    }
};

void BM_StaffListWithCompanies(benchmark::State& state)
{
    ListData::get();
    FrmCharge w;
    w.InitForm(1);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.LoadList();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    int withCompany = 0;
    for (int row = 1; row <= w.rowCount(); ++row)
        if (!w.grdList->cellText(FrmCharge::ColCompany, row).isEmpty()) ++withCompany;
    if (w.rowCount() < bench::bigDealer().staff || withCompany == 0) std::abort();
    state.counters["rows"] = w.rowCount();
    state.counters["with_company"] = withCompany;
}

BENCHMARK(BM_StaffListWithCompanies)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
