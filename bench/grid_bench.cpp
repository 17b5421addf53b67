// A grid filled from a snapshot of 100,000 customer-like rows of 8 columns and drawn once, as a list
// window shows its rows; the median of the repetitions is the figure to hold against 0.3 s.
#include "BenchData.h"

#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 100000;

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
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
            "SELECT x, '행복주유소' || x, '홍길동' || (x % 977), "
            "'02-' || (3000 + x % 6000) || '-' || (1000 + x % 9000), "
            "'서울특별시 강남구 역삼동 ' || (x % 800) || '번지', iif(x % 7 = 0, '배달 전 전화', NULL), "
            "(x * 7919) % 5000000 - 1000000, "
            "'2026-' || printf('%02d', 1 + x % 12) || '-' || printf('%02d', 1 + x % 28) "
            "FROM n",
        };
        for (const char* sql : statements) {
            if (db->execute(QString::fromUtf8(sql)) < 0) {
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

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
