// The sales and purchase entry window as it opens: each mode's captions, headers and hint line, the
// grid's columns, the month list (and one counterpart's whole year) in its order from a real year
// file, the index that spares the list its sort, and the buttons and keys that reload it.
#include "ledger/frmTrade.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "core/SchemaUpgrade.h"
#include "core/WindowHelpers.h"
#include "links/CallerQueue.h"
#include "links/FrmSeeIDStanbyList.h"
#include "ledger/FrmTransfer.h"
#include "ledger/LedgerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/frmStock.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <memory>

namespace frm_trade_test {

namespace {

// Fixture for the sale and purchase entry window on a ledger year file. Each test starts with a
// fixed today and an empty caller queue. Each ends with every form destroyed, so the next call to
// ui::Forms::get<frmTrade>() builds a new window and does not reuse one left over with another
// mode or class.
class frmTradeTest : public LedgerFixture
{
protected:
    // Order matters: the base goes first so the year file and its connection exist, then the clock
    // is pinned, and only then is a window built. The fixed day 15 of month 03 is what makes
    // InitForm pick month "03" and entry date "03-15", as the caption test checks.
    void SetUp() override
    {
        LedgerFixture::SetUp();
        shell::setToday(QDate(2026, 3, 15));
        // A number left waiting by an earlier test would otherwise be taken by the first empty
        // customer cell this test enters.
        CallerQueue::instance().clear();
    }
    void TearDown() override
    {
        // Windows are destroyed before the queue is cleared and before the base tears down, the
        // reverse of SetUp's order.
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
        LedgerFixture::TearDown();
    }

    // Gets the one frmTrade that ui::Forms keeps and runs InitForm with the mode (0 purchase, 1
    // sale, as the caption cases show). On a window that is still loaded it re-initialises the
    // same object. The grid column test relies on this when it calls opened(0) and reads the same
    // model again.
    frmTrade* opened(int mode)
    {
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(mode);
        return w;
    }

    // The numbers waiting, oldest first, without their times.
    static QStringList waiting()
    {
        QStringList numbers;
        // section(' ', 0, 0) keeps the text before the first space. An item that is only a number
        // comes back whole, and an empty item comes back as an empty string. The caller test
        // expects such an item to have left the queue.
        for (const QString& item : CallerQueue::instance().items())
            numbers << item.section(u' ', 0, 0);
        return numbers;
    }

    // The entry active again with its grid focused, as the window manager gives it back after a box
    // or another window, and what that queued settled.
    static void backAfterTheBox(frmTrade* w)
    {
        // The first wait lets the closed box's queued events run. Showing the window again and
        // focusing the grid stand in for the window manager handing the entry back. The last wait
        // gives anything that focus change queued, such as taking a caller, time to happen before
        // the test looks.
        QTest::qWait(100);
        drive::showActive(w);
        w->grdList->setFocus();
        QTest::qWait(200);
    }

    // The listed lines, one a line: date, customer, kind, oil, quantity, amount, unpaid and row code.
    static QStringList listed(frmTrade* w)
    {
        QStringList lines;
        // Rows run from 1 to ListedRows, so the header row 0 and the empty entry line after the
        // list are left out. For example, five listed lines give rows 1 to 5 while the grid holds
        // 6.
        for (int row = 1; row <= w->ListedRows; ++row) {
            QStringList cells;
            for (const int col :
                { ColDate, ColCustomer, ColKind, ColOil, ColQuantity, ColAmount, ColUnpaid, ColCode })
                cells << GetCellText(w->grdList, col, row);
            // Cells are joined with '|', so each expected line in the tests is written in this
            // helper's column order, e.g. date first and row code last.
            lines << cells.join(u'|');
        }
        return lines;
    }
};

TEST_F(frmTradeTest, EachModeHasItsCaptionHeadersLabelsAndHintLine)
{
    // One row of the table below per mode; each field is the text or value InitForm must leave for
    // that mode.
    struct Case
    {
        int mode;
        const char* title;
        QStringList headers; // columns 5, 6, 7, 9, 10
        const char* head;
        const char* nameLabel;
        const char* balanceLabel;
        const char* kind;
        int cuClass;
        int hintLeftTwips;
        bool classToggle;
    };
    // Purchase pairs with CuSupplier and has no class toggle. Sale pairs with CuGeneral and shows
    // the toggle. Both share the D/C header and the code label checked below.
    const Case cases[] = {
        { 0, "석유 구매 등록", { "구매량", "구매단가", "구매금액", "지불금액", "미불금액" }, "구매소정보",
            "상  호  명 :", "미불 금액 :", "구매", CuSupplier, 4035, false },
        { 1, "석유 판매 등록", { "판매량", "판매단가", "판매금액", "수금금액", "미수금액" }, "고객 정보",
            "고  객  명 :", "미수 금액 :", "판매", CuGeneral, 6525, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frmTrade* w = opened(c.mode);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        QStringList headers;
        for (const int col : { ColQuantity, ColPrice, ColAmount, ColCollect, ColUnpaid })
            headers << GetCellText(w->grdList, col, 0);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(GetCellText(w->grdList, ColDC, 0), QStringLiteral("D/C금액"));
        EXPECT_EQ(w->pnlhead->text(), QString::fromUtf8(c.head));
        EXPECT_EQ(w->lblInfo[0]->text(), QString::fromUtf8(c.nameLabel));
        EXPECT_EQ(w->lblInfo[1]->text(), QString::fromUtf8(c.balanceLabel));
        EXPECT_EQ(w->lblInfo[6]->text(), QStringLiteral("코      드 :"));
        EXPECT_EQ(w->KindText, QString::fromUtf8(c.kind));
        EXPECT_EQ(w->CuClass, c.cuClass);
        EXPECT_EQ(w->TradeMode, c.mode);
        // With today pinned the year list holds twelve years starting at 2021, so 2021 to 2032,
        // and the current one is selected.
        EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2026"));
        EXPECT_EQ(w->CmbYY->count(), 12);
        EXPECT_EQ(w->CmbYY->itemText(0), QStringLiteral("2021"));
        EXPECT_EQ(w->CmbMM->currentText(), QStringLiteral("03"));
        // YearOnFocus starts on the current year, and EntryDate keeps only month and day in the
        // "MM-DD" form the grid's date cells use.
        EXPECT_EQ(w->YearOnFocus, QStringLiteral("2026"));
        EXPECT_EQ(w->EntryDate, QStringLiteral("03-15"));
        EXPECT_FALSE(w->SettingUp);
        EXPECT_EQ(w->pnlCaption->text(), QStringLiteral("전화 4자리, 상호, 번지로 검색"));

        // The hint line where the mode puts it, clear of the buttons; the toggle only in sale mode.
        EXPECT_EQ(w->pnlCaption->x(), c.hintLeftTwips / 15);
        EXPECT_EQ(w->pnlCaption->y(), 3);
        EXPECT_GE(w->pnlCaption->height(), 24);
        // The hint must end at or before the left edge of the caller list button so the two never
        // overlap.
        EXPECT_LE(w->pnlCaption->geometry().right(), w->btnCIDList->x());
        // The hint line's text changes while entering, so its width is checked against the longest
        // hint rather than the one shown now.
        EXPECT_GE(w->pnlCaption->contentsRect().width(),
            w->pnlCaption->fontMetrics().horizontalAdvance(
                QStringLiteral("석유명을 입력하세요.  [검색:Enter]")))
            << "the longest hint shows whole";
        // isVisibleTo(w) answers for a window not yet shown, which plain isVisible() would not.
        // The toggle's caption is the ordinary-customer one in both modes.
        EXPECT_EQ(w->btnSection->isVisibleTo(w), c.classToggle);
        EXPECT_EQ(w->btnSection->text(), QStringLiteral("일반고객"));
        // Destroyed per case so the second mode is set up on a new window, not on top of the first
        // one's state.
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeTest, LayoutKeepsTheDrawnFrameAndShowsEverythingWhole)
{
    // Shown first so the layout has run and geometry is real. Each expected pixel value is a twip
    // measure divided by 15: 15210 becomes 1014 wide, 8910 becomes 594 high, 510 becomes 34, 4545
    // becomes 303 and 7890 becomes 526.
    frmTrade* w = opened(1);
    drive::showActive(w);
    EXPECT_GE(w->width(), 15210 / 15);
    EXPECT_GE(w->height(), 8910 / 15);
    EXPECT_EQ(w->grdList->y(), 510 / 15);
    EXPECT_EQ(w->pnlLastyear->y(), 4545 / 15);
    EXPECT_FALSE(w->pnlLastyear->isVisible());
    EXPECT_FALSE(w->chkLastYear->isChecked());
    // While the previous-year panel is hidden, the grid reaches at least down to the panel's
    // bottom, so no gap is left where the panel would be.
    EXPECT_GE(w->grdList->geometry().bottom(), w->pnlLastyear->geometry().bottom())
        << "the grid covers the hidden panel";
    EXPECT_EQ(w->pnlInfoFrame->y(), 7890 / 15);
    EXPECT_LE(w->pnlInfoFrame->geometry().bottom(), w->height());
    // widthForColumns sums the column widths. If it were larger than the grid's own width, the
    // last columns would need a scroll bar.
    EXPECT_LE(w->grdList->widthForColumns(), w->grdList->width()) << "every column shows without scrolling";

    // Each button and caption at least as wide as its text asks.
    for (QPushButton* b : { w->btnSection, w->btnCIDList, w->btnSort, w->btnExit, w->btnStock }) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_TRUE(w->rect().contains(b->mapTo(w, b->rect().bottomRight())));
    }
    for (QLabel* l : w->lblInfo)
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    // The widest helpers give the longest sample address and firm name; panels 3 and 0 must fit
    // them.
    EXPECT_GE(w->pnlInfo[3]->width(), w->pnlInfo[3]->fontMetrics().horizontalAdvance(widest::address()));
    EXPECT_GE(w->pnlInfo[0]->width(), w->pnlInfo[0]->fontMetrics().horizontalAdvance(widest::firmName()));

    // Controls by their names, present and hidden as drawn; the caller list and the sketch wait for
    // their links.
    for (const char* name :
        { "txtCuCode", "txtOCode", "txtCCode", "txtMapFile", "txtPost", "pnlhead", "lblCard" }) {
        QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->isVisible()) << name;
    }
    // The seven info panels are named pnlInfo_0 to pnlInfo_6, one per index of pnlInfo.
    for (int i = 0; i <= 6; ++i)
        EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("pnlInfo_%1").arg(i)), nullptr);
    // The caller list button starts disabled, while the map button is usable at once.
    EXPECT_FALSE(w->btnCIDList->isEnabled());
    EXPECT_TRUE(w->btnMap->isEnabled()) << "the map sketch is reached from the entry";
    EXPECT_EQ(w->btnCIDList->text(), QStringLiteral("수신전화목록"));
    EXPECT_EQ(w->btnSort->text(), QStringLiteral("정렬(&S)"));
    EXPECT_EQ(w->btnExit->text(), QStringLiteral("종료(&X)"));
    EXPECT_EQ(w->btnStock->text(), QStringLiteral("재고현황(&S)"));
    EXPECT_EQ(w->chkLastYear->text(), QStringLiteral("작년거래보기"));
}

