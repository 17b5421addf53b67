// A grid filled from a snapshot of 100,000 customer-like rows of 8 columns and drawn once, as a list
// window shows its rows; the median of the repetitions is the figure to hold against 0.3 s.
// A year's per-partner ledger of 1,150,000 rows shown in a report grid: read from its list as it is
// drawn, against filling the grid's own cells column by column from the same list.
#include "BenchData.h"

#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

// A smoke run fills a tenth of them: the rows cost their time and prove no more.
const int kRows = bench::smokeRun() ? 10000 : 100000;

// The snapshot is made once: a temporary SQLite file with the rows, read through the database layer.
class CustomerSnapshot
{
public:
    static dao::Recordset& get()
    {
        static CustomerSnapshot instance;
        return *instance.m_rs;
    }

private:
    CustomerSnapshot()
    {
        auto db = dao::Database::create(m_dir.filePath(QStringLiteral("customers.mdb")));
        if (!db) std::abort();
        const char* statements[] = {
            "CREATE TABLE Customer (Code INTEGER PRIMARY KEY, C_Name TEXT(40) COLLATE NOCASE, "
            "U_Name TEXT(20) COLLATE NOCASE, Tel_Home TEXT(20), Addr1 TEXT(80), BNote TEXT(40), "
            "TotNoPay INTEGER NOT NULL DEFAULT 0, LastDate TEXT(10))",
            "INSERT INTO Customer "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < :rows) "
            "SELECT x, '행복주유소' || x, '홍길동' || (x % 977), "
            "'02-' || (3000 + x % 6000) || '-' || (1000 + x % 9000), "
            "'서울특별시 강남구 역삼동 ' || (x % 800) || '번지', iif(x % 7 = 0, '배달 전 전화', NULL), "
            "(x * 7919) % 5000000 - 1000000, "
            "'2026-' || printf('%02d', 1 + x % 12) || '-' || printf('%02d', 1 + x % 28) "
            "FROM n",
        };
        for (const char* sql : statements) {
            if (db->execute(QString::fromUtf8(sql).replace(QStringLiteral(":rows"), QString::number(kRows))) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(db->lastError().description));
                std::abort();
            }
        }
        m_rs = db->openSnapshot(QStringLiteral("SELECT C_Name, U_Name, Tel_Home, Addr1, BNote, TotNoPay, "
                                               "LastDate, Code FROM Customer ORDER BY Code"));
        if (!m_rs || m_rs->recordCount() != kRows) std::abort();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<dao::Recordset> m_rs;
};

// A list grid set up as a register window sets its grid: headers, a money column, a hidden code.
void designList(grid::Grid& g)
{
    g.setMaxCols(8);
    const char* headers[]
        = { "상 호 명", "성  명", "전화번호", "주    소", "메  모", "미수금", "최종거래", "고객코드" };
    for (int c = 1; c <= 8; ++c)
        g.setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    g.setNumberFormat(6, grid::NumberFormat {});
    g.setColWidth(8, 0);
    g.resize(1000, 600);
    g.show();
}

