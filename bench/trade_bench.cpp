// The entry window's month list on the big year file (its month holds about 64,000 sale lines and
// payments): from the click or key to the list loaded and painted, for the opening, Esc and the sort
// button, each against a bare sqlite3_step loop over the same statement with the same values, in the
// same iteration. The figures to hold: window_ms at most 400 and ratio at most 3.
#include "BenchData.h"

#include "core/Global.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The big year file opened as the shared connection, with the list's index in place (made once when
// the generator's file predates it).
struct TradeData
{
    bench::AppFolder folder;

    TradeData()
    {
        bench::openBigYearOrExit(folder);
        if (!EnsureTradeListIndex(*ActiveDB)) std::exit(1);
    }
    static TradeData& get()
    {
        static TradeData data;
        return data;
    }
};

void bind(sqlite3_stmt* stmt, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QString) {
            const QByteArray text
                = (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                  : v.toString())
                      .toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        }
    }
}

// Every column of every row read, the way a list must read them.
double rawLoop(sqlite3* db, const TradeListQuery& q, int* rows)
{
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = q.sql.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    bind(stmt, q.params);
    const int cols = sqlite3_column_count(stmt);
    qint64 sink = 0;
    int n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                sink += qint64(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                sink += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sink);
    *rows = n;
    return msSince(start);
}

enum class How { Opening, Esc, Sort };

// The window as the operator sees it after the action: built (when opening), listed and painted.
frmTrade* act(How how)
{
    if (how == How::Opening) {
        ui::Forms::unload<frmTrade>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(1);
        bench::showExposed(w);
        w->repaint();
        return w;
    }
    frmTrade* w = ui::Forms::get<frmTrade>();
    if (how == How::Esc) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->grdList;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(
            QApplication::focusWidget() ? QApplication::focusWidget() : w->grdList, &release);
    } else {
        w->btnSort->click();
    }
    w->repaint();
    return w;
}

void runList(benchmark::State& state, How how)
{
    TradeData::get();
    frmTrade* w = ui::Forms::get<frmTrade>();
    w->InitForm(1);
    bench::showExposed(w);
    QApplication::processEvents();
    const TradeListQuery q = BuildTradeListQuery(
        w->TradeMode, w->CuClass, QString(), false, w->CmbYY->currentText(), w->CmbMM->currentText());
    int rows = 0;
    rawLoop(ActiveDB->handle(), q, &rows); // warm the page cache
    double raw = 0, window = 0;
    for (auto _ : state) {
        raw += rawLoop(ActiveDB->handle(), q, &rows);
        const auto start = Clock::now();
        w = act(how);
        const double ms = msSince(start);
        window += ms;
        state.SetIterationTime(ms / 1000.0);
        if (w->ListedRows != rows) std::abort();
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["raw_ms"] = raw / n;
    state.counters["window_ms"] = window / n;
    state.counters["ratio"] = window / raw;
}

void BM_TradeMonthListOpening(benchmark::State& state)
{
    runList(state, How::Opening);
}
void BM_TradeMonthListEsc(benchmark::State& state)
{
    runList(state, How::Esc);
}
void BM_TradeMonthListSort(benchmark::State& state)
{
    runList(state, How::Sort);
}

#define MONTH_LIST(fn) BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)

MONTH_LIST(BM_TradeMonthListOpening);
MONTH_LIST(BM_TradeMonthListEsc);
MONTH_LIST(BM_TradeMonthListSort);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