TEST_F(frmTradeTest, GridColumnsHaveTheirWidthsAndCellKinds)
{
    frmTrade* w = opened(1);
    grid::Grid* g = w->grdList;
    grid::GridModel* m = g->gridModel();
    // Fifteen columns in all: 1 to 11 are shown, each at least the width in the array, and 12 to
    // 15 are hidden. The array is indexed by col - 1, so its 11 entries cover columns 1 to 11.
    ASSERT_EQ(g->maxCols(), 15);
    const double widths[] = { 5, 20.75, 5.87, 18, 9.37, 10, 10.75, 10.62, 10.62, 10.62, 10.87 };
    for (int col = 1; col <= 11; ++col) {
        SCOPED_TRACE(col);
        EXPECT_FALSE(g->isColHidden(col));
        EXPECT_GE(g->colWidth(col), widths[col - 1]);
    }
    for (int col = 12; col <= 15; ++col)
        EXPECT_TRUE(g->isColHidden(col)) << col;
    // The header texts of the code and customer code columns are still set in row 0, whether or
    // not the columns are shown.
    EXPECT_EQ(GetCellText(g, ColCode, 0), QStringLiteral("코드"));
    EXPECT_EQ(GetCellText(g, ColCuCode, 0), QStringLiteral("거래처코드"));

    // The kind column is a list cell whose choices are the mode's two kinds. In sale mode these
    // are a sale and a collection.
    EXPECT_EQ(m->columnType(ColKind), grid::CellType::List);
    EXPECT_EQ(m->columnList(ColKind), (QStringList { QStringLiteral("판매"), QStringLiteral("수금") }));
    EXPECT_EQ(m->columnType(ColQuantity), grid::CellType::Text);
    EXPECT_TRUE(m->columnAlignment(ColQuantity) & Qt::AlignRight);
    // The date cell takes at most five characters, exactly the "MM-DD" form.
    EXPECT_EQ(m->columnMaxLength(ColDate), 5);
    EXPECT_EQ(m->numberFormat(ColPrice).decimals, 2);
    // Every money column is a number cell with no decimals and a thousands separator. Price alone
    // keeps two decimals.
    for (const int col : { ColAmount, ColDC, ColCollect, ColUnpaid }) {
        EXPECT_EQ(m->columnType(col), grid::CellType::Number) << col;
        EXPECT_EQ(m->numberFormat(col).decimals, 0) << col;
        EXPECT_TRUE(m->numberFormat(col).thousands) << col;
    }
    EXPECT_DOUBLE_EQ(m->numberFormat(ColAmount).maximum, 999999999999.0) << "an over-long amount gets to the range check";
    EXPECT_DOUBLE_EQ(m->numberFormat(ColUnpaid).maximum, 999999999999.0);
    // Unpaid is red in every row, including the empty entry line at maxRows().
    for (int row = 1; row <= g->maxRows(); ++row)
        EXPECT_EQ(g->cellForeColor(ColUnpaid, row), QColor(255, 0, 0)) << row;
    // The display role formats with separators, so row 1's unpaid reads "70,000". GetCellText
    // gives the bare "70000", as the month list test expects.
    EXPECT_EQ(m->data(m->cellIndex(ColUnpaid, 1), Qt::DisplayRole).toString(), QStringLiteral("70,000"));

    // Re-initialising the same window in purchase mode swaps the kind column's choices in place on
    // the same model m.
    opened(0);
    EXPECT_EQ(m->columnList(ColKind), (QStringList { QStringLiteral("구매"), QStringLiteral("지불") }));
}

