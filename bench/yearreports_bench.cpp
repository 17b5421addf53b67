// A whole year of the per-partner ledger (every general customer) and of the sales by date on the big
// dealer's year file, as the operator runs them: the search (held against 1.5 s and three times a
// bare pass over the ledger rows it reads, measured beside it), the first preview page after it
// (0.5 s), and the whole job (search, preview, every page printed) for its peak memory (500 MB),
// over half a year and the whole year, so that a peak growing with the pages shows, after another
// year job in the same process, so that memory a closed window kept shows, and along the windows'
// whole path (a second search in the same window, then the other report, then every other year
// window, each searched three times and printed).
#include "BenchData.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreview.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/frmAmount.h"
#include "reports/frmDealDate.h"
#include "reports/frmLastDate.h"
#include "reports/frmMutuality.h"
#include "reports/frmOilTrade.h"
#include "reports/frmVCharge.h"
#include "reports/frmVillage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <type_traits>
#include <sqlite3.h>

namespace {

const QString kYearStart = QStringLiteral("2026-01-01");
const QString kYearEnd = QStringLiteral("2026-12-31");
const QString kHalfYearEnd = QStringLiteral("2026-06-30");

// A smoke run only proves that each case runs: a day in place of every period.
QString periodEnd(const QString& last)
{
    return bench::smokeRun() ? QStringLiteral("2026-01-01") : last;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak resident memory of the process in MB since the last reset.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// What the process holds now in MB: all of it, or one kind ("RssAnon", "RssFile").
double residentMb(const char* kind = "VmRSS")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(kind))).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// The peak starts again from what the process holds now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The window of a year report, opened in sale mode on the big year file with the period set.
template <class Window> struct YearWindow
{
    bench::AppFolder app;
    Window* window = nullptr;

    bool open(benchmark::State& state, const QString& last)
    {
        if (!bench::openBigYear(app, state)) return false;
        // The by-date list opens the year file of its start date from the data folder.
        DBFolder = app.dbFolder();
        RptFolder = QStringLiteral(ORVANE_BENCH_RPT);
        shell::setToday(bench::benchToday());
        window = ui::Forms::get<Window>();
        if constexpr (std::is_same_v<Window, frmVCharge>)
            window->InitForm(1);
        else
            window->InitForm(QString(), 1);
        window->txtInput_1->setText(kYearStart);
        window->txtInput_2->setText(last);
        bench::showExposed(window);
        return true;
    }

    void search()
    {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }

    ~YearWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(w)) delete w;
        ui::Forms::destroyAll();
        ActiveDB.reset();
        shell::setToday({});
    }
};

report::ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreview*>(w)) return preview;
    return nullptr;
}

template <class Window> void yearSearch(benchmark::State& state)
{
    YearWindow<Window> year;
    if (!year.open(state, periodEnd(kYearEnd))) return;
    for (auto _ : state)
        year.search();
    state.counters["rows"] = year.window->filledRows();
}

// The print as the operator starts it, until the first page of the preview is drawn.
template <class Window> void yearFirstPreviewPage(benchmark::State& state)
{
    YearWindow<Window> year;
    if (!year.open(state, periodEnd(kYearEnd))) return;
    report::setPreviewFirst(true);
    year.search();
    int pages = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        year.window->btnPrint_Click();
        report::ReportPreview* preview = openPreview();
        if (!preview) {
            state.SkipWithError("no preview");
            return;
        }
        preview->pageView()->repaint();
        state.SetIterationTime(secondsSince(start));
        pages = preview->document().pageCount();
        delete preview;
        QCoreApplication::processEvents();
    }
    state.counters["pages"] = pages;
}

// What a whole job took.
struct JobFigures
{
    int pages = 0;
    double before = 0; // what the process held as the job began, MB
    double listed = 0; // the peak once the list was read and the first page drawn
    double peak = 0; // the peak of the whole job
    int rows = 0;
    bool done = false;
};

// Search, preview and every page printed (to a PDF file, as the print options may send it) in an
// open window.
template <class Year> void searchAndPrint(Year& year, benchmark::State& state, JobFigures& job)
{
    report::setPreviewFirst(true);
    const QString pdf = year.app.path() + QStringLiteral("/year.pdf");
    report::setPrintTargetHook([pdf](const report::PrintTarget&) { return report::PrintTarget { {}, pdf }; });
    job.before = residentMb();
    resetPeak();
    year.search();
    year.window->btnPrint_Click();
    report::ReportPreview* preview = openPreview();
    if (!preview) {
        state.SkipWithError("no preview");
        report::setPrintTargetHook({});
        return;
    }
    preview->pageView()->repaint();
    // What the list and the first page took: the pages printed after them add nothing to it.
    job.listed = peakMb();
    job.pages = preview->document().pageCount();
    job.done = preview->printReport();
    if (!job.done) state.SkipWithError("the pages did not print");
    job.peak = peakMb();
    job.rows = year.window->filledRows();
    delete preview;
    QCoreApplication::processEvents();
    QFile::remove(pdf);
    report::setPrintTargetHook({});
}

