// The windows with a period over the big dealer's two year files, the program working in the later
// one: a year's period lying across the year's end (the second half of one year and the first half
// of the next, read from both files) beside the one-year window (the later year, read from its file
// alone), each searched as the operator does. Across the year's end a search is held to at most
// twice the one-year window's time.
#include "BenchData.h"
#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "platform/dao/Database.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/FrmDeciList.h"
#include "reports/frmAmount.h"
#include "reports/frmMutuality.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kNextYear = bench::kYear + 1;

// A copy of the big dealer's year file made once beside it, changed by `change`, then put in form as
// the program leaves a year file it has read once: the generator writes none of the program's marks,
// and a year file beside the one worked in is put in form when first read, a cost a dealer's file pays
// once, not at every search.
QString madeOnce(const QString& suffix, const std::function<void(dao::Database&)>& change)
{
    const QFileInfo big(bench::bigYearFile());
    const QString target = big.dir().filePath(big.completeBaseName() + suffix);
    if (QFile::exists(target)) return target;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(big.filePath(), part)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(big.filePath()));
        std::exit(1);
    }
    {
        const DbPtr db = dao::Database::open(part);
        if (!db) std::exit(1);
        change(*db);
        if (!UpgradeYearFile(db)) {
            std::fprintf(stderr, "%s was not put in form\n", qPrintable(part));
            std::exit(1);
        }
    }
    QFile::rename(part, target);
    return target;
}

// The big dealer's year, in form.
QString thisYearFile()
{
    static const QString path = madeOnce(QStringLiteral("-inform.MDB"), [](dao::Database&) {});
    return path;
}

// The big dealer's next year: its year file with every day moved a year on, in form.
QString nextYearFile()
{
    static const QString path = madeOnce(QStringLiteral("-next-inform.MDB"), [](dao::Database& db) {
        for (const char* column : { "DealDate", "DeciDate", "RDate" })
            db.execute(QStringLiteral("UPDATE Trade SET %1 = ? || substr(%1, 5) WHERE substr(%1, 1, 4) = ?")
                           .arg(QLatin1String(column)),
                { QString::number(kNextYear), QString::number(bench::kYear) });
    });
    return path;
}

// Both years' files in the folder, the program working in the later one.
bool openBothYears(const bench::AppFolder& app, benchmark::State& state)
{
    const QString next = nextYearFile();
    app.copyIn(thisYearFile(), QStringLiteral("OIL%1.MDB").arg(bench::kYear));
    app.copyIn(next, QStringLiteral("OIL%1.MDB").arg(kNextYear));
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
