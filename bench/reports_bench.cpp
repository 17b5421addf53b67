// The status reports on the big dealer's year file: the receivables list of a year (held against
// 1 s and three times a bare pass over the ledger rows it reads), the two lookups every window
// borrows (1 ms and 2 ms), the per-partner ledger of one partner's year (20 ms) and of every general
// customer's March (1.5 s), the March collections behind its F8 (0.3 s), and the sales by date and by
// staff member of March (1 s each) and of one day (0.2 s each).
#include "BenchData.h"
#include "core/Global.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/FrmDeciList.h"
#include "reports/frmAmount.h"
#include "reports/frmDealDate.h"
#include "reports/frmVCharge.h"
#include "reports/frmMutuality.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <type_traits>

namespace {

const QString kYearStart = QStringLiteral("2026-01-01");

QString benchDay()
{
    return bench::benchToday().toString(QStringLiteral("yyyy-MM-dd"));
}

void BM_ReceivablesYear(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmAmount* window = ui::Forms::get<frmAmount>();
    window->InitForm(QString(), 1);
    window->txtInput_1->setText(kYearStart);
    window->txtInput_2->setText(benchDay());
    bench::showExposed(window);
    for (auto _ : state) {
        window->btnSearch_Click();
        window->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window->filledRows();
    ui::Forms::destroyAll();
    ActiveDB.reset();
    shell::setToday({});
}
BENCHMARK(BM_ReceivablesYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(7))->ReportAggregatesOnly(true);

// The ledger pass the list needs, stepped through and nothing else: the yardstick for the list.
void BM_ReceivablesBarePass(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    sqlite3* db = ActiveDB->handle();
    const char* sql = "SELECT CuCode, Section, CuSection, Reserve, SaleAll - Collect, SaleUnit, Collect, DC,"
                      " DealDate, DeciDate FROM Trade NOT INDEXED WHERE CuCode IS NOT NULL AND Section IN (0, 1, 5)"
                      " AND (DealDate >= ?1 OR DeciDate >= ?1)";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "2026-01-01", -1, SQLITE_STATIC);
        qint64 n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            n += sqlite3_column_int64(stmt, 0);
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(stmt);
    }
    ActiveDB.reset();
}
BENCHMARK(BM_ReceivablesBarePass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(7))->ReportAggregatesOnly(true);

void BM_FindCustomer(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    int code = 0;
    for (auto _ : state) {
        code = code % bench::bigDealer().customers + 1;
        benchmark::DoNotOptimize(frmAmount::FindCustomer(QString::number(code)));
    }
    ActiveDB.reset();
}
BENCHMARK(BM_FindCustomer)->Unit(benchmark::kMicrosecond);

void BM_PrevTransfer(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    int code = 0;
    const QString day = QStringLiteral("2026-03-01");
    for (auto _ : state) {
        code = (code + 7919) % bench::bigDealer().customers + 1;
        benchmark::DoNotOptimize(frmAmount::PrevTransfer(QString::number(code), day));
    }
    ActiveDB.reset();
}
BENCHMARK(BM_PrevTransfer)->Unit(benchmark::kMicrosecond);

// The general customer with the most ledger lines.
QString busiestCustomer()
{
    return ActiveDB
        ->scalar(QStringLiteral("SELECT CuCode FROM Trade WHERE CuSection = 0 AND Section = 1 GROUP BY CuCode "
                                "ORDER BY Count(*) DESC LIMIT 1"))
        .toString();
}

// A rebuild as the operator starts it: the queries and the grid shown.
void runLedger(benchmark::State& state, const QString& code, const QString& first, const QString& last)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    shell::setToday(bench::benchToday());
    frmMutuality* window = ui::Forms::get<frmMutuality>();
    window->InitForm(QString(), 1);
    window->txtCusCode->setText(code.isEmpty() ? QString() : busiestCustomer());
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
    shell::setToday({});
}

void BM_PartnerLedgerOnePartnerYear(benchmark::State& state)
{
    runLedger(state, QStringLiteral("busiest"), kYearStart, QStringLiteral("2026-12-31"));
}
BENCHMARK(BM_PartnerLedgerOnePartnerYear)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3))->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_PartnerLedgerAllGeneralMonth(benchmark::State& state)
{
    runLedger(state, QString(), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
}
BENCHMARK(BM_PartnerLedgerAllGeneralMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_PeriodCollectionsMonth(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    FrmDeciList* list = ui::Forms::get<FrmDeciList>();
    list->InitForm(0, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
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
BENCHMARK(BM_PeriodCollectionsMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(7))->ReportAggregatesOnly(true);

// A rebuild of a sale-mode list window as the operator starts it: the queries and the grid shown.
template <class Window>
void runSaleList(benchmark::State& state, const QString& first, const QString& last)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    // The by-date list opens the year file of its start date from the data folder.
    DBFolder = app.dbFolder();
    shell::setToday(bench::benchToday());
    Window* window = ui::Forms::get<Window>();
    if constexpr (std::is_same_v<Window, frmVCharge>)
        window->InitForm(1);
    else
        window->InitForm(QString(), 1);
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
    shell::setToday({});
}

void BM_SalesByDateMonth(benchmark::State& state)
{
    runSaleList<frmDealDate>(state, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
}
BENCHMARK(BM_SalesByDateMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_SalesByDateToday(benchmark::State& state)
{
    runSaleList<frmDealDate>(state, benchDay(), benchDay());
}
BENCHMARK(BM_SalesByDateToday)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3))->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_SalesByStaffMonth(benchmark::State& state)
{
    runSaleList<frmVCharge>(state, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
}
BENCHMARK(BM_SalesByStaffMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_SalesByStaffToday(benchmark::State& state)
{
    runSaleList<frmVCharge>(state, benchDay(), benchDay());
}
BENCHMARK(BM_SalesByStaffToday)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3))->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
