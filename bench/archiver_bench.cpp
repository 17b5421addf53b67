// The archiver on the big dealer's data folder (the big year file, the template, the postal source):
// a backup with its read-back against `zip -1 -r` of the same folder in the same run (held to 1.3
// times zip's time: counter vs_zip1), and a restore with its unpacking, verification, flush and
// journalled swap against a backup of the same folder in the same run (held to twice the backup's
// time: counter vs_backup).
#include "BenchData.h"
#include "links/archiver/ArchiverJob.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

// A smoke run proves the jobs run on a dealer's folder; the big one is for measuring.
void copyInDealer(const bench::AppFolder& app)
{
    if (bench::smokeRun())
        bench::copyInDealer(app, bench::smallYearFile());
    else
        bench::copyInBigDealer(app);
}

void BM_ArchiverBackup(benchmark::State& state)
{
    bench::AppFolder app;
    copyInDealer(app);
    const QString target = QDir(app.path()).filePath(QStringLiteral("Backup"));
    const QString zipOut = QDir(app.path()).filePath(QStringLiteral("zip1.zip"));
    double zipSeconds = 0;
    double backupSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        QDir(target).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        const archiver::JobResult result
            = archiver::Backup(app.dbFolder(), target, false, QDateTime::currentDateTime().addSecs(++run));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            return;
        }
        backupSeconds = std::max(backupSeconds, seconds);
        state.PauseTiming();
        QFile::remove(zipOut);
        QProcess zip;
        zip.setWorkingDirectory(app.dbFolder());
        QElapsedTimer zipTimer;
        zipTimer.start();
        zip.start(QStringLiteral("zip"), QStringList { QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-r"), zipOut, QStringLiteral(".") });
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            state.SkipWithError("zip -1 is not available");
            return;
        }
        zipSeconds = std::max(zipSeconds, double(zipTimer.nsecsElapsed()) / 1e9);
        state.ResumeTiming();
    }
    state.counters["zip1_s"] = zipSeconds;
    state.counters["vs_zip1"] = zipSeconds > 0 ? backupSeconds / zipSeconds : 0;
}

void BM_ArchiverRestore(benchmark::State& state)
{
    bench::AppFolder app;
    copyInDealer(app);
    const QString target = QDir(app.path()).filePath(QStringLiteral("Backup"));
    QElapsedTimer backupTimer;
    backupTimer.start();
    const archiver::JobResult backup = archiver::Backup(app.dbFolder(), target, false);
    const double backupSeconds = double(backupTimer.nsecsElapsed()) / 1e9;
    if (!backup.ok) {
        state.SkipWithError(qPrintable(backup.message));
        return;
    }
    double restoreSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const archiver::JobResult result
            = archiver::Restore(app.dbFolder(), backup.file, QDateTime::currentDateTime().addSecs(++run));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        restoreSeconds = std::max(restoreSeconds, seconds);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            return;
        }
        state.PauseTiming();
        QDir(result.file).removeRecursively(); // the kept files: only the disk's room is at stake
        state.ResumeTiming();
    }
    state.counters["backup_s"] = backupSeconds;
    state.counters["vs_backup"] = restoreSeconds / backupSeconds;
}

BENCHMARK(BM_ArchiverBackup)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(bench::repetitions(3));
BENCHMARK(BM_ArchiverRestore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(bench::repetitions(3));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