// The same in a window opened for it; the window is closed after.
template <class Window> JobFigures runJob(benchmark::State& state, const QString& last)
{
    JobFigures job;
    YearWindow<Window> year;
    if (!year.open(state, periodEnd(last))) return job;
    searchAndPrint(year, state, job);
    return job;
}

void count(benchmark::State& state, const JobFigures& job)
{
    state.counters["pages"] = job.pages;
    state.counters["peak_MB"] = job.peak;
    state.counters["listed_peak_MB"] = job.listed;
    state.counters["before_MB"] = job.before;
    state.counters["rows"] = job.rows;
}

// The peak memory of the whole job beside what the process held before it.
template <class Window> void wholeJob(benchmark::State& state, const QString& last)
{
    JobFigures job;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        job = runJob<Window>(state, last);
        if (!job.done) break;
        state.SetIterationTime(secondsSince(start));
    }
    count(state, job);
}

// A year job after another in the same process, each in its own window closed after it, as an
// operator runs one report after the other: the second's peak (what the first window did not give
// back shows in it), and what the process holds once the first window has closed against before it
// opened.
template <class First, class Second> void jobAfterJob(benchmark::State& state)
{
    JobFigures job;
    double start = 0, closed = 0, closedFile = 0;
    for (auto _ : state) {
        start = residentMb();
        const auto began = std::chrono::steady_clock::now();
        if (!runJob<First>(state, kYearEnd).done) break;
        closed = residentMb();
        closedFile = residentMb("RssFile");
        job = runJob<Second>(state, kYearEnd);
        if (!job.done) break;
        state.SetIterationTime(secondsSince(began));
    }
    count(state, job);
    state.counters["start_MB"] = start;
    state.counters["first_closed_MB"] = closed;
    state.counters["first_closed_file_MB"] = closedFile; // of it, mapped files: libraries, fonts
}

// The program as its operator has it when a year report is opened: started on the big year file as
// main() starts it, the main window up with the sales entry on the month it opens at (its grid filled
// from the file), and each report window opened from the menu, which lists the day first.
struct RunningProgram
{
    bench::AppFolder app;
    frmMain* main = nullptr;

    bool start(benchmark::State& state)
    {
        bench::copyInBigDealer(app);
        shell::setToday(bench::benchToday());
        StartUp(app.path());
        RptFolder = QStringLiteral(ORVANE_BENCH_RPT);
        if (!ActiveDB) {
            state.SkipWithError("the year file does not open");
            return false;
        }
        main = ui::Forms::get<frmMain>();
        bench::showExposed(main);
        main->OpenTrade(SectionSale);
        QCoreApplication::processEvents();
        return true;
    }

    // The report window the menu item opens, its period set to the year's first day to last.
    template <class Window> Window* open(const char* menuItem, const QString& last)
    {
        QAction* item = main->findChild<QAction*>(QString::fromUtf8(menuItem));
        if (!item) return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        auto* window = ui::Forms::get<Window>();
        window->txtInput_1->setText(kYearStart);
        window->txtInput_2->setText(last);
        return window;
    }

    ~RunningProgram()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(w)) delete w;
        ui::Forms::destroyAll();
        ActiveDB.reset();
        ReleaseDataFolder();
        shell::setToday({});
    }
};

// A window of the running program searched, previewed and printed as searchAndPrint does.
template <class Window> struct OpenedWindow
{
    bench::AppFolder& app;
    Window* window;

    void search()
    {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }
};

// What one year window took along the path: its three searches (the year, half of it, the year
// again, each letting go of the list before it), and its whole job after them.
struct PathWindowFigures
{
    double searchesPeak = 0; // the peak of the three searches, MB
    double slowestSearch = 0; // s
    JobFigures job;
    bool done = false;
};

