// The sales entry window over a test's ledger: shown and active on 2026-03-15 with stock not linked,
// and every window gone afterwards.
#pragma once

#include "core/GridHelpers.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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
    // The key goes down in one cell's editor and comes up in the next one's, as when typed (the
    // panel follows the key's release).
    static void upOrDown(Qt::Key key)
    {
        QTest::keyPress(drive::focused(), key);
        QApplication::processEvents();
        QTest::keyRelease(drive::focused(), key);
        QApplication::processEvents();
    }
    // The cell the cursor is on, typed over as the operator selects its text and types anew (an
    // empty text deletes it); false when no cell editor has the focus.
    static bool retype(const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(drive::focused());
        if (!edit) return false;
        edit->selectAll();
        if (text.isEmpty())
            drive::press(Qt::Key_Delete);
        else
            drive::typeText(text);
        return true;
    }
};