void BM_GridFillFromSnapshot(benchmark::State& state)
{
    dao::Recordset& rs = CustomerSnapshot::get();
    for (auto _ : state) {
        grid::Grid g;
        designList(g);
        QApplication::processEvents();

        const auto start = std::chrono::steady_clock::now();
        g.loadRecordset(rs);
        g.repaint(); // the first screen of rows drawn
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        if (g.maxRows() != kRows || g.cellText(2, kRows).isEmpty()) std::abort();
    }
}
BENCHMARK(BM_GridFillFromSnapshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

// Reloading a grid that already shows the list (a window's refresh after a change).
void BM_GridRefillFromSnapshot(benchmark::State& state)
{
    dao::Recordset& rs = CustomerSnapshot::get();
    grid::Grid g;
    designList(g);
    g.loadRecordset(rs);
    QApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g.loadRecordset(rs);
        g.repaint();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_GridRefillFromSnapshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(15))
    ->ReportAggregatesOnly(true);

// ---- a year's ledger in a report grid -------------------------------------------------------------

// A smoke run shows a tenth of them: making and filling them all takes seconds and proves no more.
const int kLedgerRows = bench::smokeRun() ? 115000 : 1150000;
constexpr int kLedgerCols = 8;

// A ledger row as a report window keeps its list: codes and figures, texts made when shown.
struct LedgerRow
{
    int day; // day of the year, 0-based
    int partner;
    int item;
    double quantity, price, amount, paid, balance;
};

class YearLedger
{
public:
    static const YearLedger& get()
    {
        static const YearLedger instance;
        return instance;
    }

    std::vector<LedgerRow> rows;
    std::vector<QString> partners;
    std::vector<QString> items;

    QString text(int col, int row) const
    {
        const LedgerRow& r = rows[size_t(row - 1)];
        switch (col) {
        case 1:
            return QDate(bench::kYear, 1, 1).addDays(r.day).toString(QStringLiteral("yyyy-MM-dd"));
        case 2:
            return partners[size_t(r.partner)];
        case 3:
            return items[size_t(r.item)];
        default:
            return QString();
        }
    }
    double value(int col, int row) const
    {
        const LedgerRow& r = rows[size_t(row - 1)];
        switch (col) {
        case 4:
            return r.quantity;
        case 5:
            return r.price;
        case 6:
            return r.amount;
        case 7:
            return r.paid == 0 ? std::numeric_limits<double>::quiet_NaN() : r.paid;
        case 8:
            return r.balance;
        default:
            return std::numeric_limits<double>::quiet_NaN();
        }
    }

private:
    YearLedger()
    {
        for (int i = 0; i < 2000; ++i)
            partners.push_back(QStringLiteral("행복주유소%1").arg(i));
        for (int i = 0; i < 50; ++i)
            items.push_back(QStringLiteral("실내등유 %1L").arg(i * 10 + 200));
        rows.reserve(kLedgerRows);
        double balance = 0;
        for (int i = 0; i < kLedgerRows; ++i) {
            LedgerRow r {};
            r.partner = int(int64_t(i) * 2000 / kLedgerRows);
            r.day = (i * 7) % 365;
            r.item = i % 50;
            r.quantity = 100 + (i % 37) * 10.5;
            r.price = 1100 + (i % 13) * 5;
            r.amount = r.quantity * r.price;
            r.paid = i % 5 == 0 ? r.amount : 0;
            balance += r.amount - r.paid;
            r.balance = balance;
            rows.push_back(r);
        }
    }
};

class LedgerSource : public rows::RowSource
{
public:
    QStringList columns() const override
    {
        QStringList names;
        for (int c = 1; c <= kLedgerCols; ++c)
            names << QString::number(c);
        return names;
    }
    int rowCount() const override { return kLedgerRows; }
    QVariant value(int row, int column) const override
    {
        const int col = column + 1;
        if (col <= 3) return YearLedger::get().text(col, row + 1);
        const double v = YearLedger::get().value(col, row + 1);
        return std::isnan(v) ? QVariant() : QVariant(v);
    }
    QColor backColor(int row) const override
    {
        return YearLedger::get().rows[size_t(row)].paid != 0 ? QColor(224, 255, 224) : QColor();
    }
};

void designLedger(grid::Grid& g)
{
    g.setMaxCols(kLedgerCols);
    const char* headers[] = { "일  자", "거 래 처", "품  목", "수  량", "단  가", "금  액", "입  금", "잔  액" };
    for (int c = 1; c <= kLedgerCols; ++c)
        g.setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    g.setNumberFormat(4, grid::NumberFormat { .decimals = 1, .decimalsWhenPresent = true });
    for (int c = 5; c <= kLedgerCols; ++c)
        g.setNumberFormat(c, grid::NumberFormat { .minimum = -1e15, .maximum = 1e15 });
    g.resize(1000, 600);
    g.show();
}

// The resident memory now, in megabytes: what the kernel handed out for the heap shows here.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void checkLedgerShown(const grid::Grid& g)
{
    const YearLedger& ledger = YearLedger::get();
    if (g.maxRows() != kLedgerRows || g.cellText(2, kLedgerRows) != ledger.text(2, kLedgerRows)
        || g.cellValue(8, kLedgerRows) != std::round(ledger.value(8, kLedgerRows)))
        std::abort();
}

void BM_GridShowYearLedgerFromSource(benchmark::State& state)
{
    YearLedger::get();
    static double grown = 0; // the most of the runs: a later run reuses pages an earlier one freed
    for (auto _ : state) {
        grid::Grid g;
        designLedger(g);
        g.setMaxRows(30);
        QApplication::processEvents();
        const double before = residentMegabytes();

        const auto start = std::chrono::steady_clock::now();
        g.showRows(std::make_shared<LedgerSource>(), 30);
        g.repaint();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        grown = std::max(grown, residentMegabytes() - before);
        checkLedgerShown(g);
    }
    state.counters["rss_grown_mb"] = grown;
}
BENCHMARK(BM_GridShowYearLedgerFromSource)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(9))
    ->ReportAggregatesOnly(true);

// The same rows put into the grid's own cells, one column at a time, as the report windows fill it.
void BM_GridFillYearLedgerColumns(benchmark::State& state)
{
    const YearLedger& ledger = YearLedger::get();
    static double grown = 0; // the most of the runs: a later run reuses pages an earlier one freed
    for (auto _ : state) {
        grid::Grid g;
        designLedger(g);
        g.setMaxRows(30);
        QApplication::processEvents();
        const double before = residentMegabytes();

        const auto start = std::chrono::steady_clock::now();
        g.clearSheet();
        g.setMaxRows(kLedgerRows);
        for (int c = 1; c <= 3; ++c)
            g.fillColumnTexts(c, 1, kLedgerRows, [&](size_t i) { return ledger.text(c, int(i) + 1); });
        for (int c = 4; c <= kLedgerCols; ++c)
            g.fillColumnValues(c, 1, kLedgerRows, [&](size_t i) { return ledger.value(c, int(i) + 1); });
        std::vector<int> paid;
        for (int r = 1; r <= kLedgerRows; ++r)
            if (ledger.rows[size_t(r - 1)].paid != 0) paid.push_back(r);
        g.setRowsBackColor(paid, QColor(224, 255, 224));
        g.repaint();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        grown = std::max(grown, residentMegabytes() - before);
        checkLedgerShown(g);
    }
    state.counters["rss_grown_mb"] = grown;
}
BENCHMARK(BM_GridFillYearLedgerColumns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(9))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
