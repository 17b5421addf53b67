// The year-end steps and the batch deletion on the big dealer's year file (100,000 customers,
// 1,000,000 ledger rows), each beside the bare SQLite work it cannot do without, run in the same
// run (the "ratio" counter): the batch deletion of one month of every kind against the bare DELETE
// (held to 4 s and 1.2x) and of one counterpart (0.3 s); the carry-over against a bare backup of the
// file (2.5 s and 2.5x); the re-carry against one bare UPDATE ... FROM the attached last year (1 s and 5x),
// also with customers registered last year after the carry-over to bring over.
#include "BenchData.h"
#include "core/Global.h"
#include "ledger/YearEnd.h"
#include "ledger/frmTermDel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void bare(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

sqlite3* bareOpen(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return db;
}

const QDate kMonthStart(bench::kYear, 6, 1);
const QDate kMonthEnd(bench::kYear, 6, 30);

void BM_BatchDeleteMonth(benchmark::State& state)
{
    bench::AppFolder app;
    const QString bareCopy = QDir(app.dbFolder()).filePath(QStringLiteral("bare.MDB"));
    double opMs = 0, referenceMs = 0;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(bareCopy);
        app.copyIn(bench::bigYearFile(), QStringLiteral("bare.MDB"));
        sqlite3* handle = bareOpen(bareCopy);
        QElapsedTimer reference;
        reference.start();
        bare(handle, "DELETE FROM Trade WHERE Section IN (0,1,5) AND DealDate BETWEEN '2026-06-01' AND '2026-06-30'");
        referenceMs += msSince(reference);
        sqlite3_close(handle);
        ActiveDB.reset();
        if (!bench::openBigYear(app, state)) return;
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        const TermDelQuery q = BuildTermDelQuery({ SectionPurchase, SectionSale, SectionCollect },
            std::make_pair(kMonthStart, kMonthEnd), std::nullopt);
        deleted = ActiveDB->execute(q.sql, q.params);
        opMs += msSince(op);
        if (deleted <= 0) {
            state.SkipWithError("nothing was deleted");
            break;
        }
    }
    state.counters["rows"] = deleted;
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
    ActiveDB.reset();
}
BENCHMARK(BM_BatchDeleteMonth)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(2))->UseRealTime();

void BM_BatchDeleteCounterpart(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    // The busiest counterparts first, a fresh one each time.
    const auto busiest = ActiveDB->openSnapshot(QStringLiteral(
        "SELECT CuCode FROM Trade WHERE Section IN (0,1,5) GROUP BY CuCode ORDER BY count(*) DESC LIMIT 20"));
    int next = 0;
    for (auto _ : state) {
        if (!busiest || next >= busiest->recordCount()) {
            state.SkipWithError("no counterpart left");
            break;
        }
        busiest->move(next++);
        const TermDelQuery q = BuildTermDelQuery(
            { SectionPurchase, SectionSale, SectionCollect }, std::nullopt, busiest->value(0).toLongLong());
        if (ActiveDB->execute(q.sql, q.params) <= 0) {
            state.SkipWithError("nothing was deleted");
            break;
        }
    }
    ActiveDB.reset();
}
BENCHMARK(BM_BatchDeleteCounterpart)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10))->UseRealTime();

void BM_CarryOver(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    ActiveDB->close();
    ActiveDB.reset();
    const QString target = QDir(app.dbFolder()).filePath(QStringLiteral("OIL%1.MDB").arg(bench::kYear + 1));
    const QString backup = QDir(app.dbFolder()).filePath(QStringLiteral("backup.MDB"));
    double opMs = 0, referenceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::remove(backup);
        QElapsedTimer reference;
        reference.start();
        {
            sqlite3* from = nullptr;
            sqlite3_open_v2(QFile::encodeName(YearDBPath).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
            sqlite3* to = bareOpen(backup);
            sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
            sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
            sqlite3_close(to);
            sqlite3_close(from);
        }
        referenceMs += msSince(reference);
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        const FileBuildResult result = CarryOverYear(YearDBPath, target);
        opMs += msSince(op);
        if (!result.ok) {
            state.SkipWithError(qPrintable(CarryOverFailureText(result)));
            break;
        }
    }
    state.counters["source_MB"] = double(QFileInfo(YearDBPath).size()) / 1e6;
    state.counters["target_MB"] = double(QFileInfo(target).size()) / 1e6;
    if (auto db = dao::Database::open(target)) {
        state.counters["free_pages"] = db->scalar(QStringLiteral("PRAGMA freelist_count")).toDouble();
        state.counters["trade_rows"] = db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toDouble();
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
}
BENCHMARK(BM_CarryOver)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(2))->UseRealTime();

