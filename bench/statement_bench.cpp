// The statement window on the big dealer's bench month: listing, ticking and storing every sale line
// of the month (budget 1 s, and at most 4 times a bare INSERT ... SELECT of the same lines into a
// store of the same shape), and one tick changed by a double-click (budget 30 ms).
#include "BenchData.h"

#include "core/Global.h"
#include "documents/DealStore.h"
#include "documents/FrmDealList.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

struct Statements
{
    bench::AppFolder app;
    FrmDealList* window = nullptr;
};

Statements& statements()
{
    static Statements* made = [] {
        auto* s = new Statements;
        bench::openBigYearOrExit(s->app);
        DBFolder = s->app.dbFolder();
        shell::setToday(bench::benchToday());
        s->window = ui::Forms::get<FrmDealList>();
        s->window->InitForm();
        bench::showExposed(s->window);
        if (s->window->LineCount() == 0) {
            std::fprintf(stderr, "the bench month lists no sale line\n");
            std::exit(1);
        }
        return s;
    }();
    return *made;
}

void BM_StatementWindowOnBenchMonth(benchmark::State& state)
{
    Statements& s = statements();
    for (auto _ : state)
        s.window->InitForm();
    state.counters["lines"] = s.window->LineCount();
}
BENCHMARK(BM_StatementWindowOnBenchMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same lines copied by the engine alone, into a file made as the store is made.
void BM_BareInsertSelectOfTheSameLines(benchmark::State& state)
{
    Statements& s = statements();
    const QString path = QDir(s.app.path()).filePath(QStringLiteral("bare.mdb"));
    QFile::remove(path);
    if (!CreateDealDB(nullptr, path)) {
        std::fprintf(stderr, "the bare store was not made\n");
        std::exit(1);
    }
    DbPtr bare = dao::Database::open(path);
    bare->execute(QStringLiteral("ATTACH DATABASE ? AS y"), { ActiveDB->path() });
    const QDate today = bench::benchToday();
    const QString first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = QDate(today.year(), today.month(), today.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd"));
    int rows = 0;
    for (auto _ : state) {
        bare->execute(QStringLiteral("DELETE FROM 거래명세표"));
        rows = bare->execute(
            QStringLiteral("INSERT INTO 거래명세표 SELECT DealDate, CuComp, OilName, '', Quantity, Cost, SaleAll, Code, "
                           "CuCode, (SELECT Name FROM y.Charge WHERE y.Charge.Code = t.CCode) FROM y.Trade t "
                           "WHERE DealDate BETWEEN ? AND ? AND Section = 1 AND ifnull(OilName, '') <> '' "
                           "AND CuCode <> -1 ORDER BY DealDate, Code"),
            { first, last });
    }
    state.counters["lines"] = rows;
}
BENCHMARK(BM_BareInsertSelectOfTheSameLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OneTick(benchmark::State& state)
{
    Statements& s = statements();
    int row = 1;
    for (auto _ : state) {
        s.window->grdList_DblClick(FrmDealList::ColOil, row);
        row = row % s.window->LineCount() + 1;
    }
}
BENCHMARK(BM_OneTick)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Widgets);
}
