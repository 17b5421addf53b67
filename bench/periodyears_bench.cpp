// The windows with a period over the big dealer's two year files, the program working in the later
// one: a year's period lying across the year's end (the second half of one year and the first half
// of the next, read from both files) beside the one-year window (the later year, read from its file
// alone), each searched as the operator does. Across the year's end a search is held to at most
// twice the one-year window's time.
#include "BenchData.h"
#include "core/Global.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/FrmDeciList.h"
#include "reports/frmAmount.h"
#include "reports/frmMutuality.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNextYear = bench::kYear + 1;

// Both years' files in the folder, the program working in the later one.
bool openBothYears(const bench::AppFolder& app, benchmark::State& state)
{
    app.copyIn(bench::bigYearFileInForm(), QStringLiteral("OIL%1.MDB").arg(bench::kYear));
    app.copyIn(bench::bigNextYearFile(), QStringLiteral("OIL%1.MDB").arg(kNextYear));
    DBFolder = app.dbFolder();
    YearDBPath = QDir(app.dbFolder()).filePath(QStringLiteral("OIL%1.MDB").arg(kNextYear));
    shell::setToday(QDate(kNextYear, 12, 31));
    if (OpenYearDB(YearDBPath)) return true;
    state.SkipWithError("the year file does not open");
    return false;
}

// The period searched: the later year alone, or a year's days across the year's end. A smoke run
// only proves that each case runs: a few days either way.
std::pair<QString, QString> period(bool across)
{
    const QString year = QString::number(kNextYear), before = QString::number(bench::kYear);
    if (bench::smokeRun())
        return across ? std::pair { before + QStringLiteral("-12-30"), year + QStringLiteral("-01-02") }
                      : std::pair { year + QStringLiteral("-01-01"), year + QStringLiteral("-01-02") };
    return across ? std::pair { before + QStringLiteral("-07-01"), year + QStringLiteral("-06-30") }
                  : std::pair { year + QStringLiteral("-01-01"), year + QStringLiteral("-12-31") };
}

template <class Window> void reportSearch(benchmark::State& state)
{
    bench::AppFolder app;
    if (!openBothYears(app, state)) return;
    auto* window = ui::Forms::get<Window>();
    window->InitForm(QString(), 1);
    const auto [first, last] = period(state.range(0) != 0);
    window->txtInput_1->setText(first);
    window->txtInput_2->setText(last);
    bench::showExposed(window);
    for (auto _ : state) {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window->filledRows();
    ui::Forms::destroyAll();
    ActiveDB.reset();
}

// The receivables of the general customers.
void BM_ReceivablesPeriod(benchmark::State& state)
{
    reportSearch<frmAmount>(state);
}
BENCHMARK(BM_ReceivablesPeriod)->ArgName("across")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

// The per-partner ledger of every general customer.
void BM_PartnerLedgerPeriod(benchmark::State& state)
{
    reportSearch<frmMutuality>(state);
}
BENCHMARK(BM_PartnerLedgerPeriod)->ArgName("across")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

// The period's collections from the general customers.
void BM_CollectionsPeriod(benchmark::State& state)
{
    bench::AppFolder app;
    if (!openBothYears(app, state)) return;
    auto* list = ui::Forms::get<FrmDeciList>();
    const auto [first, last] = period(state.range(0) != 0);
    list->InitForm(CuGeneral, first, last);
    bench::showExposed(list);
    for (auto _ : state) {
        list->btnFind_Click();
        list->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list->filledRows();
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_CollectionsPeriod)->ArgName("across")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