TEST_F(frmTradeTest, MonthListOfEachModeAndClassInItsOrder)
{
    // The month's edges are inside; a reservation, an opening balance and other months are not.
    exec({ QStringLiteral(
        "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
        "Cost, SaleUnit, DC, SaleAll, Collect, DealDate, DeciDate, Reserve) VALUES "
        "(20, 1, 0, 4, '잔액없음', 1, '등유', 1, 1000, 1000, 0, 1000, 0, '2026-03-31', NULL, 0),"
        "(21, 1, 0, 4, '잔액없음', 1, '등유', 1, 1000, 1000, 0, 1000, 0, '2026-04-01', NULL, 0),"
        "(22, 1, 0, 4, '잔액없음', 1, '등유', 1, 1000, 1000, 0, 1000, 0, '2026-02-28', NULL, 0),"
        "(23, 1, 0, 1, '가나상회', 1, '등유', 2, 1000, 2000, 0, 2000, 0, '2026-03-02', NULL, 0)") });
    struct Case
    {
        const char* label;
        int mode;
        bool wholesale;
        QStringList lines;
    };
    const Case cases[] = {
        { "sale, ordinary customers", 1, false,
            { "03-02|가나상회|판매|등유|100|100000|70000|1", "03-02|가나상회|판매|등유|2|2000|2000|23",
                "03-04|없는고객|판매|등유|5|5000|5000|9", "03-05|가나상회|판매|등유|10.5|10500|10000|2",
                "03-06|잔액없음|판매|없는석유|3|3000|3000|10", "03-09|가나상회|수금||0|80000|60000|3",
                "03-31|잔액없음|판매|등유|1|1000|1000|20" } },
        { "sale, wholesale customers", 1, true, { "03-03|도매상|판매|경유|11.5|14950|14950|4" } },
        { "purchase", 0, false,
            { "03-01|정유공급|구매|등유|2,000|1800000|800000|5", "03-10|정유공급|지불||0|800000|500000|6" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frmTrade* w = opened(c.mode);
        // The toggle switches the window to wholesale and reloads the list before it is read.
        if (c.wholesale) w->btnSection->click();
        EXPECT_EQ(listed(w), c.lines);
        EXPECT_EQ(w->ListedRows, c.lines.size());
        // The grid always holds exactly one row past the listed lines: the empty line where the
        // next entry is typed.
        EXPECT_EQ(w->grdList->maxRows(), w->ListedRows + 1) << "one empty line at the end";
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeTest, SetUpLeavesTheCursorInTheEmptyLineWithTheEntryDate)
{
    // Month 03 holds the fixture's five ordinary sale lines and month 07 none. In both, the cursor
    // must end on the empty line.
    for (const int month : { 3, 7 }) { // a month with lines, and an empty one
        SCOPED_TRACE(month);
        shell::setToday(QDate(2026, month, 15));
        frmTrade* w = opened(1);
        drive::showActive(w);
        const int empty = w->ListedRows + 1;
        EXPECT_EQ(w->ListedRows, month == 3 ? 5 : 0);
        // EntryRow points at the last listed row, or 0 when nothing is listed, one row above the
        // empty line.
        EXPECT_EQ(w->EntryRow, w->ListedRows);
        // The empty line's date is prefilled with the month and today's day, zero-padded: month 3
        // gives "03-15" and month 7 gives "07-15".
        EXPECT_EQ(
            GetCellText(w->grdList, ColDate, empty), QStringLiteral("%1-15").arg(month, 2, 10, QChar(u'0')));
        for (int col = ColCustomer; col <= ColCode; ++col)
            EXPECT_EQ(GetCellText(w->grdList, col, empty), QString()) << col;
        EXPECT_EQ(w->grdList->activeCol(), ColCustomer);
        EXPECT_EQ(w->grdList->activeRow(), empty);
        // The cursor lands in the customer column with the cell editor already open, so typing
        // needs no extra key.
        EXPECT_TRUE(w->grdList->isEditing()) << "cells open for typing as they become current";
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeTest, KindColumnIsChosenNotTyped)
{
    frmTrade* w = opened(1);
    drive::showActive(w);
    // Going to a kind cell turns the permanent edit mode off and opens no editor, so the cell
    // takes its value from the list. Going on to the oil cell turns the mode back on.
    SpreadGoCell(w->grdList, ColKind, 1);
    EXPECT_FALSE(w->grdList->editModePermanent());
    EXPECT_FALSE(w->grdList->isEditing());
    SpreadGoCell(w->grdList, ColOil, 1);
    EXPECT_TRUE(w->grdList->editModePermanent());
    EXPECT_TRUE(w->grdList->isEditing());
}

TEST_F(frmTradeTest, WholeFileListOfOneCustomerTakesPaymentsWithoutDealDate)
{
    // Code 30 is a collection for customer 1 with no deal date, only a DeciDate in April. Code 31
    // is a November sale. Both lie outside the March month list.
    exec({ QStringLiteral(
        "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, SaleUnit, SaleAll, "
        "Collect, DealDate, DeciDate, Reserve) VALUES "
        "(30, 5, 0, 1, '가나상회', -1, 0, 0, 5000, NULL, '2026-04-20', 0),"
        "(31, 1, 0, 1, '가나상회', 1, 1000, 1000, 0, '2026-11-02', NULL, 0)") });
    frmTrade* w = opened(1);
    // A customer code with true lists that customer's whole year instead of one month.
    w->LoadTradeList(QStringLiteral("1"), true);
    QStringList codes;
    for (int row = 1; row <= w->ListedRows; ++row)
        codes << GetCellText(w->grdList, ColCode, row);
    EXPECT_EQ(codes, (QStringList { "30", "1", "2", "3", "31" })) << "no deal date first, then by date";
    // For the undated payment, the shown date and kind come from its DeciDate and its section:
    // "04-20" and a collection.
    EXPECT_EQ(GetCellText(w->grdList, ColDate, 1), QStringLiteral("04-20"));
    EXPECT_EQ(GetCellText(w->grdList, ColKind, 1), QStringLiteral("수금"));

    // The month of the payment's date does not list it.
    w->CmbMM->setCurrentText(QStringLiteral("04"));
    // The month list goes by the deal date, so April without a customer lists nothing and leaves
    // only the entry line.
    w->LoadTradeList(QString(), false);
    EXPECT_EQ(w->ListedRows, 0);
    EXPECT_EQ(w->grdList->maxRows(), 1);
}

TEST_F(frmTradeTest, MonthListNeedsNoSortAndTheIndexIsAddedWhenMissing)
{
    // Looks the index up by name among the Trade table's indexes on the shared connection.
    const auto hasIndex = [] {
        for (const dao::IndexDef& index : ActiveDB->indexes(QStringLiteral("Trade")))
            if (index.name == QStringLiteral("Trade_List")) return true;
        return false;
    };
    ASSERT_TRUE(hasIndex()) << "the template has it";
    ASSERT_GE(ActiveDB->execute(QStringLiteral("DROP INDEX Trade_List")), 0);
    ASSERT_FALSE(hasIndex());

    // InitForm must find the missing index and create it in the year file.
    opened(1);
    EXPECT_TRUE(hasIndex()) << "opening the window adds it to a year file without it";

    for (const int mode : { 0, 1 }) {
        // Purchase is queried with class 1 and sale with class 0, for month 03 and no customer.
        // SQLite's EXPLAIN QUERY PLAN returns one row per step, with a detail column.
        const TradeListQuery q = BuildTradeListQuery(mode, mode == 0 ? 1 : 0, QString(), false, "2026", "03");
        RsPtr plan = ActiveDB->openSnapshot(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
        ASSERT_TRUE(plan);
        QStringList details;
        for (; !plan->eof(); plan->moveNext())
            details << plan->value(QStringLiteral("detail")).toString();
        EXPECT_TRUE(details.join(u'\n').contains(QStringLiteral("Trade_List")))
            << details.join(u'\n').toStdString();
        // SQLite reports USE TEMP B-TREE when it must sort the rows itself for ORDER BY. Its
        // absence shows the index already yields the list's order.
        EXPECT_FALSE(details.join(u'\n').contains(QStringLiteral("TEMP B-TREE")))
            << details.join(u'\n').toStdString();
    }
    // One customer's year is found by the customer, not by walking the whole class for the order.
    const TradeListQuery q = BuildTradeListQuery(1, 0, QStringLiteral("1"), true, "2026", "03");
    RsPtr plan = ActiveDB->openSnapshot(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
    ASSERT_TRUE(plan);
    QStringList details;
    for (; !plan->eof(); plan->moveNext())
        details << plan->value(QStringLiteral("detail")).toString();
    EXPECT_TRUE(details.join(u'\n').contains(QStringLiteral("Trade_CuCode"))) << details.join(u'\n').toStdString();
}

TEST_F(frmTradeTest, OpeningPutsTheSharedConnectionBackOnTheStartUpYear)
{
    // The shared connection is moved to another year's file before the window is built.
    const QString other = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(OpenYearDB(other));
    frmTrade* w = opened(1);
    // Comparing QFileInfo objects compares the files rather than the spelling of their paths.
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(yearPath));
    EXPECT_EQ(w->ListedRows, 5) << "the list is the start-up year's";
}

TEST_F(frmTradeTest, EscAndSortReloadTheMonthInItsOrder)
{
    for (const char* how : { "Esc", "btnSort" }) {
        SCOPED_TRACE(how);
        frmTrade* w = opened(1);
        drive::showActive(w);
        // A line appended since, out of the list's order, and a customer shown in the panel.
        exec({ QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, SaleUnit, SaleAll, "
            "Collect, DealDate, Reserve) VALUES (40, 1, 0, 4, '잔액없음', 1, 0, 0, 0, '2026-03-01', 0)") });
        // The panel text, EntryRow, PopupOpen and the cursor at oil row 3 all stand for an entry
        // in progress, which the reload must drop.
        w->pnlInfo[0]->setText(QStringLiteral("가나상회"));
        w->pnlInfo[6]->setText(QStringLiteral("1"));
        w->EntryRow = 2;
        w->PopupOpen = true;
        SpreadGoCell(w->grdList, ColOil, 3);
        if (QString::fromLatin1(how) == QStringLiteral("Esc"))
            drive::press(Qt::Key_Escape);
        else
            w->btnSort->click();
        QApplication::processEvents();

        // Six lines now, with 40 first and the entry line at row 7 with today's date. The cursor
        // is back in that line's customer cell and the focus is in the grid.
        EXPECT_EQ(w->ListedRows, 6);
        EXPECT_EQ(GetCellText(w->grdList, ColCode, 1), QStringLiteral("40"));
        EXPECT_EQ(GetCellText(w->grdList, ColDate, 7), QStringLiteral("03-15"));
        EXPECT_EQ(w->grdList->activeCol(), ColCustomer);
        EXPECT_EQ(w->grdList->activeRow(), 7);
        EXPECT_TRUE(w->grdList->hasFocus() || w->grdList->isAncestorOf(QApplication::focusWidget()));
        // Esc also resets the entry state: the name panel is emptied while the code panel keeps
        // "1", EntryRow is back on the last listed row (6), and the popup flag is cleared.
        if (QString::fromLatin1(how) == QStringLiteral("Esc")) {
            EXPECT_EQ(w->pnlInfo[0]->text(), QString());
            EXPECT_EQ(w->pnlInfo[6]->text(), QStringLiteral("1")) << "the code panel keeps its text";
            EXPECT_EQ(w->EntryRow, 6);
            EXPECT_FALSE(w->PopupOpen);
        }
        ui::Forms::destroyAll();
        // Removed before the next pass inserts code 40 again on a new window.
        ASSERT_GE(ActiveDB->execute(QStringLiteral("DELETE FROM Trade WHERE Code = 40")), 1);
    }
}

TEST_F(frmTradeTest, ClassToggleSwitchesBetweenOrdinaryAndWholesale)
{
    frmTrade* w = opened(1);
    drive::showActive(w);
    // One click moves to wholesale: caption, head panel and CuClass change, and the list shrinks
    // to its one line with the entry line at row 2.
    w->btnSection->click();
    EXPECT_EQ(w->btnSection->text(), QStringLiteral("도매고객"));
    EXPECT_EQ(w->pnlhead->text(), QStringLiteral("도매상 정보"));
    EXPECT_EQ(w->CuClass, CuWhole);
    EXPECT_EQ(w->ListedRows, 1);
    EXPECT_EQ(GetCellText(w->grdList, ColDate, 2), QStringLiteral("03-15"));
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->grdList->activeCol(), ColCustomer);

    // The second click goes back to ordinary customers and their five lines.
    w->btnSection->click();
    EXPECT_EQ(w->btnSection->text(), QStringLiteral("일반고객"));
    EXPECT_EQ(w->pnlhead->text(), QStringLiteral("고객 정보"));
    EXPECT_EQ(w->CuClass, CuGeneral);
    EXPECT_EQ(w->ListedRows, 5);
}

TEST_F(frmTradeTest, StockChartClosesWhenTheWindowIsBuiltAndOpensFromItsButton)
{
    // The stock chart is opened first so building the entry window has something to close.
    ui::Forms::get<frmStock>()->show();
    ASSERT_TRUE(ui::Forms::isLoaded<frmStock>());
    frmTrade* w = opened(1);
    // Events are processed because the chart's closing is only seen after the queue runs.
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmStock>());

    drive::showActive(w);
    w->btnStock->click();
    QApplication::processEvents();
    ASSERT_TRUE(ui::Forms::isLoaded<frmStock>());
    EXPECT_TRUE(ui::Forms::get<frmStock>()->isVisible());
}

TEST_F(frmTradeTest, StatusBarCarriesTheKeyHelpWhileOpen)
{
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    frmTrade* w = opened(1);
    // ShowChild places the window in the main window's MDI area; the status label there then
    // carries the key help.
    ShowChild(w);
    QApplication::processEvents();
    auto* status = main->findChild<QLabel*>(QStringLiteral("spStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(),
        QStringLiteral("[전체보기:ESC]  [신규등록:F2]  [삭제:F4]  [약식 집계:F5]  [결재내역조회:F8]  "
                       "[항목,내역 이동:↑.↓]"));
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // The entry is the only child window and sits at the area's top-left corner.
    EXPECT_EQ(main->mdiArea()->subWindowList().first()->pos(), QPoint(0, 0));
    EXPECT_TRUE(w->grdList->isAncestorOf(QApplication::focusWidget()) || w->grdList->hasFocus());

    // Back from another child window, the key help is this window's again.
    w->btnStock->click();
    QApplication::processEvents();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 2);
    SetStatus(QStringLiteral("other"));
    // The entry's parent widget is its QMdiSubWindow, which setActiveSubWindow needs.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(status->text(), frmTrade::statusHelp());

    // Exit unloads the window and empties the status label it filled.
    w->btnExit->click();
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmTrade>());
    EXPECT_TRUE(status->text().isEmpty());
}

TEST_F(frmTradeTest, MenuAndToolbarOpenTheEntryAnewInTheirModeReadyForTyping)
{
    frmMain* main = ui::Forms::get<frmMain>();
    drive::showActive(main);
    // The purchase menu item opens the entry in mode 0 as the active child window.
    main->MenuClick(QStringLiteral("mnu석유구매"));
    QApplication::processEvents();
    QPointer<frmTrade> purchase = ui::Forms::get<frmTrade>();
    EXPECT_EQ(purchase->TradeMode, 0);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), purchase.data());
    // Typing goes straight into the new line's customer cell.
    drive::typeText(QStringLiteral("정유"));
    EXPECT_EQ(purchase->grdList->activeCol(), ColCustomer);
    EXPECT_EQ(purchase->grdList->activeRow(), purchase->ListedRows + 1);

    // The sale button is a command: the customer typed is settled first, by its question, and after
    // 아니오 the button builds the window anew, with nothing typed before left in it.
    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_GE(toolbar->actions().size(), 4);
    // The fourth toolbar action, named tbrMenu_4, is the sale command used here.
    QAction* saleButton = toolbar->actions().at(3);
    ASSERT_EQ(saleButton->objectName(), QStringLiteral("tbrMenu_4"));
    ASSERT_TRUE(saleButton->isEnabled());
    {
        ScriptedResponder responder;
        // The typed customer is settled first by its question. Answering No lets the command go
        // on, and the responder must have had its one expected box.
        responder.expect(QStringLiteral("거래처를 변경하시겠습니까?"), ui::Answer::No);
        saleButton->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_TRUE(purchase.isNull());
    frmTrade* sale = ui::Forms::get<frmTrade>();
    EXPECT_EQ(sale->TradeMode, 1);
    EXPECT_EQ(sale->windowTitle(), QStringLiteral("석유 판매 등록"));
    // Still one child window: the sale window replaced the purchase one rather than joining it,
    // and its customer cell is empty.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(GetCellText(sale->grdList, ColCustomer, sale->ListedRows + 1), QString());
    drive::typeText(QStringLiteral("가나"));
    EXPECT_EQ(drive::focused()->property("text").toString(), QStringLiteral("가나"));
}

