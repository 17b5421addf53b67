// A 100-page document of text lines printed to a PDF file the way the documents print: page set-up,
// each line placed with PrintAtLine, its items at their columns, Hangul and amounts mixed. Budget 3 s.
#include "BenchData.h"

#include "core/PrintOptions.h"
#include "platform/print/LinePrinter.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// A hundred pages of sixty lines each make 6,000 rows, and the check after the run expects exactly
// these 100 pages in the file.
constexpr int kPages = 100;
constexpr int kLinesPerPage = 60;

void printDocument()
{
    InitPrinterPage();
    TopLines = 2;
    print::LinePrinter& printer = print::printer();
    for (int page = 0; page < kPages; ++page) {
        for (int line = 0; line < kLinesPerPage; ++line) {
            const int row = page * kLinesPerPage + line;
            PrintAtLine(qint16(line));
            printer.tab(3);
            printer.print(QStringLiteral("2026-%1-%2")
                              .arg(row % 12 + 1, 2, 10, QChar(u'0'))
                              .arg(row % 28 + 1, 2, 10, QChar(u'0')));
            printer.tab(16);
            printer.print(QStringLiteral("실내등유 %1호").arg(row % 7));
            printer.tab(34);
            printer.print(QStringLiteral("%1 L").arg(row % 900 + 100, 6));
            printer.tab(46);
            printer.print(QStringLiteral("%1").arg(QLocale(QLocale::English).toString(row * 1375), 12));
            printer.tab(62);
            printer.printLine(QStringLiteral("(주)한빛에너지 배달 김철수"));
        }
        // A new page only goes between pages, so no blank page follows the last one.
        if (page + 1 < kPages) printer.newPage();
    }
    // A failed end of document stops the run with the printer's error, so no time is reported for
    // a file that was not finished.
    if (!printer.endDoc()) {
        std::fprintf(stderr, "print failed: %s\n", qPrintable(printer.lastError().description));
        std::abort();
    }
}

void BM_Print100PagesToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("document.pdf"));
    // The output file is set for the timed loop only and set back to an empty path once the loop
    // is done.
    print::printer().setOutputFile(file);
    for (auto _ : state)
        printDocument();
    print::printer().setOutputFile({});

    // Outside the timing: the file holds every page.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { file });
    info.waitForFinished();
    // If pdfinfo is not found or prints nothing, the text is empty, the match fails and the run
    // aborts as well.
    if (!QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:           100"))) {
        std::fprintf(stderr, "the PDF does not hold %d pages\n", kPages);
        std::abort();
    }
    state.counters["pages"] = kPages;
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_Print100PagesToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(7))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