// A year window opened from the menu of the running program, searched three times in a row, its
// year printed, then closed.
template <class Window>
PathWindowFigures walkYearWindow(RunningProgram& program, benchmark::State& state, const char* menuItem)
{
    PathWindowFigures figures;
    auto* window = program.open<Window>(menuItem, periodEnd(kYearEnd));
    if (!window) {
        state.SkipWithError("a year window has no menu item");
        return figures;
    }
    OpenedWindow<Window> year { program.app, window };
    resetPeak();
    for (const QString& last : { kYearEnd, kHalfYearEnd, kYearEnd }) {
        window->txtInput_2->setText(periodEnd(last));
        const auto start = std::chrono::steady_clock::now();
        year.search();
        figures.slowestSearch = std::max(figures.slowestSearch, secondsSince(start));
    }
    figures.searchesPeak = peakMb();
    searchAndPrint(year, state, figures.job);
    figures.done = figures.job.done;
    CloseChildWindow(window);
    QCoreApplication::processEvents();
    return figures;
}

// The windows' own path as the operator takes it in the program: the per-partner ledger opened from
// the menu of the started program, its year searched, previewed and printed, searched again in the
// same window (half a year, then the whole year: each search lets go of the list it replaces), the
// window closed, then the sales by date opened from the menu for its year job. Its peak is the
// program's for a year job whatever ran before.
void BM_YearWindowsPath(benchmark::State& state)
{
    JobFigures first, other;
    double searchedAgain = 0, peak = 0, start = 0, opened = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        RunningProgram program;
        if (!program.start(state)) break;
        start = residentMb();
        auto* ledger = program.open<frmMutuality>("mnu판매고객별", periodEnd(kYearEnd));
        if (!ledger) {
            state.SkipWithError("no menu item for the per-partner ledger");
            break;
        }
        opened = residentMb();
        OpenedWindow<frmMutuality> year { program.app, ledger };
        searchAndPrint(year, state, first);
        if (!first.done) break;
        ledger->txtInput_2->setText(periodEnd(kHalfYearEnd));
        year.search();
        ledger->txtInput_2->setText(periodEnd(kYearEnd));
        year.search();
        searchedAgain = peakMb();
        CloseChildWindow(ledger);
        QCoreApplication::processEvents();

        auto* byDate = program.open<frmDealDate>("mnu판매일자별", periodEnd(kYearEnd));
        if (!byDate) {
            state.SkipWithError("no menu item for the sales by date");
            break;
        }
        OpenedWindow<frmDealDate> sales { program.app, byDate };
        searchAndPrint(sales, state, other);
        if (!other.done) break;
        // Each job starts the peak again from what the process holds: the path's is the larger.
        peak = std::max(searchedAgain, peakMb());
        CloseChildWindow(byDate);
        QCoreApplication::processEvents();

        // Then every other year window in turn, each searched three times and printed.
        const auto walk = [&](const char* name, PathWindowFigures figures) {
            const std::string key(name);
            state.counters[key + "_searches_peak_MB"] = figures.searchesPeak;
            state.counters[key + "_job_peak_MB"] = figures.job.peak;
            state.counters[key + "_slowest_search_s"] = figures.slowestSearch;
            state.counters[key + "_rows"] = figures.job.rows;
            peak = std::max({ peak, figures.searchesPeak, figures.job.peak });
            return figures.done;
        };
        if (!walk("staff", walkYearWindow<frmVCharge>(program, state, "mnu판매담당별"))) break;
        if (!walk("oil", walkYearWindow<frmOilTrade>(program, state, "mnu판매석유별"))) break;
        if (!walk("last", walkYearWindow<frmLastDate>(program, state, "mnu최종판매일"))) break;
        if (!walk("amount", walkYearWindow<frmAmount>(program, state, "mnu판매미수금"))) break;
        if (!walk("district", walkYearWindow<frmVillage>(program, state, "mnu지역별"))) break;
        state.SetIterationTime(secondsSince(began));
    }
    state.counters["start_MB"] = start;
    state.counters["window_opened_MB"] = opened;
    state.counters["first_job_peak_MB"] = first.peak;
    state.counters["searched_again_peak_MB"] = searchedAgain;
    state.counters["other_job_peak_MB"] = other.peak;
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = first.rows;
    state.counters["other_rows"] = other.rows;
}
BENCHMARK(BM_YearWindowsPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// A year of the ledger rows a search reads (the year as ?1 and ?2), stepped through once with every
// column read: the yardstick a search is held against.
void barePass(benchmark::State& state, const char* sql)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    sqlite3* db = ActiveDB->handle();
    const QByteArray last = periodEnd(kYearEnd).toLatin1();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "2026-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, last.constData(), -1, SQLITE_TRANSIENT);
        const int columns = sqlite3_column_count(stmt);
        qint64 n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                n += sqlite3_column_bytes(stmt, c);
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(stmt);
    }
    ActiveDB.reset();
}

