// A customer saved while another copy holds the write lock for 100 ms: the save waits for the lock
// and is done soon after it is let go. The median is the figure to hold against 150 ms.
#include "BenchData.h"
#include "customers/CustomerStore.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

void BM_SaveAgainstALockHeld100ms(benchmark::State& state)
{
    bench::AppFolder app;
    app.copyIn(bench::templateFile(), QStringLiteral("OIL2026.MDB"));
    const QString path = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB"));
    const DbPtr db = dao::Database::open(path);
    const DbPtr other = dao::Database::open(path);
    if (!db || !other) {
        state.SkipWithError("the year file does not open");
        return;
    }
    CustomerStore store(db);
    int saved = 0;
    for (auto _ : state) {
        std::atomic<bool> held { false };
        // The other copy: its own connection, used from its own thread only.
        std::thread holder([&] {
            other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other->execute(QStringLiteral("ROLLBACK"));
        });
        while (!held) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        CustomerInput in;
        in.cName = QStringLiteral("저장%1").arg(saved);
        if (store.Save(in).ok) ++saved;
        const auto end = std::chrono::steady_clock::now();
        holder.join();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["refused"] = double(state.iterations() - saved);
}
BENCHMARK(BM_SaveAgainstALockHeld100ms)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::iterations(5))
    ->Repetitions(bench::repetitions(10))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