TEST_F(frmTradeTest, LedgerAnswersNeedNoWindow)
{
    // These static queries read the ledger straight from the database. Against the fixture they
    // give 60000 unpaid for customer 1, a stock of 1234567.89 for oil 4, and 1000 opening balance
    // for customer 1, and no window gets loaded.
    EXPECT_EQ(frmTrade::NonPay(QStringLiteral("1")), 60000);
    EXPECT_DOUBLE_EQ(frmTrade::OilStock(QStringLiteral("4")), 1234567.89);
    EXPECT_EQ(frmTrade::InitKum(QStringLiteral("1")), 1000);
    EXPECT_FALSE(ui::Forms::isLoaded<frmTrade>());
}

TEST_F(frmTradeTest, YearListSwitchesTheSharedConnectionOrGoesBack)
{
    // The year before holds a March and an April line and lacks the Tax column.
    const QString previous = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    // The previous year's file gets one March and one April line, and loses both the list index
    // and the Tax column, so switching to it must put both back.
    execOn(previous,
        { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                         "Cost, SaleUnit, SaleAll, Collect, DealDate, Reserve) VALUES "
                         "(1, 1, 0, 1, '가나상회', 1, '등유', 7, 1000, 7000, 7000, 0, '2025-03-20', 0),"
                         "(2, 1, 0, 1, '가나상회', 1, '등유', 8, 1000, 8000, 8000, 0, '2025-04-02', 0)"),
            QStringLiteral("DROP INDEX Trade_List"), QStringLiteral("ALTER TABLE Trade DROP COLUMN Tax") });
    frmTrade* w = opened(1);
    drive::showActive(w);
    // Focusing the year list records the year it showed then, which is what a failed switch
    // returns to.
    w->CmbYY->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->YearOnFocus, QStringLiteral("2026"));

    // A year without its file, then one whose file is no database: each named, the year goes back.
    const QString next = JoinPath(DBFolder, QStringLiteral("Oil2027.mdb"));
    // First pass: no file for 2027. Second pass: a file of plain bytes. Each must name the file in
    // its box and leave year, connection and list on the start-up year.
    for (const bool present : { false, true }) {
        SCOPED_TRACE(present);
        if (present) {
            QFile junk(next);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a ledger");
        }
        ScriptedResponder boxes;
        boxes.expect(present ? QStringLiteral("데이터베이스를 열수 없습니다. ") + next
                             : next + QStringLiteral(" 데이터베이스 파일이 없습니다."),
            QStringLiteral("Orvane"));
        // Down and Return choose the year after the current one.
        drive::press(Qt::Key_Down);
        drive::press(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(boxes.pending());
        EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2026"));
        EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(yearPath));
        EXPECT_EQ(w->ListedRows, 5);
    }

    // The year before: the shared connection, the list and the panel's year move to its file, which
    // gets the Tax column and the list's index.
    drive::press(Qt::Key_Up);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(previous));
    EXPECT_EQ(listed(w), QStringList { "03-20|가나상회|판매|등유|7|7000|7000|1" });
    // Both rows have Tax 0 after the switch, so the added column was filled for existing lines.
    EXPECT_EQ(rowsOf(previous, QStringLiteral("SELECT Code, Tax FROM Trade ORDER BY Code")),
        (QStringList { "1|0", "2|0" }));
    EXPECT_EQ(rowsOf(previous, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Trade_List'")),
        QStringList { "Trade_List" });
    // The panel's year is always the one before the year now listed, here 2024.
    EXPECT_EQ(w->lblLastYear->text(), QStringLiteral("2024"));
    EXPECT_EQ(GetCellText(w->grdList, ColDate, 2), QStringLiteral("03-15"));
    EXPECT_EQ(w->grdList->activeCol(), ColCustomer);
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->pnlCaption->text(), QStringLiteral("전화 4자리, 상호, 번지로 검색"));

    // A month change afterwards stays on that file and lists its month.
    w->CmbMM->setFocus();
    QApplication::processEvents();
    drive::press(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w->CmbMM->currentText(), QStringLiteral("04"));
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(previous));
    EXPECT_EQ(listed(w), QStringList { "04-02|가나상회|판매|등유|8|8000|8000|2" });
    // The entry date follows the month and keeps day 15.
    EXPECT_EQ(w->EntryDate, QStringLiteral("04-15"));
    EXPECT_EQ(GetCellText(w->grdList, ColDate, 2), QStringLiteral("04-15"));
    EXPECT_EQ(QFileInfo(YearDBPath), QFileInfo(yearPath)) << "the start-up year stays";
}

