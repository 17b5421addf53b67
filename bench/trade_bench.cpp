// The entry window's month list on the big year file (its month holds about 64,000 sale lines and
// payments): from the click or key to the list loaded and painted, for the opening, Esc and the sort
// button, each against a bare sqlite3_step loop over the same statement with the same values, in the
// same iteration. The figures to hold: window_ms at most 400 and ratio at most 3. Then the operator's
// single steps on that list, each from the key to the window shown again: a customer search with one
// match to the new line written (at most 60 ms), a quantity confirmed (40 ms), F4 with its strip
// closed at once (60 ms), a switch to another big year with its month list (0.6 s) and the
// previous-year panel of one customer (30 ms).
#include "BenchData.h"

#include "core/Global.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "core/GridHelpers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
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
        DBFolder = folder.dbFolder();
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

// ---- single steps

// The key as the operator presses it, to whatever has the focus in the window.
void press(frmTrade* w, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->grdList;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    target = QApplication::focusWidget() ? QApplication::focusWidget() : w->grdList;
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// The text into the open cell, as typed; false when no cell is open for typing.
bool typeInto(frmTrade* w, const QString& text)
{
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || !w->grdList->isAncestorOf(editor)) return false;
    editor->setText(text);
    return true;
}

// The sales entry on the month list, active, the empty line's customer cell open; questions answered
// Yes and the message strip closed at once.
frmTrade* activeEntry()
{
    TradeData::get();
    ui::setResponder([](const ui::MessageRequest& request) {
        return request.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
    ui::setModalHandler([](QDialog* dialog) { dialog->reject(); });
    frmTrade* w = ui::Forms::get<frmTrade>();
    w->InitForm(1);
    bench::showExposed(w);
    w->activateWindow();
    w->grdList->setFocus();
    QApplication::processEvents();
    return w;
}

// A customer only one search text finds: the search's single match.
const QString kOnlyCustomer = QStringLiteral("벤치유일상회");

void addOnlyCustomer()
{
    static bool done = false;
    if (done) return;
    done = true;
    ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Addr1, Tel_Home, BaseNoPay, TotNoPay) "
                                     "SELECT max(Code) + 1, 0, ?, '벤치시 1', '02-000-0000', 0, 0 FROM Customer"),
        { kOnlyCustomer });
}

void BM_TradeCustomerSearchToNewLine(benchmark::State& state)
{
    frmTrade* w = activeEntry();
    addOnlyCustomer();
    for (auto _ : state) {
        state.PauseTiming();
        SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
        QApplication::processEvents();
        if (!typeInto(w, kOnlyCustomer.left(4))) {
            state.SkipWithError("the customer cell did not open");
            break;
        }
        const int before = w->ListedRows;
        state.ResumeTiming();
        press(w, Qt::Key_Return);
        w->repaint();
        if (w->ListedRows == before || GetCellText(w->grdList, ColCustomer, w->EntryRow) != kOnlyCustomer) {
            state.SkipWithError("no new line");
            break;
        }
    }
}

void BM_TradeQuantityConfirmed(benchmark::State& state)
{
    frmTrade* w = activeEntry();
    addOnlyCustomer();
    StockLinked = false;
    SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
    QApplication::processEvents();
    typeInto(w, kOnlyCustomer.left(4));
    press(w, Qt::Key_Return);
    const int line = w->EntryRow;
    int quantity = 10;
    for (auto _ : state) {
        state.PauseTiming();
        SpreadGoCell(w->grdList, ColQuantity, line);
        QApplication::processEvents();
        if (!typeInto(w, QString::number(++quantity))) {
            state.SkipWithError("the quantity cell did not open");
            break;
        }
        state.ResumeTiming();
        press(w, Qt::Key_Return);
        w->repaint();
        if (GetCellText(w->grdList, ColQuantity, line) != QString::number(quantity)) {
            state.SkipWithError("the quantity was not taken");
            break;
        }
    }
}

