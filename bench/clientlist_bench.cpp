// The customer search pop-up on the big dealer's 100,000 customers: a name part, a telephone ending,
// a whole telephone number and a street number, each from the text to the answer with its list
// filled. The median of the repetitions is the figure to hold against 30 ms.
#include "BenchData.h"

#include "core/Global.h"
#include "customers/frmClientList.h"
#include "platform/grid/Grid.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

// The big year file copied into an application folder and opened as the shared connection, with
// search texts taken from one ordinary customer in the middle of the file.
struct SearchData
{
    bench::AppFolder folder;
    QString name; // two characters out of the firm or person name
    QString telEnd; // last four digits of the telephone
    QString telDigits; // the whole telephone as digits
    QString street; // Addr2

    SearchData()
    {
        bench::openBigYearOrExit(folder);
        RsPtr rs = ActiveDB->openSnapshot(
            QStringLiteral("SELECT C_Name, Tel_Home, Addr2 FROM Customer WHERE Section = 0 AND Code >= ? "
                           "AND C_Name <> '' AND Addr2 NOT LIKE '*아파트*' ORDER BY Code LIMIT 1"),
            { bench::bigDealer().customers / 2 });
        if (!rs || rs->eof()) std::exit(1);
        name = rs->value(0).toString().left(2);
        const QString tel = rs->value(1).toString();
        telEnd = tel.right(4);
        telDigits = QString(tel).remove(QLatin1Char('-'));
        street = rs->value(2).toString();
    }

    static SearchData& get()
    {
        static SearchData data;
        return data;
    }
};

void runSearch(benchmark::State& state, const QString& text)
{
    frmClientList w;
    QLineEdit target;
    w.SetObject(&target);
    int answer = 0;
    for (auto _ : state) {
        w.spClient->setMaxRows(0);
        const auto start = std::chrono::steady_clock::now();
        answer = w.InitForm(text, 1, 0);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (answer == PickNone) std::abort();
    state.counters["listed"] = answer == PickOne ? 1 : w.spClient->maxRows();
}

void BM_SearchNamePart(benchmark::State& state)
{
    runSearch(state, SearchData::get().name);
}
void BM_SearchTelephoneEnd(benchmark::State& state)
{
    runSearch(state, SearchData::get().telEnd);
}
void BM_SearchWholeTelephone(benchmark::State& state)
{
    runSearch(state, SearchData::get().telDigits);
}
void BM_SearchStreetNumber(benchmark::State& state)
{
    runSearch(state, SearchData::get().street);
}

#define CLIENT_SEARCH(fn)                                                                                    \
    BENCHMARK(fn)                                                                                            \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)                                                                                      \
        ->Repetitions(bench::repetitions(15))                                                                                    \
        ->ReportAggregatesOnly(true)

CLIENT_SEARCH(BM_SearchNamePart);
CLIENT_SEARCH(BM_SearchTelephoneEnd);
CLIENT_SEARCH(BM_SearchWholeTelephone);
CLIENT_SEARCH(BM_SearchStreetNumber);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
