// LIKE over the names, and the whole addresses, of 100,000 customers: patterns of many "*" that never
// match, which once made a typed search try every split of every star, against a plain search for a
// part of the same text in the same run. A pattern of eight stars is to take no more than twice as
// long as the plain search.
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

void BM_Like(benchmark::State& state, const char* text, const char* pattern)
{
    openOnce();
    const QString sql = QStringLiteral("SELECT count(*) FROM Customer WHERE %1 LIKE ?").arg(QLatin1String(text));
    const QVariantList params { QString::fromUtf8(pattern) };
    int found = -1;
    for (auto _ : state) found = ActiveDB->scalar(sql, params).toInt();
    state.counters["found"] = found;
}

#define LIKE_SEARCH(name, text, pattern)                                                                     \
    BENCHMARK_CAPTURE(BM_Like, name, text, pattern)                                                          \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Repetitions(bench::repetitions(5))                                                                                     \
        ->ReportAggregatesOnly(true)

constexpr const char* kName = "C_Name";
constexpr const char* kAddress = "ifnull(Addr1, '') || ' ' || ifnull(Addr2, '')";

LIKE_SEARCH(NamePart, kName, "*김*");
LIKE_SEARCH(NameEightStarsAnyCharacters, kName, "*?*?*?*?*?*?*?*!");
LIKE_SEARCH(NameEightStarsLetters, kName, "*김*이*박*최*정*강*조*윤");
LIKE_SEARCH(AddressPart, kAddress, "*아파트*");
LIKE_SEARCH(AddressEightStarsAnyCharacters, kAddress, "*?*?*?*?*?*?*?*!");
LIKE_SEARCH(AddressEightStarsLetters, kAddress, "*서*울*강*남*구*대*치*동");

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
