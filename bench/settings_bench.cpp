// An outside program writing its settings file while the customer register is browsed at full speed
// by the arrow keys (each customer shown writes the map editor's Code and MapVal into that same
// file): the editor's 1,000 writes, each a line of its own, and how many of them the register's
// writes undid ("lost", to be 0). The register's rows shown per second are given beside it.
#include "BenchData.h"
#include "core/Global.h"
#include "customers/FrmClient.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEditorWrites = 1000;

void key(QWidget* target, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// How the outside editor writes its file: by putting a new file in its place, or by rewriting the
// file itself (truncated, then written line by line, as a profile writer commonly does).
enum class Writer { Renames, InPlace };

void editorWritesBesideBrowsing(benchmark::State& state, Writer how)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    FrmClient* window = ui::Forms::get<FrmClient>();
    window->InitForm(0);
    bench::showExposed(window);
    const QString ini = settings::filePath(QStringLiteral("약도"));
    const int writes = bench::smokeRun() ? 50 : kEditorWrites;
    // The editor's own lines beside the ones it adds: every one of them must be there at the end.
    constexpr int kOwnLines = 100;

    double lost = 0;
    double ownLost = 0;
    double shown = 0;
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(ini);
        QByteArray own = "[Editor]\n";
        for (int i = 1; i <= kOwnLines; ++i)
            own += QStringLiteral("Own%1=%1\n").arg(i).toLatin1();
        {
            QFile file(ini);
            file.open(QIODevice::WriteOnly);
            file.write(own);
        }
        settings::setValue(QStringLiteral("약도"), QStringLiteral("환경설정"), QStringLiteral("Sketcher"), QStringLiteral("0"));
        const QString loop = how == Writer::Renames
            ? QStringLiteral("i=1; while [ $i -le %1 ]; do { cat \"$0\"; printf 'W%d=1\\n' $i; } > \"$0.ed\" && mv \"$0.ed\" \"$0\";"
                             " i=$((i+1)); done")
            : QStringLiteral("i=1; while [ $i -le %1 ]; do c=$(cat \"$0\"); exec 3>\"$0\";"
                             " printf '%s\\n' \"$c\" | while IFS= read -r l; do printf '%s\\n' \"$l\" >&3; done;"
                             " printf 'W%d=1\\n' $i >&3; exec 3>&-; i=$((i+1)); done");
        QProcess editor;
        editor.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), loop.arg(writes), ini });
        editor.waitForStarted();
        QElapsedTimer clock;
        clock.start();
        int rows = 0;
        window->grdList->setFocus();
        bool down = true;
        while (editor.state() != QProcess::NotRunning) {
            key(window->grdList, down ? Qt::Key_Down : Qt::Key_Up);
            if (++rows % 200 == 0) down = !down;
            QCoreApplication::processEvents();
            editor.waitForFinished(0);
        }
        seconds += clock.elapsed() / 1000.0;
        shown += rows;
        QFile file(ini);
        file.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = file.readAll().split('\n');
        int kept = 0;
        int ownKept = 0;
        for (const QByteArray& line : lines) {
            kept += line.startsWith('W') && line.endsWith("=1");
            ownKept += line.startsWith("Own");
        }
        lost += writes - kept;
        ownLost += kOwnLines - ownKept;
    }
    state.counters["editor_writes"] = writes;
    state.counters["lost"] = benchmark::Counter(lost, benchmark::Counter::kAvgIterations);
    state.counters["own_lines_lost"] = benchmark::Counter(ownLost, benchmark::Counter::kAvgIterations);
    state.counters["rows_shown_per_s"] = seconds > 0 ? shown / seconds : 0;
    ui::Forms::destroyAll();
    ActiveDB.reset();
}

void BM_EditorWritesBesideBrowsing(benchmark::State& state)
{
    editorWritesBesideBrowsing(state, Writer::Renames);
}
BENCHMARK(BM_EditorWritesBesideBrowsing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(false);

void BM_InPlaceEditorWritesBesideBrowsing(benchmark::State& state)
{
    editorWritesBesideBrowsing(state, Writer::InPlace);
}
BENCHMARK(BM_InPlaceEditorWritesBesideBrowsing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(false);

// A 10 MB settings file read as a wait for the map editor's answer reads it, ten times a second:
// the first read after a change, and the reads while the file stays as it was. The bare pass reads
// the file's bytes.
void BM_ReadOfABigSettingsFile(benchmark::State& state)
{
    bench::AppFolder app;
    const QString ini = settings::filePath(QStringLiteral("약도"));
    QDir().mkpath(settings::folder());
    {
        QFile file(ini);
        file.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 0; block.size() < (10 << 20); ++i)
            block += QStringLiteral("[구역%1]\n이름=가나다라마바사 %1\n주소=서울 중구 %1\n").arg(i).toUtf8();
        block += "[환경설정]\nSketcher=0\n";
        file.write(block);
    }
    // Old enough that nothing written in the same moment could hide behind its time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-5);
    { QFile file(ini); file.open(QIODevice::ReadWrite); file.setFileTime(old, QFileDevice::FileModificationTime); }
    double first = 0, again = 0, bare = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QFile raw(ini);
        raw.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(raw.readAll());
        raw.close();
        bare += clock.nsecsElapsed() / 1e6;
        // Touched, so the first read after it reads the file.
        { QFile file(ini); file.open(QIODevice::ReadWrite); file.setFileTime(old.addSecs(rounds + 1), QFileDevice::FileModificationTime); }
        clock.restart();
        benchmark::DoNotOptimize(settings::value(QStringLiteral("약도"), QStringLiteral("환경설정"), QStringLiteral("Sketcher")));
        first += clock.nsecsElapsed() / 1e6;
        // The file left as it is for a moment, as while the editor is open: each read after the
        // first that follows costs only a look at the file's time.
        QThread::msleep(1100);
        benchmark::DoNotOptimize(settings::value(QStringLiteral("약도"), QStringLiteral("환경설정"), QStringLiteral("Sketcher")));
        clock.restart();
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(settings::value(QStringLiteral("약도"), QStringLiteral("환경설정"), QStringLiteral("Sketcher")));
        again += clock.nsecsElapsed() / 1e6 / 10;
        ++rounds;
    }
    state.counters["first_read_ms"] = first / rounds;
    state.counters["unchanged_read_ms"] = again / rounds;
    state.counters["bare_read_ms"] = bare / rounds;
    state.counters["ratio"] = bare > 0 ? first / bare : 0;
}
BENCHMARK(BM_ReadOfABigSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