TEST_F(frmTradeTest, MonthChangeKeepsTheEntryDateAPossibleDay)
{
    struct Case
    {
        QDate today;
        Qt::Key key;
        const char* month;
        const char* entryDate;
    };
    // The entry day is clamped to the last day of the new month. 30 or 31 going to month 02
    // becomes 28, since February of that year has 28 days. 31 going to 04 becomes 30. 30 going
    // back to 03 stays 30, and day 15 is kept as it is.
    const Case cases[] = {
        { QDate(2026, 3, 30), Qt::Key_Up, "02", "02-28" },
        { QDate(2026, 3, 31), Qt::Key_Down, "04", "04-30" },
        { QDate(2026, 3, 31), Qt::Key_Up, "02", "02-28" },
        { QDate(2026, 4, 30), Qt::Key_Up, "03", "03-30" },
        { QDate(2026, 3, 15), Qt::Key_Up, "02", "02-15" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryDate);
        shell::setToday(c.today);
        frmTrade* w = opened(1);
        drive::showActive(w);
        w->CmbMM->setFocus();
        QApplication::processEvents();
        drive::press(c.key);
        QApplication::processEvents();
        EXPECT_EQ(w->CmbMM->currentText(), QString::fromLatin1(c.month));
        EXPECT_EQ(w->EntryDate, QString::fromLatin1(c.entryDate));
        EXPECT_EQ(GetCellText(w->grdList, ColDate, w->ListedRows + 1), QString::fromLatin1(c.entryDate));
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeTest, PreviousYearPanelShowsTheCustomersLinesOfTheYearBefore)
{
    // Without a file for the year before, LastYearDBPath returns an empty path, yet the panel
    // heading still names that year.
    EXPECT_EQ(ui::Forms::get<frmTrade>()->LastYearDBPath(QStringLiteral("2026")), QString());
    EXPECT_EQ(ui::Forms::get<frmTrade>()->lblLastYear->text(), QStringLiteral("2025"));
    ui::Forms::destroyAll();

    const QString previous = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    execOn(previous,
        { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                         "Cost, SaleUnit, SaleAll, Collect, DealDate, DeciDate, Reserve) VALUES "
                         "(1, 1, 0, 1, '가나상회', 1, '등유', 12.5, 1234.5, 15431, 15431, 0, '2025-05-03', NULL, 0),"
                         "(2, 5, 0, 1, '가나상회', -1, '', 0, 0, 0, 0, 5000, NULL, '2025-02-01', 0),"
                         "(3, 1, 0, 4, '잔액없음', 1, '등유', 1, 1000, 1000, 1000, 0, '2025-01-05', NULL, 0),"
                         "(4, 1, 0, 1, '가나상회', 1, '등유', 1, 1000, 1000, 1000, 0, '2025-01-06', NULL, 1)") });
    // Put in form once, as the first reading of a year file does; from then on the panel only reads it.
    ASSERT_TRUE(UpgradeYearFile(dao::Database::open(previous)));
    // A SHA-1 over the whole file; an unreadable file gives an empty hash, which would not match.
    const auto digest = [&previous] {
        QFile f(previous);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray();
    };
    const QByteArray before = digest();

    frmTrade* w = opened(1);
    EXPECT_EQ(w->LastYearDBPath(QStringLiteral("2026")), JoinPath(DBFolder, QStringLiteral("OIL2025.MDB")));
    drive::showActive(w);
    const int fullHeight = w->grdList->height();

    // Checking the box shows the panel and the grid shrinks. QRect::bottom() is top plus height
    // minus 1, so bottom() + 1 equals the panel's top when the two touch.
    w->chkLastYear->click();
    EXPECT_TRUE(w->pnlLastyear->isVisible());
    EXPECT_EQ(w->grdList->geometry().bottom() + 1, w->pnlLastyear->y()) << "the grid gives up the panel's room";

    // One customer's year listed: the panel follows with that customer's lines of the year before.
    w->LoadTradeList(QStringLiteral("1"), true);
    grid::Grid* g = w->grdLastYear;
    ASSERT_EQ(g->maxRows(), 2) << "no empty line";
    EXPECT_EQ(GetCellText(g, ColCode, 1), QStringLiteral("2")) << "in the order of the shown date";
    EXPECT_EQ(GetCellText(g, ColDate, 1), QStringLiteral("02-01"));
    EXPECT_EQ(GetCellText(g, ColKind, 1), QStringLiteral("수금"));
    EXPECT_EQ(GetCellText(g, ColCode, 2), QStringLiteral("1"));
    EXPECT_EQ(GetCellText(g, ColQuantity, 2), QStringLiteral("12.5"));
    grid::GridModel* m = g->gridModel();
    // Price 1234.5 shows rounded to a whole number with a separator, "1,235". The amount 15431
    // shows as "15,431".
    EXPECT_EQ(m->data(m->cellIndex(ColPrice, 2), Qt::DisplayRole).toString(), QStringLiteral("1,235"));
    EXPECT_EQ(m->data(m->cellIndex(ColAmount, 2), Qt::DisplayRole).toString(), QStringLiteral("15,431"));
    for (int row = 1; row <= 2; ++row)
        EXPECT_EQ(g->cellForeColor(ColUnpaid, row), QColor(255, 0, 0)) << row;
    QStringList headers;
    for (int col = ColDate; col <= ColCharge; ++col)
        headers << GetCellText(g, col, 0);
    // The panel's headers are the purchase ones even in sale mode, while the main grid keeps its
    // sale header.
    EXPECT_EQ(headers,
        (QStringList { "일자", "상호명", "구분", "석유명", "구매량", "구매단가", "구매금액", "D/C금액", "지불금액", "잔금",
            "담당/차번호" }))
        << "its own headers in sale mode too";
    EXPECT_EQ(GetCellText(w->grdList, ColQuantity, 0), QStringLiteral("판매량"));

    // Typing into it goes nowhere; the file is only read.
    g->setFocus();
    // Typing and Return in the panel must not change the cell, so its bare text stays "15431".
    SpreadGoCell(g, ColAmount, 2);
    drive::typeText(QStringLiteral("99"));
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(GetCellText(g, ColAmount, 2), QStringLiteral("15431"));
    // Unchecking hides the panel and gives the grid back its full height.
    w->chkLastYear->click();
    EXPECT_FALSE(w->pnlLastyear->isVisible());
    EXPECT_EQ(w->grdList->height(), fullHeight);
    ui::Forms::destroyAll();
    // The file's hash must match the one taken before the window opened.
    EXPECT_EQ(digest(), before);

    // Without the year before's file the panel stays empty.
    ASSERT_TRUE(QFile::remove(previous));
    w = opened(1);
    drive::showActive(w);
    w->chkLastYear->click();
    w->LoadTradeList(QStringLiteral("1"), true);
    EXPECT_EQ(w->grdLastYear->maxRows(), 0);
}

