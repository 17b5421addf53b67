// The ledger's bookkeeping on the big dealer's year file: a new line (next code and its row), a
// deletion, a cell write and a line change, each held against 30 ms and against the same statements
// run bare on SQLite in one transaction in the same run (the "ratio" counter); the look-ups other
// windows and the information panel ask for, each held against 2 ms.
#include "BenchData.h"
#include "core/Global.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "stock/OilStore.h"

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
    // SQLite numbers its parameters from 1, so the pre-increment binds the first value to index 1;
    // every value goes in as a double, e.g. customer 42 is bound as 42.0.
    for (double v : values) sqlite3_bind_double(stmt, ++i, v);
    // Rows are stepped through and dropped so a SELECT pays for its whole read; the loop ends at
    // SQLITE_DONE or at any other result.
    while (sqlite3_step(stmt) == SQLITE_ROW) { }
    sqlite3_finalize(stmt);
}

// Builds a sale line as a window holds it before a write: sale section, general customer class and
// stock-linked. The date cell carries only month and day, and the year is kept apart in Year.
TradeLine saleLine(const QString& code, int customer)
{
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = QString::number(bench::kYear);
    line.StockLinked = true;
    line.cell(TradeLine::CellCode) = code;
    line.cell(TradeLine::CellDate) = QStringLiteral("06-15");
    line.cell(TradeLine::CellCustomer) = QStringLiteral("벤치고객");
    line.cell(TradeLine::CellCuCode) = QString::number(customer);
    return line;
}

// Each iteration draws a customer, then, untimed, reads its info and runs the bare reference:
// BEGIN IMMEDIATE, the Max(Code) read, an insert of Code -1 and COMMIT. Only the next-code query
// and the row insert through the ledger are timed.
void BM_NewTradeLine(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    // A fixed seed makes every run draw the same customers in the same order.
    std::mt19937 rng(7);
    double opMs = 0;
    double referenceMs = 0;
    for (auto _ : state) {
        const int customer = std::uniform_int_distribution<int>(1, bench::bigDealer().customers)(rng);
        state.PauseTiming();
        // The customer's info is fetched while timing is paused, so the timed part holds only the
        // code and the insert.
        const CustomerInfo info = CustomerInfoOf(*ActiveDB, QString::number(customer), SectionSale, CuGeneral);
        QElapsedTimer reference;
        reference.start();
        // The raw handle goes around the database layer, so the reference measures SQLite alone on
        // the same connection and file.
        sqlite3* handle = ActiveDB->handle();
        bare(handle, "BEGIN IMMEDIATE");
        bare(handle, "SELECT Max(Code) FROM Trade");
        bare(handle,
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, Post, CuAddr1, Tel_Home, MapFile, "
            "DealDate, Tax) VALUES (-1, 1, 0, ?, 'x', 'x', 'x', 'x', 'x', 'x', '2026-06-15', 0)",
            { double(customer) });
        bare(handle, "COMMIT");
        referenceMs += double(reference.nsecsElapsed()) / 1e6;
        // The reference row is removed untimed, so the next iteration's insert of Code -1 starts
        // from the same table.
        ActiveDB->execute(QStringLiteral("DELETE FROM Trade WHERE Code = -1"));
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        // value_or(0) still lets a line be built when no code came back; the check after the timer
        // then stops the run.
        const std::optional<qint32> code = NextTradeCode(*ActiveDB);
        TradeLine line = saleLine(QString::number(code.value_or(0)), customer);
        const LedgerOutcome out = InsertTradeRow(*ActiveDB, line, info);
        // opMs sums this hand timer only, so the ratio compares two hand-timed sums and not the
        // framework's timed region.
        opMs += double(op.nsecsElapsed()) / 1e6;
        if (!code || !out.done()) {
            state.SkipWithError("the new line was not written");
            break;
        }
    }
    // kAvgIterations divides the summed reference by the iteration count, giving milliseconds per
    // reference transaction. The ratio is a sum over a sum, so the count cancels: 50 lines at 6 ms
    // against references of 2 ms give 3.
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
    // The shared connection is released while the AppFolder, declared first, still exists.
    ActiveDB.reset();
}
// Each repetition runs a fixed iteration count instead of letting the framework choose one.
BENCHMARK(BM_NewTradeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(50))->Repetitions(bench::repetitions(3));

