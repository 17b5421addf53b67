// The archiver on the big dealer's data folder (the big year file, the template, the postal source):
// a backup with its read-back against `zip -1` of the same files in the same run (held to 15 s and to
// twice zip's time), and a restore with its verification (held to 15 s).
#include "BenchData.h"
#include "links/archiver/ArchiverJob.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

void BM_ArchiverBackup(benchmark::State& state)
{
    bench::AppFolder app;
    bench::copyInBigDealer(app);
    const QString target = QDir(app.path()).filePath(QStringLiteral("Backup"));
    const QString zipOut = QDir(app.path()).filePath(QStringLiteral("zip1.zip"));
    const QStringList files = QDir(app.dbFolder()).entryList(QDir::Files);
    double zipSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        QDir(target).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        const archiver::JobResult result
            = archiver::Backup(app.dbFolder(), target, false, QDateTime::currentDateTime().addSecs(++run));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            return;
        }
        state.PauseTiming();
        QFile::remove(zipOut);
        QProcess zip;
        zip.setWorkingDirectory(app.dbFolder());
        QElapsedTimer zipTimer;
        zipTimer.start();
        zip.start(QStringLiteral("zip"), QStringList { QStringLiteral("-q"), QStringLiteral("-1"), zipOut } + files);
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            state.SkipWithError("zip -1 is not available");
            return;
        }
        zipSeconds = std::max(zipSeconds, double(zipTimer.nsecsElapsed()) / 1e9);
        state.ResumeTiming();
    }
    state.counters["zip1_s"] = zipSeconds;
}

void BM_ArchiverRestore(benchmark::State& state)
{
    bench::AppFolder app;
    bench::copyInBigDealer(app);
    const QString target = QDir(app.path()).filePath(QStringLiteral("Backup"));
    const archiver::JobResult backup = archiver::Backup(app.dbFolder(), target, false);
    if (!backup.ok) {
        state.SkipWithError(qPrintable(backup.message));
        return;
    }
    int run = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const archiver::JobResult result
            = archiver::Restore(app.dbFolder(), backup.file, QDateTime::currentDateTime().addSecs(++run));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            return;
        }
        state.PauseTiming();
        QDir(result.file).removeRecursively(); // the kept files: only the disk's room is at stake
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ArchiverBackup)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(bench::repetitions(3));
BENCHMARK(BM_ArchiverRestore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(bench::repetitions(3));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