// A year pair earlier versions numbered each on its own: code 1 is another customer in 2025. The
// panel lists none of that customer's lines and says so; the same customer's are listed. A previous
// year's file that cannot be read is said in the panel, naming it.
TEST_F(frmTradeTest, PreviousYearPanelListsOnlyTheSameCustomerAndNamesAFileItCannotRead)
{
    const QString previous = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    // In the previous year, customer code 1 is a different name, and its one line is dated in May.
    execOn(previous,
        { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (1, '늦은상회')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                           "SaleUnit, SaleAll, Collect, DealDate, Reserve) VALUES "
                           "(1, 1, 0, 1, '늦은상회', 1, '등유', 10, 10000, 10000, 0, '2025-05-03', 0)") });
    // Builds a new window each time, shows the panel, lists customer 1's year, and returns the
    // panel's note. The row count goes out through the pointer.
    const auto panel = [this](int* rows) {
        ui::Forms::destroyAll();
        frmTrade* w = opened(1);
        drive::showActive(w);
        w->chkLastYear->click();
        w->LoadTradeList(QStringLiteral("1"), true);
        *rows = w->grdLastYear->maxRows();
        return w->lblLastYearNote->text();
    };
    int rows = -1;
    EXPECT_EQ(panel(&rows), QStringLiteral("전년도의 1번은 다른 거래처(늦은상회)입니다."));
    EXPECT_EQ(rows, 0);

    // Spaces around the same name still count as the same customer, so the line is listed and no
    // note shows.
    execOn(previous, { QStringLiteral("UPDATE Customer SET C_Name = ' 가나상회 ' WHERE Code = 1") });
    EXPECT_EQ(panel(&rows), QString());
    EXPECT_EQ(rows, 1);

    ui::Forms::destroyAll();
    ASSERT_TRUE(QFile::remove(previous));
    // A folder where the year file should be gives a note naming the file and saying it is a
    // folder.
    ASSERT_TRUE(QDir().mkpath(previous));
    EXPECT_EQ(panel(&rows), QStringLiteral("OIL2025.MDB 파일을 읽을 수 없습니다. 파일이 아니라 폴더입니다."));
    EXPECT_EQ(rows, 0);
    ui::Forms::destroyAll();
    ASSERT_TRUE(QDir(previous).removeRecursively());

    // A link to a file that is gone, and a file whose lines lack a column the panel lists.
    ASSERT_TRUE(QFile::link(QDir(app.path()).filePath(QStringLiteral("gone/OIL2025.MDB")), previous));
    EXPECT_EQ(panel(&rows), QStringLiteral("OIL2025.MDB 파일을 읽을 수 없습니다. 바로 가기가 가리키는 파일이 없습니다."));
    EXPECT_EQ(rows, 0);
    ui::Forms::destroyAll();
    ASSERT_TRUE(QFile::remove(previous));
    ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2025.MDB")).isEmpty());
    // Renaming CuComp leaves a file whose lines lack a column the panel reads, which is reported
    // as not being a year file.
    execOn(previous, { QStringLiteral("ALTER TABLE Trade RENAME COLUMN CuComp TO OldComp") });
    EXPECT_EQ(panel(&rows), QStringLiteral("OIL2025.MDB 파일을 읽을 수 없습니다. 연도 자료 파일의 형식이 아닙니다."));
    EXPECT_EQ(rows, 0);
    ui::Forms::destroyAll();
}

// The panel and the re-carry take one customer for one: a name with a full-width space after it is
// the same name to both, and a renamed customer the operator said was the same at the re-carry is
// listed, one he said was another is named.
TEST_F(frmTradeTest, PreviousYearPanelFollowsTheReCarrysDecision)
{
    const QString previous = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES (5, 0, '새고객', 0, 0)") });
    // In the previous year, code 1's name ends in char(12288), a full-width space. Code 4 has the
    // same name with a space inside, and code 5 is a different customer.
    execOn(previous,
        { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES (1, 0, '가나상회' || char(12288), 0), "
                         "(4, 0, '잔액 없음', 0), (5, 0, '옛고객', 0)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, SaleUnit, SaleAll, "
                           "Collect, DealDate, Reserve) VALUES (1, 1, 0, 1, 1, '등유', 10, 1000, 10000, 0, '2025-05-03', 0), "
                           "(2, 1, 0, 4, 1, '등유', 10, 1000, 10000, 0, '2025-05-04', 0), "
                           "(3, 1, 0, 5, 1, '등유', 10, 1000, 10000, 0, '2025-05-05', 0)") });
    CurYear = QStringLiteral("2026");
    {
        ScriptedResponder messages;
        // The re-carry asks to run again, then asks about 4 and 5 by showing both years' names.
        // Yes marks 4 as the same customer and No marks 5 as another. It then lists code 5 and
        // reports completion.
        messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("2025년 : 잔액 없음\r\n2026년 : 잔액없음"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("2025년 : 옛고객\r\n2026년 : 새고객"), ui::Answer::No);
        messages.expectContains(QStringLiteral("거래처 5 : 2025년 옛고객 / 2026년 새고객"));
        messages.expectContains(QStringLiteral("이월이 완료 되었습니다."));
        BalanceRecarryCommand(nullptr);
    }
    const struct
    {
        const char* code;
        const char* note;
    } cases[] = {
        { "1", "" },
        { "4", "" },
        { "5", "전년도의 5번은 다른 거래처(옛고객)입니다." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ui::Forms::destroyAll();
        frmTrade* w = opened(1);
        drive::showActive(w);
        w->chkLastYear->click();
        w->LoadTradeList(QString::fromLatin1(c.code), true);
        EXPECT_EQ(w->lblLastYearNote->text(), QString::fromUtf8(c.note));
        // A non-empty note means the panel holds no lines, and an empty note means the customer's
        // one line is there.
        EXPECT_EQ(w->grdLastYear->maxRows(), *c.note ? 0 : 1);
    }
    ui::Forms::destroyAll();
}