// ---- the per-partner ledger

void BM_PartnerLedgerYearSearch(benchmark::State& state)
{
    yearSearch<frmMutuality>(state);
}
BENCHMARK(BM_PartnerLedgerYearSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

// The ledger rows the search reads, stepped through once with the columns it uses: its yardstick.
void BM_PartnerLedgerYearBarePass(benchmark::State& state)
{
    barePass(state,
        "SELECT CuCode, CuComp, Tel_Home, DealDate, OilName, Cost, Quantity, SaleUnit, DC, Collect,"
        " SaleAll, Section, DeciDate FROM Trade WHERE Reserve = 0 AND Section IN (1, 5) AND CuSection = 0"
        " AND DealDate >= ?1 AND DealDate <= ?2");
}
BENCHMARK(BM_PartnerLedgerYearBarePass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_PartnerLedgerYearFirstPreviewPage(benchmark::State& state)
{
    yearFirstPreviewPage<frmMutuality>(state);
}
BENCHMARK(BM_PartnerLedgerYearFirstPreviewPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_PartnerLedgerHalfYearJob(benchmark::State& state)
{
    wholeJob<frmMutuality>(state, kHalfYearEnd);
}
BENCHMARK(BM_PartnerLedgerHalfYearJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

void BM_PartnerLedgerYearJob(benchmark::State& state)
{
    wholeJob<frmMutuality>(state, kYearEnd);
}
BENCHMARK(BM_PartnerLedgerYearJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// The ledger's year after the sales by date's, and after its own: at most 500 MB whatever ran before.
void BM_PartnerLedgerYearJobAfterSalesByDate(benchmark::State& state)
{
    jobAfterJob<frmDealDate, frmMutuality>(state);
}
BENCHMARK(BM_PartnerLedgerYearJobAfterSalesByDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

void BM_PartnerLedgerYearJobAfterItself(benchmark::State& state)
{
    jobAfterJob<frmMutuality, frmMutuality>(state);
}
BENCHMARK(BM_PartnerLedgerYearJobAfterItself)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// ---- the sales by staff member or vehicle

void BM_StaffYearSearch(benchmark::State& state)
{
    yearSearch<frmVCharge>(state);
}
BENCHMARK(BM_StaffYearSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);

// The lines the search reads, grouped and sorted by the engine as it asks and stepped through once:
// its yardstick.
void BM_StaffYearBarePass(benchmark::State& state)
{
    barePass(state,
        "SELECT Charge, CuCode, CuComp, CuName, OilName, DealDate, Sum(Quantity), Sum(SaleUnit), Sum(DC),"
        " Sum(Collect), Sum(ifnull(SaleAll, 0) - ifnull(Collect, 0)) FROM Trade WHERE Reserve = 0 AND Section = 1"
        " AND CuSection = 0 AND DealDate >= ?1 AND DealDate <= ?2 AND OilName <> ''"
        " GROUP BY Charge, CuCode, CuComp, CuName, OilName, DealDate"
        " ORDER BY Charge, CuCode, CuComp, CuName, OilName, DealDate");
}
BENCHMARK(BM_StaffYearBarePass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);

// ---- the sales by date

void BM_SalesByDateYearSearch(benchmark::State& state)
{
    yearSearch<frmDealDate>(state);
}
BENCHMARK(BM_SalesByDateYearSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

// The sale lines and collections the search reads, stepped through once: its yardstick.
void BM_SalesByDateYearBarePass(benchmark::State& state)
{
    barePass(state,
        "SELECT CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName, Quantity, SaleUnit, DC,"
        " Collect, SaleAll, DeciDate FROM Trade WHERE (Reserve = 0 AND Section = 1 AND CuSection = 0"
        " AND DealDate >= ?1 AND DealDate <= ?2) OR (Section = 5 AND CuSection = 0"
        " AND DeciDate >= ?1 AND DeciDate <= ?2)");
}
BENCHMARK(BM_SalesByDateYearBarePass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_SalesByDateYearFirstPreviewPage(benchmark::State& state)
{
    yearFirstPreviewPage<frmDealDate>(state);
}
BENCHMARK(BM_SalesByDateYearFirstPreviewPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_SalesByDateHalfYearJob(benchmark::State& state)
{
    wholeJob<frmDealDate>(state, kHalfYearEnd);
}
BENCHMARK(BM_SalesByDateHalfYearJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

void BM_SalesByDateYearJob(benchmark::State& state)
{
    wholeJob<frmDealDate>(state, kYearEnd);
}
BENCHMARK(BM_SalesByDateYearJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
