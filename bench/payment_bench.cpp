// The payment history and the brief totals on the big dealer's year file: F8's list of a
// counterpart's payments (held against 30 ms), a payment corrected or deleted with the list loaded
// again (50 ms), and F5's two blocks (150 ms, and 1.5x the same sums run bare on SQLite in the same
// run: the "ratio" counter).
#include "BenchData.h"
#include "core/Global.h"
#include "ledger/FrmSummary.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerQueries.h"
#include "ledger/PaymentHistory.h"
#include "ledger/SummaryTotals.h"
#include "ledger/frmVDeci.h"
#include "platform/ui/Forms.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

namespace {

// One statement prepared, bound with whole numbers, stepped to its end and finalised.
void bare(sqlite3* db, const char* sql, std::initializer_list<double> values = {})
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int i = 0;
    for (double v : values) sqlite3_bind_double(stmt, ++i, v);
    while (sqlite3_step(stmt) == SQLITE_ROW) { }
    sqlite3_finalize(stmt);
}

// A counterpart with payments and a balance a correction of 1,000 to 500 may take.
int customerWithPayments(std::mt19937& rng)
{
    for (;;) {
        const int customer = std::uniform_int_distribution<int>(1, bench::bigDealer().customers)(rng);
        if (ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = ? AND Section = 5"), { customer })
                    .toInt()
                > 0
            && NonPay(*ActiveDB, QString::number(customer)) >= 1000)
            return customer;
    }
}

void BM_PaymentList(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(5);
    frmVDeci* w = ui::Forms::get<frmVDeci>();
    for (auto _ : state) {
        state.PauseTiming();
        const int customer = customerWithPayments(rng);
        state.ResumeTiming();
        w->SetObject(QString::number(customer));
        w->InitForm(SectionSale);
        benchmark::DoNotOptimize(w->rowCount());
    }
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_PaymentList)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(100))->Repetitions(bench::repetitions(3));

enum PaymentWrite { WriteCorrection, WriteDeletion };

void BM_PaymentWrite(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(9);
    frmVDeci* w = ui::Forms::get<frmVDeci>();
    for (auto _ : state) {
        state.PauseTiming();
        const int customer = customerWithPayments(rng);
        // A payment of 1,000 the step works on, with the balance it took off.
        ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, SaleUnit, SaleAll, "
                                         "Collect, DealDate, DeciDate, Decision) VALUES (-1, 5, 0, ?, -1, 0, 0, 1000, "
                                         "'2026-06-15', '2026-06-15', 1)"),
            { customer });
        ActiveDB->execute(
            QStringLiteral("UPDATE Customer SET TotNoPay = ifnull(TotNoPay, 0) - 1000 WHERE Code = ?"), { customer });
        w->SetObject(QString::number(customer));
        w->InitForm(SectionSale);
        // The stamp the list shows the payment with.
        const std::optional<qint64> listed = TradeRowShape().read(*ActiveDB, -1);
        state.ResumeTiming();

        const LedgerOutcome out = state.range(0) == WriteCorrection
            ? CorrectPayment(*ActiveDB, QString::number(customer), QStringLiteral("-1"), listed, 500)
            : DeletePayment(*ActiveDB, QString::number(customer), QStringLiteral("-1"), listed);
        w->InitForm(SectionSale);

        state.PauseTiming();
        if (!out.done()) {
            state.SkipWithError("the payment was not written");
            break;
        }
        if (state.range(0) == WriteCorrection) {
            ActiveDB->execute(QStringLiteral("DELETE FROM Trade WHERE Code = -1"));
            ActiveDB->execute(
                QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 500 WHERE Code = ?"), { customer });
        }
        state.ResumeTiming();
    }
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_PaymentWrite)
    ->ArgName("Correction_Deletion")
    ->DenseRange(WriteCorrection, WriteDeletion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(50))
    ->Repetitions(bench::repetitions(3));

// F5 on a sale line of an ordinary customer: the dialog's InitForm, both blocks. The reference runs
// the same sums bare.
void BM_BriefTotals(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(17);
    double opMs = 0;
    double referenceMs = 0;
    FrmSummary* w = ui::Forms::get<FrmSummary>();
    // The first F5 on a file made before the sums' indexes makes them, once.
    w->InitForm(SectionSale, CuGeneral, QStringLiteral("1"), QString(), QStringLiteral("2026"));
    for (auto _ : state) {
        const int customer = std::uniform_int_distribution<int>(1, bench::bigDealer().customers)(rng);
        state.PauseTiming();
        QElapsedTimer reference;
        reference.start();
        sqlite3* handle = ActiveDB->handle();
        const double c = customer;
        bare(handle, "SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = ?", { c });
        bare(handle, "SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE CuCode = ? AND Section = 1 AND CuSection = 0",
            { c });
        bare(handle, "SELECT Sum(Collect) FROM Trade WHERE CuCode = ? AND Section = 5 AND CuSection = 0", { c });
        bare(handle, "SELECT Sum(BaseNoPay) FROM Customer WHERE +Section = 0");
        bare(handle, "SELECT Sum(SaleAll), Sum(Collect) FROM Trade WHERE Section = 1 AND CuSection = 0");
        bare(handle, "SELECT Sum(Collect) FROM Trade WHERE Section = 5 AND CuSection = 0");
        referenceMs += double(reference.nsecsElapsed()) / 1e6;
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        w->InitForm(SectionSale, CuGeneral, QString::number(customer), QStringLiteral("벤치고객"), QStringLiteral("2026"));
        opMs += double(op.nsecsElapsed()) / 1e6;
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
    ui::Forms::destroyAll();
    ActiveDB.reset();
}
BENCHMARK(BM_BriefTotals)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20))->Repetitions(bench::repetitions(3));

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Widgets);
}