// The year list moved back a year with the panel open: the panel's heading and its lines are of the
// year before the one now listed, for the same customer; without that year's file it holds no lines.
TEST_F(frmTradeTest, PreviousYearPanelFollowsTheYearList)
{
    const QString y2025 = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    const QString y2024 = app.copyYearFile(QStringLiteral("OIL2024.MDB"));
    const QString lineSql = QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, "
                                           "Quantity, SaleUnit, SaleAll, Collect, DealDate, Reserve) VALUES "
                                           "(?, 1, 0, 1, '가나상회', 1, '등유', 1, 1000, 1000, 0, ?, 0)");
    for (const auto& [path, code, date] : { std::tuple { y2025, 51, "2025-05-03" }, std::tuple { y2025, 52, "2025-06-03" },
             std::tuple { y2024, 41, "2024-07-01" } }) {
        DbPtr db = dao::Database::open(path);
        ASSERT_TRUE(db);
        ASSERT_EQ(db->execute(lineSql, { code, QString::fromLatin1(date) }), 1);
    }
    frmTrade* w = opened(1);
    drive::showActive(w);
    w->chkLastYear->click();
    w->LoadTradeList(QStringLiteral("1"), true);
    // The panel's heading year first, then the code of each of its rows.
    const auto panel = [w] {
        QStringList shown { w->lblLastYear->text() };
        for (int row = 1; row <= w->grdLastYear->maxRows(); ++row)
            shown << GetCellText(w->grdLastYear, ColCode, row);
        return shown;
    };
    ASSERT_EQ(panel(), (QStringList { "2025", "51", "52" }));

    const auto yearUp = [] {
        drive::press(Qt::Key_Up);
        drive::press(Qt::Key_Return);
        QApplication::processEvents();
    };
    w->CmbYY->setFocus();
    QApplication::processEvents();
    // After moving the list to 2025, the panel must move to 2024 for the same customer without
    // being listed again.
    yearUp();
    ASSERT_EQ(w->CmbYY->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(panel(), (QStringList { "2024", "41" }));

    w->CmbYY->setFocus();
    QApplication::processEvents();
    yearUp();
    ASSERT_EQ(w->CmbYY->currentText(), QStringLiteral("2024"));
    // With no 2023 file, the heading still reads 2023 and there are no rows.
    EXPECT_EQ(panel(), (QStringList { "2023" })) << "no file of 2023: no lines under its name";
}

TEST_F(frmTradeTest, CallerNumberGoesOnlyIntoAnEmptyCustomerCell)
{
    struct Case
    {
        const char* label;
        int col;
        bool emptyLine; // else the first listed line
        const char* telno;
        QStringList waitingBefore;
        bool answer;
        const char* searched; // the customer cell when the search found nobody; "" = no search
        QStringList waitingAfter;
    };
    // A number goes in only where the customer cell is empty. An explicit number leaves the queue
    // alone, while no number takes the oldest waiting one. An item with no number is dropped, and
    // a named customer or the oil cell takes nothing.
    const Case cases[] = {
        { "number into the empty customer cell", ColCustomer, true, "0311112222", { "0509" }, true, "0311112222",
            { "0509" } },
        { "oldest waiting number", ColCustomer, true, "", { "0501", "0502" }, true, "0501", { "0502" } },
        { "nothing waits", ColCustomer, true, "", {}, false, "", {} },
        { "a waiting item without a number leaves", ColCustomer, true, "", { "" }, false, "", {} },
        { "customer cell with a name", ColCustomer, false, "", { "0501" }, false, "", { "0501" } },
        { "number at a named customer", ColCustomer, false, "0311112222", {}, false, "", {} },
        { "oil cell of a listed line", ColOil, false, "", { "0501" }, false, "", { "0501" } },
        { "number at the oil cell", ColOil, false, "0311112222", {}, false, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frmTrade* w = opened(1);
        drive::showActive(w);
        // Either the empty line after the list or the first listed line.
        const int row = c.emptyLine ? w->ListedRows + 1 : 1;
        // Through the line's customer cell: a line without a row sends the cursor back to its own.
        SpreadGoCell(w->grdList, ColCustomer, row);
        SpreadGoCell(w->grdList, c.col, row);
        QApplication::processEvents();
        ASSERT_EQ(w->grdList->activeCol(), c.col);
        ASSERT_EQ(w->grdList->activeRow(), row);
        const QString before = GetCellText(w->grdList, c.col, row);
        // The queue is filled only after the cursor is placed, so moving into the cell cannot take
        // a caller first.
        for (const QString& number : c.waitingBefore)
            EnqueueCallerNumber(number);
        // A leftover saved cell text, which a taken number must clear.
        w->SavedCellText = QStringLiteral("before");

        // A number nobody has runs the search and its offer to register; No leaves the cell empty.
        QStringList searched;
        // Any dialog the search opens is rejected. The responder answers No to the offer to
        // register, and records what the customer cell held when the question came.
        ModalScript script([](QDialog* dialog) { dialog->reject(); });
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            searched << GetCellText(w->grdList, ColCustomer, row);
            EXPECT_EQ(request.text, QStringLiteral("검색된 고객이 없습니다.\r\n고객을 등록하시겠습니까?"));
            return ui::Answer::No;
        });
        EXPECT_EQ(w->InputFromSeeID(QString::fromUtf8(c.telno)), c.answer);
        ui::setResponder(previous);

        EXPECT_EQ(searched, *c.searched ? QStringList { QString::fromUtf8(c.searched) } : QStringList {});
        // When a number was taken, the cell is empty again after the declined search; otherwise it
        // keeps what it had.
        EXPECT_EQ(GetCellText(w->grdList, c.col, row), c.answer ? QString() : before);
        EXPECT_EQ(waiting(), c.waitingAfter);
        EXPECT_EQ(w->SavedCellText.isEmpty(), c.answer) << "the text from before is forgotten";
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
    }
}

TEST_F(frmTradeTest, KnownCallerGetsTheNewLineAtOnce)
{
    frmTrade* w = opened(1);
    drive::showActive(w);
    const qint64 rowsBefore = ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong();

    // The fixture's customer with this number is found without a question. The line is written at
    // once, one more Trade row, and the cursor moves on to the oil cell.
    ASSERT_TRUE(w->InputFromSeeID(QStringLiteral("021234567")));
    EXPECT_EQ(GetCellText(w->grdList, ColCustomer, w->EntryRow), QStringLiteral("가나상회"));
    EXPECT_EQ(w->grdList->activeRow(), w->EntryRow);
    EXPECT_EQ(w->grdList->activeCol(), ColOil);
    EXPECT_EQ(ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong(), rowsBefore + 1);
    EXPECT_EQ(w->pnlInfo[0]->text(), QStringLiteral("가나상회"));
}

