// One counterpart's goods lines and their six sums, by mode and class, on the small ledger.
#include "ledger/frmTradeView.h"

#include "core/GridHelpers.h"
#include "ledger/LedgerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/CutTexts.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace frm_trade_view_test {

namespace {

// Fixture on the small ledger; each test opens its trade window through ui::Forms and reads the
// grid and the sum boxes back as text.
class frmTradeViewTest : public LedgerFixture
{
protected:
    void TearDown() override
    {
        // Every window is destroyed before the fixture's own teardown, so none stays open into the
        // next test.
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }
    // Column 10 of each row below the header row 0 holds the line's code; rows run up to but not
    // including maxRows, so an exact list also pins how many rows the grid has.
    static QStringList listed(frmTradeView* w)
    {
        QStringList lines;
        for (int row = 1; row < w->grdList->maxRows(); ++row)
            lines << GetCellText(w->grdList, 10, row);
        return lines;
    }
    // The texts of the txtSum boxes, in their order; each case expects six of them.
    static QStringList sums(frmTradeView* w)
    {
        QStringList texts;
        for (const QLineEdit* box : w->txtSum)
            texts << box->text();
        return texts;
    }
};

TEST_F(frmTradeViewTest, ListsTheCounterpartsGoodsLinesOfTheModeAndClassWithTheirSums)
{
    // mode picks the side (0 shows the purchase headers, 1 the sale headers) and gubun the class;
    // codes are the expected line codes and sums the six expected sum texts.
    struct Case
    {
        const char* code;
        quint8 mode;
        quint8 gubun;
        QStringList codes;
        QStringList sums;
    };
    // The sums read gross, D/C, net, collected, unpaid: in the first case 110,500 - 500 = 110,000
    // and 110,000 - 30,000 = 80,000; in the second 1,800,000 - 1,000,000 = 800,000.
    const Case cases[] = {
        { "1", 1, 0, { "1", "2" }, { "110.5", "110,500", "500", "110,000", "30,000", "80,000" } },
        { "3", 0, 0, { "5" }, { "2,000", "1,800,000", "0", "1,800,000", "1,000,000", "800,000" } },
        { "2", 1, 2, { "4" }, { "11.5", "14,950", "0", "14,950", "0", "14,950" } },
        { "2", 1, 0, {}, { "0", "0", "0", "0", "0", "0" } },
        { "4", 1, 0, { "10" }, { "3", "3,000", "0", "3,000", "0", "3,000" } }, // the reservation stays out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " mode " + std::to_string(c.mode));
        // The window from the last case is destroyed at the end of the loop, so each case opens a
        // fresh one.
        frmTradeView* w = ui::Forms::get<frmTradeView>();
        w->InitForm(QString::fromUtf8(c.code), c.mode, c.gubun);
        EXPECT_EQ(listed(w), c.codes);
        EXPECT_EQ(sums(w), c.sums);
        // The cursor lands one row below the last line, in column 1; with no lines that is row 1.
        EXPECT_EQ(w->grdList->activeRow(), int(c.codes.size()) + 1);
        EXPECT_EQ(w->grdList->activeCol(), 1);
        // Header row 0 swaps its quantity and balance captions with the mode.
        EXPECT_EQ(GetCellText(w->grdList, 4, 0), c.mode == 0 ? QStringLiteral("구매량") : QStringLiteral("판매량"));
        EXPECT_EQ(GetCellText(w->grdList, 9, 0), c.mode == 0 ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
        ui::Forms::destroyAll();
    }
}

// A line counts in each column and sum what it counts in its balance: an earlier file's sale whose
// amount is Null (its gross amount filled in) counts nothing, and a line whose amount is not its gross
// less its discount shows the amount with the discount added back, so each row and the sums read
// gross - D/C = net and net - collected = unpaid.
TEST_F(frmTradeViewTest, EachLineShowsWhatItsBalanceCountsAndItsColumnsAddUp)
{
    // Row 20 has a NULL SaleAll; row 21's SaleAll of 6500 is not 7000 - 200.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                          "SaleUnit, DC, SaleAll, Collect, DealDate, Reserve) VALUES "
                          "(20, 1, 0, 1, '가나상회', 1, '등유', 5, 1250, 6250, 0, NULL, 0, '2026-03-06', 0),"
                          "(21, 1, 0, 1, '가나상회', 1, '등유', 7, 1000, 7000, 200, 6500, 1000, '2026-03-07', 0)") });
    frmTradeView* w = ui::Forms::get<frmTradeView>();
    w->InitForm(QStringLiteral("1"), 1, 0);
    // Columns 5 to 10 of a row, joined with '|', ending with the code.
    const auto figures = [w](int row) {
        QStringList texts;
        for (int col = 5; col <= 10; ++col)
            texts << GetCellText(w->grdList, col, row);
        return texts.join(u'|');
    };
    EXPECT_EQ(listed(w), QStringList({ "1", "2", "20", "21" }));
    EXPECT_EQ(figures(3), QStringLiteral("0|0|0|0|0|20"));
    // 6500 + 200 shows as 6700, and 6500 - 1000 leaves 5500.
    EXPECT_EQ(figures(4), QStringLiteral("6700|200|6500|1000|5500|21"));
    // Each money sum grows by row 21 alone (110,500 + 6,700 = 117,200, 80,000 + 5,500 = 85,500),
    // while the quantity sum takes both new rows: 110.5 + 5 + 7.
    EXPECT_EQ(sums(w), QStringList({ "122.5", "117,200", "700", "116,500", "31,000", "85,500" }));
}

