// LIKE over the names of 100,000 customers: patterns of many "*" that never match, which once made a
// typed search try every split of every star, against a plain search for a part of a name in the same
// run. A pattern of eight stars is to take no more than twice as long as the plain search.
#include "BenchData.h"

#include "core/Global.h"

#include <benchmark/benchmark.h>

namespace {

// The big year file opened as the shared connection, once for every benchmark of the run.
void openOnce()
{
    static bench::AppFolder folder;
    static const bool opened = [] {
        bench::openBigYearOrExit(folder);
        // The first pass over the table reads it from the file; every pattern then starts warm.
        ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name LIKE '*'"));
        return true;
    }();
    (void)opened;
}

void BM_Like(benchmark::State& state, const char* pattern)
{
    openOnce();
    const QString sql = QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name LIKE ?");
    const QVariantList params { QString::fromUtf8(pattern) };
    int found = -1;
    for (auto _ : state) found = ActiveDB->scalar(sql, params).toInt();
    state.counters["found"] = found;
}

#define LIKE_SEARCH(name, pattern)                                                                           \
    BENCHMARK_CAPTURE(BM_Like, name, pattern)                                                                \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true)

LIKE_SEARCH(PartOfName, "*김*");
LIKE_SEARCH(EightStarsAnyCharacters, "*?*?*?*?*?*?*?*!");
LIKE_SEARCH(EightStarsLetters, "*김*이*박*최*정*강*조*윤");

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