TEST_F(frmTradeTest, EnteringAnEmptyCustomerCellTakesTheOldestWaitingCaller)
{
    frmTrade* w = opened(1);
    drive::showActive(w);
    const int empty = w->ListedRows + 1;
    EnqueueCallerNumber(QStringLiteral("0501"));
    EnqueueCallerNumber(QStringLiteral("0502"));

    // A line with a customer takes nobody.
    drive::press(Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(w->grdList->activeRow(), empty - 1);
    EXPECT_EQ(waiting(), (QStringList { "0501", "0502" }));

    // The number is searched for at once; nobody has it, and the offer to register is declined.
    QStringList searched;
    ModalScript script([](QDialog* dialog) { dialog->reject(); });
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest&) {
        searched << GetCellText(w->grdList, ColCustomer, empty);
        return ui::Answer::No;
    });
    // Moving down into the empty customer cell takes the oldest waiting number and searches it at
    // once.
    drive::press(Qt::Key_Down);
    QApplication::processEvents();
    ui::setResponder(previous);
    ASSERT_EQ(w->grdList->activeRow(), empty);
    ASSERT_EQ(w->grdList->activeCol(), ColCustomer);
    EXPECT_EQ(searched, QStringList { "0501" });
    EXPECT_EQ(waiting(), QStringList { "0502" });
}

// The real question box, answered No by Esc or by the mouse: the focus it gives back reopens the
// customer cell, which must not take the next waiting caller (and write that caller's line) by
// itself. The next caller waits until the operator moves into the cell again, also when the
// waiting list's window was brought up and left meanwhile.
TEST_F(frmTradeTest, AfterASearchThatFoundNobodyTheNextCallerWaitsForTheOperator)
{
    // Customer 5's stored number with dashes matches the digit-only dasom number searched below.
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home) VALUES (5, 0, '다솜교회', '031-555-7777')") });
    const QString dasom = QStringLiteral("0315557777");
    for (const bool byMouse : { false, true }) {
        SCOPED_TRACE(byMouse ? "mouse" : "Esc");
        // Each pass starts with no lines for customer 5, so the counts below show only that pass's
        // writes.
        exec({ QStringLiteral("DELETE FROM Trade WHERE CuCode = 5") });
        frmTrade* w = opened(1);
        drive::showActive(w);
        const int empty = w->ListedRows + 1;
        drive::press(Qt::Key_Up);
        QApplication::processEvents();
        for (const char* number : { "0509990000", "0509990001" })
            EnqueueCallerNumber(QString::fromLatin1(number));
        EnqueueCallerNumber(dasom);

        const ui::Responder scripted = ui::setResponder({});
        QStringList asked;
        ModalScript script([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked << GetCellText(w->grdList, ColCustomer, empty);
            // The real box's text breaks the line with a line feed only.
            EXPECT_EQ(box->text(), QStringLiteral("검색된 고객이 없습니다.\n고객을 등록하시겠습니까?"));
            if (byMouse)
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // Two waiting numbers nobody has come before dasom, so the first No must not go on to take
        // the second by itself.
        drive::press(Qt::Key_Down);
        // The box gone, the entry is active again (as the window manager gives it back) and its
        // cell editor open once more.
        backAfterTheBox(w);
        EXPECT_EQ(asked, QStringList { "0509990000" });
        EXPECT_EQ(waiting(), (QStringList { "0509990001", dasom }));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 5")), QStringList { "0" });
        EXPECT_EQ(w->grdList->activeRow(), empty);
        EXPECT_EQ(w->grdList->activeCol(), int(ColCustomer));

        // The waiting list's window brought up and left: still nobody taken.
        ShowFormFront(ui::Forms::get<FrmSeeIDStanbyList>());
        QApplication::processEvents();
        backAfterTheBox(w);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(waiting(), (QStringList { "0509990001", dasom }));

        // The operator moves out and back in: the next caller, then (after another No) nobody until
        // the next move, which takes 다솜교회 and writes the line.
        drive::press(Qt::Key_Up);
        drive::press(Qt::Key_Down);
        backAfterTheBox(w);
        EXPECT_EQ(asked, (QStringList { "0509990000", "0509990001" }));
        EXPECT_EQ(waiting(), QStringList { dasom });
        drive::press(Qt::Key_Up);
        drive::press(Qt::Key_Down);
        QTest::qWait(200);
        ui::setResponder(scripted);
        EXPECT_EQ(asked.size(), 2) << "다솜교회 is found without a question";
        EXPECT_EQ(waiting(), QStringList {});
        EXPECT_EQ(GetCellText(w->grdList, ColCustomer, w->EntryRow), QStringLiteral("다솜교회"));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 5")), QStringList { "1" });
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
    }
}

// Another copy did the carry-over again and put a new year file in this one's place: the new line
// cannot be written, the operator is told why (not that the customer could not be saved), and the
// grid shows what is stored, an empty entry line.
TEST_F(frmTradeTest, ANewLineInAYearFileReplacedElsewhereIsToldAndNotShownAsSaved)
{
    frmTrade* w = opened(1);
    drive::showActive(w);
    // The copy renamed onto yearPath puts a new file at the path the window has open.
    const QString copy = yearPath + QStringLiteral(".redo");
    ASSERT_TRUE(QFile::copy(yearPath, copy));
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(yearPath).constData()), 0);

    {
        ScriptedResponder responder;
        // The box says the file was replaced, under the application title, instead of a failure to
        // save the customer.
        responder.expect(QStringLiteral("다른 곳에서 이 파일을 새 파일로 바꾸었습니다. 파일을 다시 열어 주십시오."), AppTitle);
        w->InputFromSeeID(QStringLiteral("021234567"));
        EXPECT_FALSE(responder.pending());
    }
    // The entry line stays empty in both customer and code.
    EXPECT_EQ(GetCellText(w->grdList, ColCustomer, w->EntryRow), QString());
    EXPECT_EQ(GetCellText(w->grdList, ColCode, w->EntryRow), QString());
    // The count is read from the file now at yearPath.
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 1 AND OCode IS NULL")),
        QStringList { QStringLiteral("0") });
}

// Memory runs out as a month's lines are laid into the grid: the operator is told, the window stays
// with an empty list and its entry line first, and the next month change lists again.
TEST_F(frmTradeTest, AMonthThatDoesNotFitInMemoryIsToldAndTheWindowStays)
{
    // April holds no lines, so the month list starts empty and Up goes to 03.
    shell::setToday(QDate(2026, 4, 15));
    frmTrade* w = opened(1);
    drive::showActive(w);
    ASSERT_EQ(w->CmbMM->currentText(), QStringLiteral("04"));
    ASSERT_EQ(w->ListedRows, 0);

    // The memory runs out once, at the first block the month's list takes.
    auto ranOut = std::make_shared<std::atomic<bool>>(false);
    // exchange(true) returns the old value, so the hook faults only on its first call and lets
    // every later block through.
    shell::SetBlockFaultForTests([ranOut](std::size_t) { return !ranOut->exchange(true); });
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("메모리가 부족합니다."));
        w->CmbMM->setFocus();
        QApplication::processEvents();
        drive::press(Qt::Key_Up);
        QApplication::processEvents();
        // Exactly one memory box is shown for the failed listing.
        EXPECT_EQ(answers.shown().size(), 1);
    }
    shell::SetBlockFaultForTests({});
    EXPECT_TRUE(ranOut->load());
    EXPECT_EQ(ui::Forms::find(QStringLiteral("frmTrade")), w);
    EXPECT_TRUE(w->isVisible());
    // The month reads 03, but the list is empty and the grid holds only the entry line. The busy
    // cursor is gone.
    EXPECT_EQ(w->CmbMM->currentText(), QStringLiteral("03"));
    EXPECT_EQ(w->ListedRows, 0);
    EXPECT_EQ(w->grdList->maxRows(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    w->CmbMM->setFocus();
    QApplication::processEvents();
    // Going to 04 and back to 03 must list March again.
    drive::press(Qt::Key_Down);
    QApplication::processEvents();
    w->CmbMM->setFocus();
    QApplication::processEvents();
    drive::press(Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(w->CmbMM->currentText(), QStringLiteral("03"));
    const QStringList shown = listed(w);
    EXPECT_FALSE(shown.isEmpty());
    // Reloading directly gives the same lines, so the listing after the fault was complete.
    w->LoadTradeList(QString(), false);
    EXPECT_EQ(listed(w), shown);
}

} // namespace

} // namespace frm_trade_test