// Two identical sale rows, -1 and -2, are inserted untimed. The reference deletes -1 along with
// its balance and stock updates, and the timed delete removes -2 as read back into a line, so
// neither row carries over.
void BM_DeleteTradeLine(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(11);
    double opMs = 0;
    double referenceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int customer = std::uniform_int_distribution<int>(1, bench::bigDealer().customers)(rng);
        const int oil = std::uniform_int_distribution<int>(1, bench::bigDealer().oils)(rng);
        // Two finished sale lines with amounts and litres: one for the reference, one for the deletion.
        for (int code : { -1, -2 })
            ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, Quantity, Cost, "
                                             "SaleUnit, DC, SaleAll, Collect, DealDate) VALUES (?, 1, 0, ?, ?, 10.5, 1000, "
                                             "10500, 0, 10500, 500, '2026-06-15')"),
                { code, customer, oil });
        QElapsedTimer reference;
        reference.start();
        sqlite3* handle = ActiveDB->handle();
        bare(handle, "BEGIN IMMEDIATE");
        bare(handle, "SELECT * FROM Trade WHERE Code = -1");
        bare(handle, "SELECT TotNoPay FROM Customer WHERE Code = ?", { double(customer) });
        // 10,000 is the row's SaleAll of 10,500 less its Collect of 500, the balance the deletion
        // takes back.
        bare(handle, "UPDATE Customer SET TotNoPay = TotNoPay - 10000 WHERE Code = ?", { double(customer) });
        bare(handle, "SELECT Stock FROM Oil WHERE Code = ?", { double(oil) });
        // 10 stands for the row's 10.5 litres returned to stock.
        bare(handle, "UPDATE Oil SET Stock = Stock + 10 WHERE Code = ?", { double(oil) });
        bare(handle, "DELETE FROM Trade WHERE Code = -1");
        bare(handle, "COMMIT");
        referenceMs += double(reference.nsecsElapsed()) / 1e6;
        // The line as the window lists it, with the stamp of its row.
        TradeLine line = saleLine(QStringLiteral("-2"), customer);
        FillLineFromRow(*ReadTradeRow(*ActiveDB, QStringLiteral("-2")), line);
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        const LedgerOutcome out = DeleteTradeLine(*ActiveDB, line);
        opMs += double(op.nsecsElapsed()) / 1e6;
        if (!out.done()) {
            state.SkipWithError("the line was not deleted");
            break;
        }
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
    ActiveDB.reset();
}
BENCHMARK(BM_DeleteTradeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(50))->Repetitions(bench::repetitions(3));

// A write of an existing sale line that moves the balance and the stock: the quantity cell (row,
// balance, stock, with the stock check) or a change of the line's oil (balance, old oil's stock,
// row). The reference runs the same reads and UPDATEs of Trade, Customer and Oil bare, one commit.
enum LineWrite { WriteQuantity, WriteOilChange };

