// A caller-ID line on the modem's line (a pseudo-terminal as COM7) until the number stands in the
// waiting list: the main window running, automatic caller ID on, no sales entry open. Held against
// 20 ms.
#include "BenchData.h"
#include "app/frmMain.h"
#include "core/Global.h"
#include "links/CallerQueue.h"
#include "links/SeeIDSwitch.h"
#include "platform/callerid/Device.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <pty.h>
#include <unistd.h>

namespace {

void BM_CallerLineToWaitingList(benchmark::State& state)
{
    bench::AppFolder app;
    AppTitle = QStringLiteral("Orvane");
    AppPath = app.path();
    DBFolder = app.dbFolder();
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::close(slave);
    // Port 1 is given 7 and port 2 is given 0, and COM7 is mapped to the pseudo-terminal's name,
    // so that OpenSeeID below opens this terminal as the first device.
    settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("OpenSeeIDPort1"), QStringLiteral("7"));
    settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("OpenSeeIDPort2"), QStringLiteral("0"));
    settings::setValue(AppTitle, QStringLiteral("SeeIDDevice"), QStringLiteral("COM7"), QString::fromLocal8Bit(name));
    SeeIDSwitch::instance().setOn(true);
    frmMain* main = ui::Forms::get<frmMain>();
    bench::showExposed(main);
    main->OpenSeeID();
    // The run aborts rather than skips: without the open device no iteration could ever see a
    // number arrive.
    if (!main->seeid(0)->isOpen()) std::abort();

    double worstMs = 0;
    const QByteArray line = "RING\r\nDATE=0615\r\nTIME=1030\r\nNMBR=0212345678\r\n";
    for (auto _ : state) {
        // Emptied each iteration, so the wait below ends only on this iteration's call.
        CallerQueue::instance().clear();
        const auto start = std::chrono::steady_clock::now();
        if (::write(master, line.constData(), size_t(line.size())) != line.size()) std::abort();
        QElapsedTimer guard;
        guard.start();
        // Events are processed in steps of at most 1 ms until the queue holds an entry or 2000 ms
        // have passed; a queue still empty after that aborts the run.
        while (CallerQueue::instance().items().isEmpty() && guard.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const auto end = std::chrono::steady_clock::now();
        if (CallerQueue::instance().items().isEmpty()) std::abort();
        // The measured span runs from before the write to the first check that finds the entry, so
        // it includes the write and the event dispatch.
        const double seconds = std::chrono::duration<double>(end - start).count();
        worstMs = std::max(worstMs, seconds * 1000);
        state.SetIterationTime(seconds);
    }
    // Every call is held to the limit, not just the average one.
    state.counters["worst_ms"] = worstMs;
    // The device is closed before the forms are destroyed, and the master end is closed only after
    // that.
    main->CloseSeeID();
    ui::Forms::destroyAll();
    ::close(master);
    SeeIDSwitch::instance().setOn(false);
}

BENCHMARK(BM_CallerLineToWaitingList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(20))
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
