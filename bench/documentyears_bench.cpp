// The documents over a period across the year's end on the big dealer's two year files (the second a
// year later, its lines dated in 2027): the tax-invoice candidates in each grouping and the statement
// list, each searched in its window for two months across the year's end and for two months of one
// year, turn about in the same run. ratio: across over one year, held to at most 2.
#include "BenchData.h"

#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "documents/FrmDealList.h"
#include "documents/FrmTax.h"
#include "documents/TaxDB.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

struct Folder
{
    bench::AppFolder app;
};

// The big year file as OIL2026.MDB (the year the program works in) and a copy of it moved a year on
// as OIL2027.MDB.
Folder& folder()
{
    static Folder* made = [] {
        auto* f = new Folder;
        bench::openBigYearOrExit(f->app);
        AppTitle = QStringLiteral("Orvane");
        DBFolder = f->app.dbFolder();
        shell::setToday(QDate(2027, 1, 10));
        if (!CreateTaxDB()) std::exit(1);
        UpgradeSchemas();
        f->app.copyIn(bench::bigNextYearFile(), QStringLiteral("OIL2027.MDB"));
        return f;
    }();
    return *made;
}

const char* const kOneYear[] = { "2026-11-01", "2026-12-31" };
const char* const kAcross[] = { "2026-12-01", "2027-01-31" };

template <class Window> void setPeriod(Window* w, const char* const period[2])
{
    w->txtDate[0]->setText(QString::fromLatin1(period[0]));
    w->txtDate[1]->setText(QString::fromLatin1(period[1]));
}

// Each iteration searches the period across the year's end (timed) and two months of one year.
template <class Window, class Search, class Count>
void acrossAndOneYear(benchmark::State& state, Window* w, const Search& search, const Count& count)
{
    double across = 0, one = 0;
    int acrossRows = 0, oneRows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        setPeriod(w, kAcross);
        t.start();
        search();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        acrossRows = count();
        across += ms;
        state.SetIterationTime(ms / 1000);
        setPeriod(w, kOneYear);
        t.restart();
        search();
        one += double(t.nsecsElapsed()) / 1e6;
        oneRows = count();
    }
    if (acrossRows == 0 || oneRows == 0) state.SkipWithError("a period listed nothing");
    state.counters["rows_across"] = acrossRows;
    state.counters["rows_one_year"] = oneRows;
    state.counters["one_year_ms"] = one / double(state.iterations());
    state.counters["ratio"] = one > 0 ? across / one : 0;
}

void BM_TaxCandidatesAcrossTheYearEnd(benchmark::State& state)
{
    folder();
    FrmTax* w = ui::Forms::get<FrmTax>();
    w->InitForm(0);
    bench::showExposed(w);
    const auto grouping = TaxGrouping(state.range(0));
    if (w->chkgun->isChecked() != (grouping == TaxGrouping::ByUnitPrice)) w->chkgun->click();
    if (grouping == TaxGrouping::ByMonth) w->OptSection[0]->click();
    if (grouping == TaxGrouping::ByPeriod) w->OptSection[1]->click();
    acrossAndOneYear(state, w, [&] { w->btnFind_Click(); }, [&] { return w->CandidateCount(); });
    ui::Forms::unload<FrmTax>();
}
BENCHMARK(BM_TaxCandidatesAcrossTheYearEnd)
    ->Arg(int(TaxGrouping::ByUnitPrice))
    ->Arg(int(TaxGrouping::ByMonth))
    ->Arg(int(TaxGrouping::ByPeriod))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));

void BM_StatementListAcrossTheYearEnd(benchmark::State& state)
{
    folder();
    FrmDealList* w = ui::Forms::get<FrmDealList>();
    w->InitForm();
    bench::showExposed(w);
    acrossAndOneYear(state, w, [&] { w->btnFind_Click(); }, [&] { return w->LineCount(); });
    ui::Forms::unload<FrmDealList>();
}
BENCHMARK(BM_StatementListAcrossTheYearEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