// Every figure, date and header of the lines shows whole in the window's font.
TEST_F(frmTradeViewTest, EveryCellAndHeaderShowsWhole)
{
    frmTradeView* w = ui::Forms::get<frmTradeView>();
    w->InitForm(QStringLiteral("1"), 1, 0);
    drive::showActive(w);
    EXPECT_EQ(drive::cutTexts(w), QStringList());
    // Twice the style's focus frame margin plus one, for the padding on both sides of a cell.
    const int margin = 2 * (w->grdList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->grdList) + 1);
    for (int row = 1; row < w->grdList->maxRows(); ++row) {
        for (int col = 1; col < 10; ++col) {
            const QString text = GetCellText(w->grdList, col, row);
            // Grid column col is measured against view column col - 1; the code column 10 is left
            // out of the loop.
            EXPECT_LE(w->grdList->fontMetrics().horizontalAdvance(text) + margin, w->grdList->columnWidth(col - 1))
                << "row " << row << " column " << col << " cuts " << text.toStdString();
        }
    }
}

TEST_F(frmTradeViewTest, AnEmptyCodeOrAnotherModeLeavesTheWindowAsItWas)
{
    frmTradeView* w = ui::Forms::get<frmTradeView>();
    w->InitForm(QStringLiteral("1"), 1, 0);
    const QStringList before = listed(w);
    // Neither an empty code nor mode 2 reloads the window, and CusCode keeps "1".
    w->InitForm(QString(), 0, 0);
    w->InitForm(QStringLiteral("3"), 2, 0);
    EXPECT_EQ(listed(w), before);
    EXPECT_EQ(w->CusCode, QStringLiteral("1"));
}

TEST_F(frmTradeViewTest, EscOrTheButtonCloses)
{
    for (const bool byButton : { false, true }) {
        frmTradeView* w = ui::Forms::get<frmTradeView>();
        w->InitForm(QStringLiteral("1"), 1, 0);
        drive::showActive(w);
        // The exit button is the default button once the window is active.
        EXPECT_TRUE(w->btnExit->isDefault());
        if (byButton)
            w->btnExit->click();
        else
            drive::press(Qt::Key_Escape);
        // Pending events are processed so the close has taken effect before isLoaded is checked.
        QApplication::processEvents();
        EXPECT_FALSE(ui::Forms::isLoaded<frmTradeView>()) << byButton;
        ui::Forms::destroyAll();
    }
}

} // namespace

} // namespace frm_trade_view_test
