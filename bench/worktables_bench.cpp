// The status reports' work tables (the two year lists print from their rows) filled from the biggest list of each report on the big dealer's
// year file (0.5 s each), beside an INSERT ... SELECT that copies the same rows into the same table
// in the same run (three times that at most). The lists are read once, before timing:
// a print writes what the last rebuild listed.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/dao/Database.h"
#include "reports/AmountList.h"
#include "reports/LastDateList.h"
#include "reports/OilTradeList.h"
#include "reports/VChargeList.h"
#include "reports/VillageList.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const QString kYearStart = QStringLiteral("2026-01-01");
const QString kMonthStart = QStringLiteral("2026-03-01");
const QString kMonthEnd = QStringLiteral("2026-03-31");

QString benchDay()
{
    return bench::benchToday().toString(QStringLiteral("yyyy-MM-dd"));
}

// The year file, opened once for the whole run.
const DbPtr& bigYear()
{
    static bench::AppFolder* app = [] {
        auto* folder = new bench::AppFolder;
        bench::openBigYearOrExit(*folder);
        return folder;
    }();
    (void)app;
    return ActiveDB;
}

template <class Sheet> const Sheet& listed(std::optional<Sheet> sheet)
{
    if (!sheet) {
        std::fprintf(stderr, "the list does not read\n");
        std::exit(1);
    }
    static Sheet kept;
    kept = std::move(*sheet);
    return kept;
}

struct Fill
{
    QString table;
    std::function<WorkTableWrite()> write; // with its list read on first use
    std::function<size_t()> rows;
};

Fill amountFill()
{
    static const AmountSheet& sheet
        = listed(ReadAmountList(bigYear(), ReportFilter { 1, CuGeneral, false, {}, kYearStart, benchDay() }));
    return { QStringLiteral("Amount"), [] { return WriteAmountWorkTable(ActiveDB, sheet); },
        [] { return sheet.rows.size(); } };
}

Fill vChargeFill()
{
    VChargeFilter filter;
    filter.first = kMonthStart;
    filter.last = kMonthEnd;
    static const VChargeSheet& sheet = listed(ReadVChargeList(bigYear(), filter));
    return { QStringLiteral("VCharge"), [] { return WriteVChargeWorkTable(ActiveDB, sheet); },
        [] { return sheet.rows.size(); } };
}

Fill lastDateFill()
{
    static const LastDateSheet& sheet = listed(ReadLastDateList(bigYear(), ReportFilter {}));
    return { QStringLiteral("LastDate"), [] { return WriteLastDateWorkTable(ActiveDB, sheet); },
        [] { return sheet.rows.size(); } };
}

Fill oilTradeFill()
{
    static const OilTradeSheet& sheet
        = listed(ReadOilTradeList(bigYear(), ReportFilter { 1, CuGeneral, false, {}, kYearStart, benchDay() }));
    return { QStringLiteral("OilTrade"), [] { return WriteOilTradeWorkTable(ActiveDB, sheet); },
        [] { return sheet.rows.size(); } };
}

Fill villageFill()
{
    static const VillageSheet& sheet
        = listed(ReadVillageList(bigYear(), VillageFilter { CuGeneral, kYearStart, benchDay(), QString() }));
    return { QStringLiteral("Village"), [] { return WriteVillageWorkTable(ActiveDB, sheet); },
        [] { return sheet.rows.size(); } };
}

void BM_WorkTableFill(benchmark::State& state, Fill (*make)())
{
    const Fill fill = make();
    for (auto _ : state) {
        if (fill.write() != WorkTableWrite::Written) {
            state.SkipWithError("the work table was not written");
            return;
        }
    }
    state.counters["rows"] = double(fill.rows());
}

// The same rows copied by the database alone into the work table, with its column rules, from a
// copy kept aside; emptied first as the fill empties it.
void BM_InsertSelectCopy(benchmark::State& state, Fill (*make)())
{
    const Fill fill = make();
    if (fill.write() != WorkTableWrite::Written) {
        state.SkipWithError("the work table was not written");
        return;
    }
    const QString copy = fill.table + QStringLiteral("Copy");
    ActiveDB->execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(copy));
    ActiveDB->execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(copy, fill.table));
    for (auto _ : state) {
        dao::Transaction transaction(*ActiveDB);
        ActiveDB->execute(QStringLiteral("DELETE FROM %1").arg(fill.table));
        if (ActiveDB->execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(fill.table, copy)) <= 0
            || !transaction.commit()) {
            state.SkipWithError("the copy failed");
            return;
        }
    }
    ActiveDB->execute(QStringLiteral("DROP TABLE %1").arg(copy));
}

#define WORK_TABLE(name)                                                                                     \
    BENCHMARK_CAPTURE(BM_WorkTableFill, name, &name##Fill)                                                   \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)                                                                                      \
        ->Repetitions(bench::repetitions(5))                                                                                     \
        ->ReportAggregatesOnly(true);                                                                        \
    BENCHMARK_CAPTURE(BM_InsertSelectCopy, name, &name##Fill)                                                \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)                                                                                      \
        ->Repetitions(bench::repetitions(5))                                                                                     \
        ->ReportAggregatesOnly(true)

WORK_TABLE(amount);
WORK_TABLE(vCharge);
WORK_TABLE(lastDate);
WORK_TABLE(oilTrade);
WORK_TABLE(village);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
