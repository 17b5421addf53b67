// The sales entry window over a test's ledger: shown and active on 2026-03-15 with stock not linked,
// and every window gone afterwards.
#pragma once

#include "core/GridHelpers.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

template <class Ledger> class EntryWindowFixture : public Ledger
{
protected:
    void SetUp() override
    {
        Ledger::SetUp();
        shell::setToday(QDate(2026, 3, 15));
        StockLinked = false;
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        StockLinked = false;
        Ledger::TearDown();
    }

    static frmTrade* shown(int mode)
    {
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(mode);
        drive::showActive(w);
        return w;
    }
    static QPoint cursor(frmTrade* w) { return { w->grdList->activeCol(), w->grdList->activeRow() }; }
    static QString cell(frmTrade* w, int col, int row) { return GetCellText(w->grdList, col, row); }
};
