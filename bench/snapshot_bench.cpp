// A snapshot of the big dealer's customers through the database layer against a bare sqlite3_step loop that
// reads the same columns of the same query, in the same run.
#include "BenchData.h"

#include "platform/dao/Database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

const char kQuery[] = "SELECT * FROM Customer";

double rawLoop(sqlite3* db)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    const int cols = sqlite3_column_count(stmt);
    qint64 sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, c); break;
            case SQLITE_FLOAT: sink += qint64(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT: sink += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double layerSnapshot(dao::Database& db)
{
    const auto start = std::chrono::steady_clock::now();
    auto rs = db.openSnapshot(QString::fromLatin1(kQuery));
    benchmark::DoNotOptimize(rs->recordCount());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (rs->recordCount() != bench::bigDealer().customers) std::abort();
    return ms;
}

// Both in each iteration, so the two figures and their ratio come from the same conditions.
void BM_SnapshotVsRawStep(benchmark::State& state)
{
    auto db = dao::Database::open(bench::bigYearFile());
    double raw = 0, layer = 0, firstRatio = 0;
    rawLoop(db->handle()); // warm the page cache
    for (auto _ : state) {
        const double r = rawLoop(db->handle());
        const double l = layerSnapshot(*db);
        // The program's first big snapshot gets all its memory fresh from the system; later ones
        // reuse what an earlier set gave back.
        if (raw == 0) firstRatio = l / r;
        raw += r;
        layer += l;
        state.SetIterationTime((r + l) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["raw_ms"] = raw / n;
    state.counters["layer_ms"] = layer / n;
    state.counters["ratio"] = layer / raw;
    state.counters["first_ratio"] = firstRatio;
}
BENCHMARK(BM_SnapshotVsRawStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