void BM_TradeDeleteInMonthList(benchmark::State& state)
{
    frmTrade* w = activeEntry();
    for (auto _ : state) {
        state.PauseTiming();
        const int listed = w->ListedRows;
        SpreadGoCell(w->grdList, ColCustomer, listed / 2);
        QApplication::processEvents();
        state.ResumeTiming();
        press(w, Qt::Key_F4);
        w->repaint();
        if (w->ListedRows != listed - 1) {
            state.SkipWithError("the line was not deleted");
            break;
        }
    }
    state.counters["rows"] = w->ListedRows;
}

// A month as big as the bench month holds far more lines than this: a tenth of a month's share of the
// dealer's ledger.
int bigMonthLines()
{
    return bench::bigDealer().ledgerRows / 120;
}

// The big year's file again as the year before, so a switch lands on as big a month.
void copyInYearBefore()
{
    static bool done = false;
    if (done) return;
    done = true;
    TradeData& data = TradeData::get();
    const QString name = QStringLiteral("OIL%1.MDB").arg(bench::kYear - 1);
    data.folder.copyIn(bench::bigYearFile(), name);
    // Its bench month moved into its own year, so the switch lists as big a month.
    DbPtr before = dao::Database::open(QDir(data.folder.dbFolder()).filePath(name));
    if (!before
        || before->execute(QStringLiteral("UPDATE Trade SET DealDate = date(DealDate, '-1 year') "
                                          "WHERE DealDate >= ? AND DealDate < ?"),
               { QStringLiteral("%1-06-01").arg(bench::kYear), QStringLiteral("%1-07-01").arg(bench::kYear) })
            < bigMonthLines())
        std::exit(1);
    before.reset();
    // The window finds the year before's file when it is built.
    ui::Forms::unload<frmTrade>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_TradeYearSwitch(benchmark::State& state)
{
    copyInYearBefore();
    frmTrade* w = activeEntry();
    int rows = 0;
    for (auto _ : state) {
        const QString year = QString::number(w->CmbYY->currentText() == QString::number(bench::kYear)
                ? bench::kYear - 1
                : bench::kYear);
        w->CmbYY_GotFocus();
        w->CmbYY->setCurrentText(year);
        w->CmbYY_Click();
        w->repaint();
        rows = w->ListedRows;
        if (w->CmbYY->currentText() != year || rows < bigMonthLines()) {
            state.SkipWithError("the year did not switch");
            break;
        }
    }
    state.counters["rows"] = rows;
    // The next benchmark starts on the bench year.
    if (w->CmbYY->currentText() != QString::number(bench::kYear)) {
        w->CmbYY_GotFocus();
        w->CmbYY->setCurrentText(QString::number(bench::kYear));
        w->CmbYY_Click();
    }
}

void BM_TradePreviousYearPanel(benchmark::State& state)
{
    copyInYearBefore();
    frmTrade* w = activeEntry();
    w->chkLastYear->setChecked(true);
    // Two busy customers in turn, so each panel is read anew.
    const QStringList busiest = [] {
        QStringList codes;
        RsPtr rs = ActiveDB->openSnapshot(QStringLiteral(
            "SELECT CuCode FROM Trade WHERE CuSection = 0 GROUP BY CuCode ORDER BY count(*) DESC LIMIT 2"));
        for (int i = 0; rs && i < rs->recordCount(); ++i) {
            rs->move(i);
            codes << rs->value(0).toString();
        }
        return codes;
    }();
    if (busiest.size() < 2) {
        state.SkipWithError("no customers");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        w->LoadLastYearList(busiest[i++ % 2]);
        w->grdLastYear->repaint();
        if (w->grdLastYear->maxRows() == 0) {
            state.SkipWithError("no lines of the year before");
            break;
        }
    }
    state.counters["rows"] = w->grdLastYear->maxRows();
}

#define STEP(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20))

STEP(BM_TradeCustomerSearchToNewLine);
STEP(BM_TradeQuantityConfirmed);
STEP(BM_TradeDeleteInMonthList);
BENCHMARK(BM_TradeYearSwitch)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(6));
STEP(BM_TradePreviousYearPanel);

#define MONTH_LIST(fn) BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10))

MONTH_LIST(BM_TradeMonthListOpening);
MONTH_LIST(BM_TradeMonthListEsc);
MONTH_LIST(BM_TradeMonthListSort);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