// Closes the big year the folder opened and puts a copy of it beside as last year's file, whose
// final balances differ from this year's opening ones; its path. The copy is in form, as the program
// leaves a year file it has read once: the start-up's pass over an earlier version's file is not the
// re-carry's work.
QString lastYearBeside(bench::AppFolder& app)
{
    ActiveDB->close();
    ActiveDB.reset();
    const QString source = QDir(app.dbFolder()).filePath(QStringLiteral("OIL%1.MDB").arg(bench::kYear - 1));
    app.copyIn(bench::bigYearFileInForm(), QFileInfo(source).fileName());
    if (sqlite3* db = bareOpen(source)) {
        bare(db, "UPDATE Customer SET TotNoPay = Code * 7 % 100000");
        sqlite3_close(db);
    }
    return source;
}

// The re-carry's reference: the balances alone, by one bare statement over the attached file; its ms.
double bareRecarryMs(const QString& source)
{
    QElapsedTimer reference;
    reference.start();
    sqlite3* db = bareOpen(YearDBPath);
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(source) + "' AS src";
    bare(db, attach.constData());
    bare(db, "BEGIN IMMEDIATE");
    bare(db, "UPDATE Customer SET BaseNoPay = s.TotNoPay FROM src.Customer AS s WHERE Customer.Code = s.Code");
    bare(db, "COMMIT");
    sqlite3_close(db);
    return msSince(reference);
}

// The first re-carry on a pair an earlier version made (no carry-over mark): besides the balances, it
// reads both years' ledgers to learn what each oil's opening stock was built on. Each run starts from
// this year's file as it was; the re-carry run again at once on the pair it has marked is again_ms.
void BM_Recarry(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    const QString source = lastYearBeside(app);
    const QString thisYear = QFileInfo(YearDBPath).fileName();
    double opMs = 0, againMs = 0, referenceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.copyIn(bench::bigYearFileInForm(), thisYear);
        // The copy on the disk before the clock runs: the first commit would otherwise write it out.
        if (QFile copy(YearDBPath); copy.open(QIODevice::ReadOnly)) ::fsync(copy.handle());
        referenceMs += bareRecarryMs(source);
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        int progress = 0;
        const RecarryResult result = RecarryBalances(source, YearDBPath, {}, [&progress](int done) { progress = done; });
        opMs += msSince(op);
        if (result.outcome != RecarryResult::Done || progress != result.rows) {
            state.SkipWithError("the re-carry failed");
            break;
        }
        state.PauseTiming();
        op.start();
        const RecarryResult again = RecarryBalances(source, YearDBPath, {}, {});
        againMs += msSince(op);
        state.ResumeTiming();
        if (again.outcome != RecarryResult::Done) {
            state.SkipWithError("the re-carry run again failed");
            break;
        }
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["again_ms"] = benchmark::Counter(againMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
}
BENCHMARK(BM_Recarry)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3))->UseRealTime();

// The same re-carry on a pair this program's carry-over made, where last year registered 1,000
// customers after the carry-over that this year lacks: each run brings them over as well.
void BM_RecarryLateRecords(benchmark::State& state)
{
    constexpr int kLate = 1000;
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    const QString source = lastYearBeside(app);
    const QByteArray sourceName = QFileInfo(source).fileName().toUtf8();
    // The carry-over's mark: everything up to the last 1,000 customers came over by it.
    if (sqlite3* db = bareOpen(YearDBPath)) {
        bare(db, "CREATE TABLE CarryOverMark (SourceFile TEXT(255) COLLATE NOCASE, CustomerCode INTEGER, ChargeCode INTEGER, "
                 "OilCode INTEGER)");
        const QByteArray mark = "INSERT INTO CarryOverMark VALUES ('" + sourceName + "', (SELECT max(Code) - "
            + QByteArray::number(kLate) + " FROM Customer), (SELECT max(Code) FROM Charge), (SELECT max(Code) FROM Oil))";
        bare(db, mark.constData());
        bare(db, "CREATE TABLE CarryOverOiler (SourceFile TEXT(255) COLLATE NOCASE, Code INTEGER, Rest INTEGER, "
                 "Meter INTEGER, EditDate TEXT(20))");
        const QByteArray listed = "INSERT INTO CarryOverOiler (SourceFile, Code) VALUES ('" + sourceName + "', NULL)";
        bare(db, listed.constData());
        sqlite3_close(db);
    }
    double opMs = 0, referenceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // This year lacks them again and has not heard of them.
        if (sqlite3* db = bareOpen(YearDBPath)) {
            bare(db, "DELETE FROM Customer WHERE Code > (SELECT CustomerCode FROM CarryOverMark)");
            bare(db, "DROP TABLE IF EXISTS CarryOverAnswer");
            sqlite3_close(db);
        }
        referenceMs += bareRecarryMs(source);
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        const RecarryResult result = RecarryBalances(source, YearDBPath, {}, {});
        opMs += msSince(op);
        if (result.outcome != RecarryResult::Done || result.added.customers != kLate) {
            state.SkipWithError("the re-carry did not bring the late customers over");
            break;
        }
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
}
BENCHMARK(BM_RecarryLateRecords)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3))->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
