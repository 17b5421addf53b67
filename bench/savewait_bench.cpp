// A customer saved while another copy holds the write lock for 100 ms: the save waits for the lock
// and is done soon after it is let go. The median is the figure to hold against 150 ms.
// A customer saved while another desk reads the whole year's ledger, with a third desk reading the
// customers meanwhile: the desks are copies of this program run as processes of their own
// ("--desk ..."). The third desk's read is held against the same read with nobody else at the file.
#include "BenchData.h"
#include "customers/CustomerStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <iostream>
#include <string>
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

// Another desk of the shop, run as a process of its own.
//   --desk year <file>    reads every ledger row in one view of the file, as a year's list does
//   --desk third <file>   on each line read, reads the customers and prints "<ms> ok|refused"
int desk(const QString& mode, const QString& file)
{
    const DbPtr db = dao::Database::open(file);
    if (!db) return 2;
    if (mode == QLatin1String("year")) {
        const dao::ReadView view(*db);
        std::printf("ready\n");
        std::fflush(stdout);
        qint64 sum = 0;
        const bool ok = db->forEachRow(QStringLiteral("SELECT CuCode, SaleAll FROM Trade"), {},
            [&sum](const dao::RowView& row) { sum += row.whole(0) + row.whole(1); });
        std::printf("done %d %lld\n", ok ? 1 : 0, static_cast<long long>(sum));
        return 0;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        QElapsedTimer took;
        took.start();
        const auto rs = db->openSnapshot(QStringLiteral("SELECT Code, C_Name FROM Customer WHERE Code <= 1000"));
        std::printf("%lld %s\n", static_cast<long long>(took.elapsed()), rs ? "ok" : "refused");
        std::fflush(stdout);
    }
    return 0;
}

struct Desk
{
    QProcess process;
    QByteArray out;
    Desk(const char* mode, const QString& file)
    {
        process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--desk"), QString::fromLatin1(mode), file });
    }
    ~Desk()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(180000)) process.kill();
    }
    // The next line the desk prints.
    QByteArray line()
    {
        while (!out.contains('\n')) {
            if (!process.waitForReadyRead(180000)) return {};
            out += process.readAllStandardOutput();
        }
        const qsizetype end = out.indexOf('\n');
        const QByteArray first = out.left(end);
        out.remove(0, end + 1);
        return first;
    }
};

Desk* g_third = nullptr;
QByteArray g_thirdSaw;

// The saving desk's wait, as the program's box runs it, without the box: the third desk reads once
// while it lasts.
bool waitBesideTheYearRead(const std::function<bool()>& stillReading)
{
    if (g_third && g_thirdSaw.isEmpty()) {
        g_third->process.write("go\n");
        g_thirdSaw = g_third->line();
    }
    while (stillReading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return true;
}

// The third desk's read with nobody else at the file: the figure the same read beside a save is
// held against.
void BM_ThirdDeskReadAlone(benchmark::State& state)
{
    const QString path = bench::bigYearFile();
    Desk third("third", path);
    if (third.line() != "ready") {
        state.SkipWithError("the third desk did not start");
        return;
    }
    for (auto _ : state) {
        third.process.write("go\n");
        const QList<QByteArray> said = third.line().split(' ');
        state.SetIterationTime(said.value(0).toDouble() / 1000.0);
        if (said.value(1) != "ok") state.SkipWithError("refused with nobody else at the file");
    }
}
BENCHMARK(BM_ThirdDeskReadAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::iterations(5))
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

// Iteration time: the save, from its start to its end, while the other desk reads the year. Counters:
// the third desk's read beside them (ms) and how many of its reads were refused; the year read's
// whole length (ms) and the saves refused.
void BM_SaveDuringAYearReadBesideAThirdDesksRead(benchmark::State& state)
{
    bench::AppFolder app;
    app.copyIn(bench::bigYearFile(), QStringLiteral("OIL2026.MDB"));
    const QString path = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB"));
    const DbPtr db = dao::Database::open(path);
    if (!db) {
        state.SkipWithError("the year file does not open");
        return;
    }
    Desk third("third", path);
    if (third.line() != "ready") {
        state.SkipWithError("the third desk did not start");
        return;
    }
    dao::setReadWaiter(&waitBesideTheYearRead);
    CustomerStore store(db);
    int saved = 0, thirdRefused = 0;
    double thirdMs = 0, yearMs = 0;
    for (auto _ : state) {
        g_third = &third;
        g_thirdSaw.clear();
        QElapsedTimer year;
        year.start();
        Desk reader("year", path);
        if (reader.line() != "ready") {
            state.SkipWithError("the year desk did not start");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        CustomerInput in;
        in.cName = QStringLiteral("읽는중저장%1").arg(saved);
        if (store.Save(in).ok) ++saved;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        reader.line(); // done
        yearMs += double(year.elapsed());
        if (g_thirdSaw.isEmpty()) {
            third.process.write("go\n");
            g_thirdSaw = third.line();
        }
        const QList<QByteArray> said = g_thirdSaw.split(' ');
        thirdMs += said.value(0).toDouble();
        if (said.value(1) != "ok") ++thirdRefused;
    }
    dao::setReadWaiter(nullptr);
    g_third = nullptr;
    const double n = double(std::max<qint64>(1, state.iterations()));
    state.counters["third_read_ms"] = thirdMs / n;
    state.counters["third_refused"] = thirdRefused;
    state.counters["year_read_ms"] = yearMs / n;
    state.counters["save_refused"] = double(state.iterations() - saved);
}
BENCHMARK(BM_SaveDuringAYearReadBesideAThirdDesksRead)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::iterations(3))
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--desk") == 0) {
        QCoreApplication app(argc, argv);
        return desk(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    return bench::runAll(argc, argv);
}
