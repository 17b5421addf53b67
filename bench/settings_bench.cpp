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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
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

void BM_EditorWritesBesideBrowsing(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    FrmClient* window = ui::Forms::get<FrmClient>();
    window->InitForm(0);
    bench::showExposed(window);
    const QString ini = settings::filePath(QStringLiteral("약도"));
    const int writes = bench::smokeRun() ? 50 : kEditorWrites;

    double lost = 0;
    double shown = 0;
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(ini);
        settings::setValue(QStringLiteral("약도"), QStringLiteral("환경설정"), QStringLiteral("Sketcher"), QStringLiteral("0"));
        // The editor as an outside program writes: the whole file read, its line added, the file
        // put in place under its name.
        QProcess editor;
        editor.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("i=1; while [ $i -le %1 ]; do { cat \"$0\"; printf 'W%d=1\\n' $i; } > \"$0.ed\" && mv \"$0.ed\" \"$0\";"
                               " i=$((i+1)); done")
                    .arg(writes),
                ini });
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
        int kept = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            kept += line.startsWith('W') && line.endsWith("=1");
        lost += writes - kept;
    }
    state.counters["editor_writes"] = writes;
    state.counters["lost"] = benchmark::Counter(lost, benchmark::Counter::kAvgIterations);
    state.counters["rows_shown_per_s"] = seconds > 0 ? shown / seconds : 0;
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_EditorWritesBesideBrowsing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
