// The delivery reservations on the big year file with 3,000 pending reservations of both classes
// spread over the year: the entry's list of one class, the view opening on today's deliveries and a
// text search over every pending one (each at most 30 ms, list loaded and painted), and a save, a
// deletion and a release, each with the list reloaded (at most 60 ms; the strip closed at once).
#include "BenchData.h"

#include "core/GridHelpers.h"
#include "core/Global.h"
#include "ledger/ReserveBook.h"
#include "ledger/frmReserve.h"
#include "ledger/frmTradeReserve.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>

namespace {

// Fewer on a dealer too small to have so many customers who are not suppliers.
int pending()
{
    return std::min(3000, bench::bigDealer().customers / 2);
}
const QString kOnlyCustomer = QStringLiteral("벤치예약상회");

struct ReserveData
{
    bench::AppFolder folder;

    ReserveData()
    {
        bench::openBigYearOrExit(folder);
        DBFolder = folder.dbFolder();
        // A file made before the index came gets it, as the windows give it.
        if (!EnsureReserveIndex(*ActiveDB)) std::exit(1);
        // Customers of both classes, their order and delivery days spread over the year, a few a day.
        const int added = ActiveDB->execute(QStringLiteral(
            "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, CuAddr2, "
            "MapFile, DealDate, RDate, Reserve) SELECT 1, Section, Code, C_Name, U_Name, '', Tel_Home, Post, Addr1, "
            "Addr2, MapFile, date('2026-01-01', '+' || (Code % 365) || ' days'), "
            "date('2026-01-01', '+' || ((Code * 7) % 365) || ' days'), 1 FROM Customer WHERE Section <> 1 "
            "ORDER BY Code LIMIT %1")
                                                .arg(pending()));
        const int onlyOne = ActiveDB->execute(
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Tel_Home) "
                           "SELECT max(Code) + 1, 0, ?, '벤치', '0000-1111' FROM Customer"),
            { kOnlyCustomer });
        if (added != pending() || onlyOne != 1) std::exit(1);
        ui::setResponder([](const ui::MessageRequest& request) {
            return request.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        });
        ui::setModalHandler([](QDialog* dialog) { dialog->reject(); });
    }
    static ReserveData& get()
    {
        static ReserveData data;
        return data;
    }
};

frmTradeReserve* shownEntry()
{
    ReserveData::get();
    frmTradeReserve* w = ui::Forms::get<frmTradeReserve>();
    w->InitForm();
    bench::showExposed(w);
    w->activateWindow();
    QApplication::processEvents();
    return w;
}

frmReserve* shownView()
{
    ReserveData::get();
    frmReserve* v = ui::Forms::get<frmReserve>();
    v->InitForm();
    bench::showExposed(v);
    v->activateWindow();
    QApplication::processEvents();
    return v;
}

void press(QWidget* target, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
}

void BM_ReserveEntryList(benchmark::State& state)
{
    frmTradeReserve* w = shownEntry();
    for (auto _ : state) {
        w->Refresh_Sheet(CuGeneral);
        w->repaint();
    }
    state.counters["rows"] = w->RowCount;
    if (w->RowCount == 0) state.SkipWithError("nothing listed");
}

void BM_ReserveViewToday(benchmark::State& state)
{
    frmReserve* v = shownView();
    for (auto _ : state) {
        v->InitForm();
        v->repaint();
    }
    const QString first = GetCellText(v->grdList, frmReserve::ColCode, 1);
    state.counters["rows"] = first.isEmpty() ? 0 : v->grdList->maxRows();
    if (first.isEmpty()) state.SkipWithError("nothing delivered today");
}

void BM_ReserveViewTextSearch(benchmark::State& state)
{
    frmReserve* v = shownView();
    v->txtInput[1]->clear();
    v->txtInput[2]->clear();
    // A part of a name that many reservations share.
    // A common family name: a good part of every pending reservation.
    v->txtInput[0]->setText(QStringLiteral("김"));
    for (auto _ : state) {
        v->btnSearch->click();
        v->repaint();
    }
    state.counters["rows"] = v->grdList->maxRows();
}

void BM_ReserveSave(benchmark::State& state)
{
    frmTradeReserve* w = shownEntry();
    for (auto _ : state) {
        state.PauseTiming();
        w->btnNew->click();
        w->txtInput[frmTradeReserve::InSearch]->setText(kOnlyCustomer);
        press(w->txtInput[frmTradeReserve::InSearch], Qt::Key_Return);
        QApplication::processEvents();
        const int before = w->RowCount;
        if (!w->ChosenCustomer) {
            state.SkipWithError("the customer was not found");
            break;
        }
        state.ResumeTiming();
        w->btnSave->click();
        w->repaint();
        if (w->RowCount != before + 1) {
            state.SkipWithError("the reservation was not saved");
            break;
        }
    }
    state.counters["rows"] = w->RowCount;
}

void BM_ReserveDelete(benchmark::State& state)
{
    frmTradeReserve* w = shownEntry();
    for (auto _ : state) {
        state.PauseTiming();
        const int before = w->RowCount;
        // A row chosen as the operator chooses it, with the key that selects it.
        SpreadGoCell(w->grdList, 1, before / 2 - 1);
        w->grdList->setFocus();
        press(w->grdList, Qt::Key_Down);
        QApplication::processEvents();
        state.ResumeTiming();
        w->btnDelete->click();
        w->repaint();
        if (w->RowCount != before - 1) {
            state.SkipWithError("the reservation was not deleted");
            break;
        }
    }
    state.counters["rows"] = w->RowCount;
}

void BM_ReserveRelease(benchmark::State& state)
{
    frmReserve* v = shownView();
    v->txtInput[0]->clear();
    v->txtInput[1]->clear();
    v->txtInput[2]->clear();
    v->btnSearch->click();
    for (auto _ : state) {
        state.PauseTiming();
        const int before = v->grdList->maxRows();
        SpreadGoCell(v->grdList, 1, before / 2);
        v->txtInput[0]->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        press(v->txtInput[0], Qt::Key_F8);
        v->repaint();
        if (v->grdList->maxRows() != before - 1) {
            state.SkipWithError("the reservation was not released");
            break;
        }
    }
    state.counters["rows"] = v->grdList->maxRows();
}

#define STEP(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20))

STEP(BM_ReserveEntryList);
STEP(BM_ReserveViewToday);
STEP(BM_ReserveViewTextSearch);
STEP(BM_ReserveSave);
STEP(BM_ReserveDelete);
STEP(BM_ReserveRelease);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
