// From the end of the log-in to the main window on the screen, on a big dealer's year file: the
// window's loading (background picture, menus, toolbar), its show, and the events until it is exposed.
#include "BenchData.h"

#include "core/Global.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A background picture of an ordinary size, so loading and tiling are part of the time.
void putBackgroundPicture(const QString& appPath)
{
    QImage picture(256, 192, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(5, 126, 128));
    painter.setPen(Qt::white);
    for (int i = 0; i < 256; i += 16)
        painter.drawLine(i, 0, 255 - i, 191);
    painter.end();
    picture.save(QDir(appPath).filePath(QStringLiteral("Image/mainbg.jpg")), "JPG", 90);
}

void BM_MainWindowShownAfterLogIn(benchmark::State& state)
{
    bench::AppFolder app;
    bench::copyInBigDealer(app);
    putBackgroundPicture(app.path());
    StartUp(app.path());

    for (auto _ : state) {
        frmMain* main = ui::Forms::get<frmMain>();
        bench::showExposed(main);
        QCoreApplication::processEvents();

        state.PauseTiming();
        ui::Forms::destroyAll();
        state.ResumeTiming();
    }
    ActiveDB.reset();
}
BENCHMARK(BM_MainWindowShownAfterLogIn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