// state.range(0) picks the write. The quantity path reads stock and rewrites Trade's figures
// first, while the oil change reads the target oil's name and prices. Both then move the balance
// and the old oil's stock, and the oil change rewrites Trade last.
void BM_LineWrite(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(13);
    double opMs = 0;
    double referenceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int customer = std::uniform_int_distribution<int>(1, bench::bigDealer().customers)(rng);
        // The oil after it is the one a change of oil moves to.
        const int oil = std::uniform_int_distribution<int>(1, bench::bigDealer().oils - 1)(rng);
        for (int code : { -1, -2 })
            ActiveDB->execute(
                QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, Quantity, Cost, "
                               "SaleUnit, DC, SaleAll, Collect, DealDate) VALUES (?, 1, 0, ?, ?, 10.5, 1000, "
                               "10500, 0, 10500, 500, '2026-06-15')"),
                { code, customer, oil });
        // Enough in stock that the quantity's two extra litres are never refused.
        ActiveDB->execute(QStringLiteral("UPDATE Oil SET Stock = 1000 WHERE Code = ?"), { oil });
        QElapsedTimer reference;
        reference.start();
        sqlite3* handle = ActiveDB->handle();
        bare(handle, "BEGIN IMMEDIATE");
        bare(handle, "SELECT * FROM Trade WHERE Code = -1");
        if (state.range(0) == WriteQuantity) {
            bare(handle, "SELECT Stock FROM Oil WHERE Code = ?", { double(oil) });
            bare(handle,
                "UPDATE Trade SET Quantity = 12.5, Cost = 1000, SaleUnit = 12500, SaleAll = 12500, DC = 0, "
                "Collect = 500 "
                "WHERE Code = -1");
        } else {
            bare(handle, "SELECT Name, Cost, Sale FROM Oil WHERE Code = ?", { double(oil + 1) });
        }
        bare(handle, "SELECT TotNoPay FROM Customer WHERE Code = ?", { double(customer) });
        // 2000 is the two extra litres at a cost of 1000: 12.5 − 10.5 = 2, and 2 × 1000 = 2000.
        bare(handle, "UPDATE Customer SET TotNoPay = TotNoPay + 2000 WHERE Code = ?", { double(customer) });
        bare(handle, "SELECT Stock FROM Oil WHERE Code = ?", { double(oil) });
        bare(handle, "UPDATE Oil SET Stock = Stock - 2 WHERE Code = ?", { double(oil) });
        if (state.range(0) == WriteOilChange)
            bare(handle,
                "UPDATE Trade SET OCode = ?, OilName = 'x', Cost = 1000, Quantity = 0, SaleUnit = 0, DC = 0, "
                "SaleAll = 0, "
                "Collect = 0 WHERE Code = -1",
                { double(oil + 1) });
        bare(handle, "COMMIT");
        referenceMs += double(reference.nsecsElapsed()) / 1e6;
        TradeLine line = saleLine(QStringLiteral("-2"), customer);
        FillLineFromRow(*ReadTradeRow(*ActiveDB, QStringLiteral("-2")), line);
        // Set again after the row is copied in, so the line stays stock-linked whatever the copy
        // left.
        line.StockLinked = true;
        // 12.5 against the row's 10.5 is the new quantity the timed quantity write stores.
        line.cell(TradeLine::CellQuantity) = QStringLiteral("12.5");
        state.ResumeTiming();

        QElapsedTimer op;
        op.start();
        const LedgerOutcome out = state.range(0) == WriteQuantity
            ? UpdateRowQuantity(*ActiveDB, line)
            : ChangeOil(*ActiveDB, line, QString::number(oil + 1));
        opMs += double(op.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // Both rows are deleted untimed after each write, so every iteration inserts -1 and -2
        // into the same table.
        ActiveDB->execute(QStringLiteral("DELETE FROM Trade WHERE Code IN (-1, -2)"));
        state.ResumeTiming();
        if (!out.done()) {
            state.SkipWithError("the line was not written");
            break;
        }
    }
    state.counters["reference_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceMs > 0 ? opMs / referenceMs : 0;
    ActiveDB.reset();
}
BENCHMARK(BM_LineWrite)
    ->ArgName("Quantity_OilChange")
    ->DenseRange(WriteQuantity, WriteOilChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(50))
    ->Repetitions(bench::repetitions(3));

// The read-only look-ups, each on a customer or oil drawn at random.
enum Lookup { LookupNonPay, LookupOilStock, LookupInitKum, LookupLastTrade, LookupCustomerInfo };

// Timing here is left to the framework, so each measured iteration also includes the random draw
// and the number-to-text conversion.
void BM_Lookup(benchmark::State& state)
{
    bench::AppFolder app;
    if (!bench::openBigYear(app, state)) return;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> customers(1, bench::bigDealer().customers);
    std::uniform_int_distribution<int> oils(1, bench::bigDealer().oils);
    for (auto _ : state) {
        // Only the oil-stock look-up takes an oil code; every other case takes a customer code.
        const QString code = QString::number(state.range(0) == LookupOilStock ? oils(rng) : customers(rng));
        switch (state.range(0)) {
        // DoNotOptimize keeps each result from being dropped as unused.
        case LookupNonPay: benchmark::DoNotOptimize(NonPay(code)); break;
        case LookupOilStock: benchmark::DoNotOptimize(OilStock(code)); break;
        case LookupInitKum: benchmark::DoNotOptimize(InitKum(code)); break;
        case LookupLastTrade: benchmark::DoNotOptimize(LastTradeDate(*ActiveDB, code, SectionSale, CuGeneral)); break;
        default: benchmark::DoNotOptimize(CustomerInfoOf(*ActiveDB, code, SectionSale, CuGeneral)); break;
        }
    }
    ActiveDB.reset();
}
// DenseRange registers one benchmark per look-up, from 0 to 4, reported in microseconds over 2000
// iterations each.
BENCHMARK(BM_Lookup)
    ->ArgName("NonPay_OilStock_InitKum_LastTradeDate_CustomerInfo")
    ->DenseRange(LookupNonPay, LookupCustomerInfo)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::iterations(2000))
    ->Repetitions(bench::repetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Core);
}
