// The statement window on the big dealer's bench month: listing, ticking and storing every sale line
// of the month (budget 1 s, and at most 4 times a bare INSERT ... SELECT of the same lines and pairs into a
// store of the same shape, timed beside it), one tick changed by a double-click (budget 30 ms), and 100 statement
// pages of each layout, full and half sheet, printed into a PDF file (budget 3 s each).
#include "BenchData.h"

#include "core/Global.h"
#include "core/PrintOptions.h"
#include "documents/DealStore.h"
#include "documents/FrmDealList.h"
#include "documents/StatementPrint.h"
#include "platform/dao/Database.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

// The same lines copied by the engine alone, into a file made as the store is made.
class BarePass
{
public:
    explicit BarePass(Statements& s)
    {
        const QString path = QDir(s.app.path()).filePath(QStringLiteral("bare.mdb"));
        QFile::remove(path);
        if (!CreateDealDB(nullptr, path)) {
            std::fprintf(stderr, "the bare store was not made\n");
            std::exit(1);
        }
        m_db = dao::Database::open(path);
        m_db->execute(QStringLiteral("ATTACH DATABASE ? AS y"), { ActiveDB->path() });
        const QDate today = bench::benchToday();
        m_first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
        m_last = QDate(today.year(), today.month(), today.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The lines alone, as the engine copies them.
    int run()
    {
        m_db->execute(QStringLiteral("DELETE FROM 거래명세표"));
        return insertLines();
    }

    // What the window stores: the lines and each customer-and-date pair once, in one transaction.
    int runWithPairs()
    {
        dao::Transaction tx(*m_db);
        m_db->execute(QStringLiteral("DELETE FROM 거래명세표"));
        m_db->execute(QStringLiteral("DELETE FROM 거래처"));
        const int lines = insertLines();
        m_db->execute(QStringLiteral("INSERT INTO 거래처 (CuCode, DealDate) SELECT CuCode, DealDate FROM 거래명세표 "
                                     "GROUP BY DealDate, CuCode"));
        tx.commit();
        return lines;
    }

private:
    int insertLines()
    {
        return m_db->execute(
            QStringLiteral("INSERT INTO 거래명세표 SELECT DealDate, CuComp, OilName, '', Quantity, Cost, SaleAll, Code, "
                           "CuCode, (SELECT Name FROM y.Charge WHERE y.Charge.Code = t.CCode) FROM y.Trade t "
                           "WHERE DealDate BETWEEN ? AND ? AND Section = 1 AND ifnull(OilName, '') <> '' "
                           "AND CuCode <> -1 ORDER BY DealDate, Code"),
            { m_first, m_last });
    }

    DbPtr m_db;
    QString m_first, m_last;
};

double secondsOf(const std::function<void()>& pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ratio: the window's pass over the bare pass that stores what the window stores (the lines and
// their customer-and-date pairs), run (untimed) right after it in the same repetition, so that both
// see the same load; lines_only_ratio: over the bare copy of the lines alone.
void BM_StatementWindowOnBenchMonth(benchmark::State& state)
{
    Statements& s = statements();
    BarePass bare(s);
    double window = 0, alone = 0, linesAlone = 0;
    for (auto _ : state) {
        window += secondsOf([&] { s.window->InitForm(); });
        state.PauseTiming();
        alone += secondsOf([&] { bare.runWithPairs(); });
        linesAlone += secondsOf([&] { bare.run(); });
        state.ResumeTiming();
    }
    state.counters["lines"] = s.window->LineCount();
    state.counters["ratio"] = alone > 0 ? window / alone : 0;
    state.counters["lines_only_ratio"] = linesAlone > 0 ? window / linesAlone : 0;
}
BENCHMARK(BM_StatementWindowOnBenchMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_BareInsertSelectOfTheSameLines(benchmark::State& state)
{
    BarePass bare(statements());
    int rows = 0;
    for (auto _ : state)
        rows = bare.run();
    state.counters["lines"] = rows;
}
BENCHMARK(BM_BareInsertSelectOfTheSameLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

void BM_OneTick(benchmark::State& state)
{
    Statements& s = statements();
    int row = 1;
    for (auto _ : state) {
        s.window->grdList_DblClick(FrmDealList::ColOil, row);
        row = row % s.window->LineCount() + 1;
    }
}
BENCHMARK(BM_OneTick)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(50))->Repetitions(bench::repetitions(5))->ReportAggregatesOnly(true);

constexpr int kPages = 100;
constexpr int kLinesPerStatement = 12;

// The pages of the newest job in the folder.
int newestPages(const QString& folder)
{
    const QStringList files = QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    if (files.isEmpty()) return 0;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { QDir(folder).filePath(files.last()) });
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? 0 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// 100 customers of the year file with 12 lines each on one day: a sheet each in both layouts. Printed
// from the window's store, which the window lists afresh afterwards.
void BM_StatementPagesToPdf(benchmark::State& state)
{
    Statements& s = statements();
    const bool half = state.range(0) == 1;
    QList<StatementLine> lines;
    RsPtr customers = OpenDB(
        QStringLiteral("SELECT Code, C_Name FROM Customer WHERE Code > 0 ORDER BY Code LIMIT ? OFFSET 500"), true, { kPages });
    for (; customers && !customers->eof(); customers->moveNext())
        for (int i = 0; i < kLinesPerStatement; ++i) {
            StatementLine line;
            line.DealDate = QStringLiteral("2026-06-15");
            line.CuName = i == 0 ? customers->value(1).toString() : QString();
            line.OName = i % 2 ? QStringLiteral("실내등유") : QStringLiteral("보일러등유");
            line.Quant = 100 + 25 * i;
            line.Unit = StatementUnitText(1234.5);
            line.SaleKum = qint32(123450 + 30862 * i);
            line.SeqNum = qint32(lines.size() + 1);
            line.CuCode = customers->value(0).toInt();
            line.C_Name = QStringLiteral("김기사");
            lines << line;
        }
    if (lines.size() != kPages * kLinesPerStatement || !s.window->store()->StoreAll(lines)) {
        state.SkipWithError("the statement lines were not stored");
        return;
    }
    const QString folder = QDir(s.app.path()).filePath(QStringLiteral("statements"));
    print::setPdfFolder(folder);
    StatementJob job;
    job.store = s.window->store();
    job.supplier = { QStringLiteral("1234567890"), QStringLiteral("오르반에너지"), QStringLiteral("홍길동"),
        QStringLiteral("서울시 중구 세종대로 1"), QStringLiteral("도소매"), QStringLiteral("유류") };
    job.vat = StatementVat::Included;
    job.left = 2;
    for (auto _ : state) {
        InitPrinterPage();
        TopLines = 3;
        dao::Error error;
        if (!(half ? PrintStatementHalf(job, &error) : PrintStatementFull(job, &error))) {
            state.SkipWithError(qPrintable(QStringLiteral("the statements were not printed: ") + error.description));
            break;
        }
        state.PauseTiming();
        const int pages = newestPages(folder);
        if (pages != kPages) {
            std::fprintf(stderr, "the job holds %d pages, not %d\n", pages, kPages);
            std::abort();
        }
        state.ResumeTiming();
    }
    print::setPdfFolder({});
    s.window->InitForm();
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_StatementPagesToPdf)
    ->Arg(0) // full sheet
    ->Arg(1) // half sheet, two copies
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
