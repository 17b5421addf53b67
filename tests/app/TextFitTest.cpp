// What the operator must read shows whole in the font the windows are drawn in: masked boxes hold
// their full numbers, list columns their widest realistic values, and the stock report's totals
// stand under their columns with every column in sight on an 800 by 600 screen.
#include "app/frmMain.h"
#include "core/WindowHelpers.h"
#include "core/frmEnvironment.h"
#include "core/frmPostCode.h"
#include "core/frmUser.h"
#include "customers/CustomerFixture.h"
#include "customers/FrmClient.h"
#include "customers/frmAddressList.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "ledger/LineValues.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "stock/FrmCharge.h"
#include "stock/frmChargeList.h"
#include "stock/frmNewCharge.h"
#include "stock/frmOil.h"
#include "stock/frmOilList.h"
#include "stock/frmOilStock.h"
#include "stock/frmOiler.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>
#include <memory>

namespace text_fit_test {

namespace {

// The room a line edit paints its text in: the style's contents rectangle less the edit's text
// margins and its inner margin of 2 pixels each side.
int textRoom(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    // Measuring from the contents rectangle with the style's frame width filled in lets the style
    // subtract the frame exactly as it does when it paints the edit.
    option.rect = box->contentsRect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // For example, a 100-pixel contents rectangle with no text margins leaves 100 - 0 - 0 - 4 = 96
    // pixels for the text.
    return contents.width() - margins.left() - margins.right() - 4;
}

// The room a grid cell paints its text in, as the style lays out an item and keeps a margin each side.
int cellRoom(grid::Grid* grid, int col, const QString& text)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    // Grid columns are numbered from 1 and model columns from 0. The first row's rectangle stands
    // for the whole column, since every row shares the column's width.
    option.rect = grid->visualRect(grid->model()->index(0, col - 1));
    // With grid lines on, the table view paints each cell one pixel narrower, leaving room for the
    // line. The measured cell has to lose that pixel too.
    if (grid->showGrid()) option.rect.adjust(0, 0, -1, 0);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const QRect textRect = grid->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, grid);
    // The item's text rectangle still gets the focus frame margin plus one pixel taken off each
    // side. For example, a 120-pixel text rectangle with a margin of 2 leaves 120 - 2 * 3 = 114.
    return textRect.width() - 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

// Every test builds its windows through ui::Forms on top of the customer fixture's data, then
// measures them once they are laid out on screen.
class TextFitTest : public CustomerFixture
{
protected:
    void TearDown() override
    {
        // The windows handed out by ui::Forms are destroyed before the base fixture's teardown, so
        // none outlives its test.
        ui::Forms::destroyAll();
        CustomerFixture::TearDown();
    }

    template <class T> T* open()
    {
        // InitForm runs before the window is shown, and the test waits for it to be exposed.
        // Widths and fonts are read only after the window has its final layout.
        T* window = ui::Forms::get<T>();
        window->InitForm();
        ShowChild(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // A window that is not a child of the main window (a pop-up list or a dialog), shown as it stands.
    template <class T> T* pop(T* window)
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
};

// One masked or plain text box, with the text it must show whole.
struct BoxCase
{
    // The window and box labels are only used to name the case in the failure trace.
    const char* window;
    const char* box;
    // A finder rather than a pointer, so the box is looked up when its case runs.
    std::function<QLineEdit*()> find;
    QString text; // what the box shows, as the operator reads it
};

TEST_F(TextFitTest, EveryMaskedBoxOfTheRegistersHoldsItsWholeNumber)
{
    FrmClient* client = open<FrmClient>();
    FrmCharge* charge = open<FrmCharge>();
    frmNewClient* newClient = pop(ui::Forms::get<frmNewClient>());
    frmNewCharge* newCharge = pop(ui::Forms::get<frmNewCharge>());
    // The user and settings dialogs are owned by the test and destroyed when it ends, not kept by
    // ui::Forms.
    const auto user = std::make_unique<frmUser>();
    pop(user.get());
    const auto settings = std::make_unique<frmEnvironment>();
    pop(settings.get());
    // Each factory captures an index and returns a finder for that entry of the window's input
    // array.
    auto clientBox = [client](int i) { return [client, i] { return client->txtInput[size_t(i)]; }; };
    auto chargeBox = [charge](int i) { return [charge, i] { return charge->txtInput[size_t(i)]; }; };
    auto newClientBox = [newClient](int i) { return [newClient, i] { return newClient->txtInput[size_t(i)]; }; };
    auto newChargeBox = [newCharge](int i) { return [newCharge, i] { return newCharge->txtInput[size_t(i)]; }; };
    // The user and settings boxes are found by object name. A name that matches nothing gives a
    // null box.
    auto named = [](QWidget* window, const char* name) {
        return [window, name] { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    };
    // Each value is the longest form an operator would realistically type into that box.
    const BoxCase cases[] = {
        { "FrmClient", "상호", clientBox(0), QStringLiteral("한빛에너지주식회사") },
        { "FrmClient", "사업자NO", clientBox(1), QStringLiteral("123-45-67890") },
        { "FrmClient", "전화번호", clientBox(6), QStringLiteral("010-5555-6666") },
        { "FrmClient", "전화번호 2", clientBox(10), QStringLiteral("031-9876-5432") },
        { "FrmClient", "전화번호 3", clientBox(11), QStringLiteral("010-5555-6666") },
        { "FrmClient", "전화번호 4", clientBox(12), QStringLiteral("0505-555-6666") },
        { "FrmCharge", "전화번호", chargeBox(FrmCharge::InTel), QStringLiteral("031-9876-5432") },
        { "FrmCharge", "핸드폰", chargeBox(FrmCharge::InCall), QStringLiteral("010-5555-6666") },
        { "FrmCharge", "주민번호", chargeBox(FrmCharge::InCertificate), QStringLiteral("800101-1234567") },
        { "FrmCharge", "우편번호", chargeBox(FrmCharge::InPost), QStringLiteral("410-010") },
        { "frmNewClient", "상호/성명", newClientBox(0), QStringLiteral("한빛에너지주식회사") },
        { "frmNewClient", "전화번호", newClientBox(2), QStringLiteral("010-5555-6666") },
        { "frmNewClient", "우편번호", newClientBox(3), QStringLiteral("410-010") },
        { "frmNewClient", "생년월일", newClientBox(7), QStringLiteral("1980-12-31") },
        { "frmNewClient", "등록일자", newClientBox(8), QStringLiteral("2026-12-31") },
        { "frmNewCharge", "담당/차번", newChargeBox(frmNewCharge::InName), QStringLiteral("경기12가3456") },
        { "frmNewCharge", "소속회사", newChargeBox(frmNewCharge::InCompany), QStringLiteral("한빛에너지주식회사") },
        { "frmNewCharge", "전화번호", newChargeBox(frmNewCharge::InTel), QStringLiteral("9876-5432") },
        { "frmNewCharge", "우편번호", newChargeBox(frmNewCharge::InPost), QStringLiteral("410-010") },
        { "frmNewCharge", "핸드폰", newChargeBox(frmNewCharge::InCall), QStringLiteral("010-5555-6666") },
        { "frmNewCharge", "주민번호", newChargeBox(frmNewCharge::InCertificate), QStringLiteral("800101-1234567") },
        { "frmUser", "사업자번호", named(user.get(), "txtInput_2"), QStringLiteral("123-45-67890") },
        { "frmUser", "우편번호", named(user.get(), "txtInput_3"), QStringLiteral("410-010") },
        { "frmEnvironment", "우편번호 처음", named(settings.get(), "txtPost_0"), QStringLiteral("100") },
        { "frmEnvironment", "우편번호 끝", named(settings.get(), "txtPost_1"), QStringLiteral("799") },
    };
    // Each box is filled the way its window fills it, checked for what it displays, measured, and
    // then scrolled to its end.
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.window), QString::fromUtf8(c.box)).toStdString());
        QLineEdit* box = c.find();
        auto* masked = qobject_cast<ui::MaskEdit*>(box);
        // The box as the window fills it: the digits into a mask, a number with dashes into a plain box.
        QString shown = c.text;
        // When the mask's pattern is exactly as long as the shown text, the mask supplies the
        // dashes, so only the digits go in. For example, "123-45-67890" goes in as "1234567890".
        // Otherwise the pattern is cleared and the text goes in as written.
        if (masked && !masked->pattern().isEmpty() && masked->pattern().size() == c.text.size())
            box->setText(QString(c.text).remove(QLatin1Char('-')));
        else {
            if (masked) masked->setPattern(QString());
            box->setText(c.text);
        }
        // This confirms that the mask turned the digits back into exactly the dashed form being
        // measured.
        ASSERT_EQ(box->displayText(), shown);
        // The text's advance plus one pixel must fit in the room the edit paints text in.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(shown) + 1, textRoom(box))
            << "width " << box->width() << " in " << box->font().family().toStdString();
        // With the cursor after the last digit the first one is still in sight.
        box->setCursorPosition(int(shown.size()));
        // Grabbing paints the box, which makes the edit work out its horizontal scroll for the new
        // cursor position.
        box->grab();
        // A point 4 pixels in from the contents edge falls on position 0 only if the text has not
        // scrolled left to keep the cursor in view.
        EXPECT_EQ(box->cursorPositionAt(QPoint(box->contentsRect().left() + 4, box->height() / 2)), 0);
    }
}

TEST_F(TextFitTest, TheStockWindowsAreDrawnInTheFixedPitchFont)
{
    // Each stock window is opened as a child of the main window.
    const QWidget* windows[] = { open<frmOil>(), open<frmOiler>(), open<frmOilStock>() };
    for (const QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->font().family(), QStringLiteral("굴림체"));
        // The size is compared exactly, at 9.75 points.
        EXPECT_EQ(window->font().pointSizeF(), 9.75);
        // The list is drawn in the font the window names, not in the program's default.
        const auto* grid = window->findChild<grid::Grid*>(QStringLiteral("grdList"));
        ASSERT_NE(grid, nullptr);
        // Comparing the resolved family from fontInfo means a substituted font still matches
        // whatever font ui::formFont resolves to.
        EXPECT_EQ(grid->fontInfo().family(), QFontInfo(ui::formFont()).family());
    }
}

// One list column, given by its 1-based grid column, with a value that must fit that column.
struct ColumnCase
{
    const char* list;
    std::function<grid::Grid*()> find;
    // This is the 1-based grid column. cellRoom subtracts one to get the model column.
    int col;
    QString text;
};

TEST_F(TextFitTest, ListColumnsShowTheirWidestRealisticValuesWhole)
{
    FrmClient* client = open<FrmClient>();
    FrmCharge* charge = open<FrmCharge>();
    auto clientList = [client] { return client->grdList; };
    auto chargeList = [charge] { return charge->grdList; };
    frmOil* oil = open<frmOil>();
    auto oilList = [oil] { return oil->grdList; };
    frmOiler* oiler = open<frmOiler>();
    auto oilerList = [oiler] { return oiler->grdList; };
    frmAddressList* mail = open<frmAddressList>();
    auto mailList = [mail] { return mail->grdList; };
    // The search lists are shown as top-level pop-ups, not as children of the main window.
    frmClientList* clientPop = pop(ui::Forms::get<frmClientList>());
    auto clientPopList = [clientPop] { return clientPop->spClient; };
    frmOilList* oilPop = pop(ui::Forms::get<frmOilList>());
    auto oilPopList = [oilPop] { return oilPop->spOil; };
    frmChargeList* chargePop = pop(ui::Forms::get<frmChargeList>());
    auto chargePopList = [chargePop] { return chargePop->spCharge; };
    frmPostCode* postPop = pop(ui::Forms::get<frmPostCode>());
    auto postPopList = [postPop] { return postPop->spAddress; };
    // The same long address is checked in every list that has an address column.
    const QString address = QStringLiteral("경기 고양시 일산동구 식사동 1234-56");
    // The first group holds realistic widest values. The second group holds the extremes each
    // figure column can be given.
    const ColumnCase cases[] = {
        { "customer register: name", clientList, 1, QStringLiteral("한빛에너지주식회사") },
        { "customer register: telephone", clientList, 3, QStringLiteral("010-5555-6666") },
        { "customer register: address", clientList, 4, address },
        { "staff register: vehicle", chargeList, FrmCharge::ColName, QStringLiteral("경기12가3456") },
        { "staff register: company", chargeList, FrmCharge::ColCompany, QStringLiteral("한빛에너지주식회사") },
        { "staff register: telephone", chargeList, FrmCharge::ColTel, QStringLiteral("031-9876-5432") },
        { "staff register: mobile", chargeList, FrmCharge::ColCall, QStringLiteral("010-5555-6666") },
        { "staff register: address", chargeList, FrmCharge::ColAddr, address },
        { "oil register: name", oilList, 1, QStringLiteral("실내등유(보일러용)") },
        { "oil register: cost", oilList, 2, QStringLiteral("12,345.67") },
        { "oil register: sale", oilList, 3, QStringLiteral("12,345.67") },
        { "oil register: opening stock", oilList, 4, QStringLiteral("-1,234,567") },
        { "oil register: stock", oilList, 5, QStringLiteral("-1,234,567") },
        { "dispenser ledger: oil", oilerList, 2, QStringLiteral("실내등유(보일러용)") },
        { "dispenser ledger: stock", oilerList, 3, QStringLiteral("-1234567") },
        { "dispenser ledger: date", oilerList, 4, QStringLiteral("26-12-31 23:59:59") },
        { "direct mail: name", mailList, 1, QStringLiteral("한빛에너지주식회사") },
        { "direct mail: address", mailList, 3, address },
        { "direct mail: postal code", mailList, 4, QStringLiteral("410-010") },
        { "customer search: name", clientPopList, 1, QStringLiteral("한빛에너지주식회사") },
        { "customer search: address", clientPopList, 2, address },
        { "customer search: telephone", clientPopList, 3, QStringLiteral("010-5555-6666") },
        { "oil search: name", oilPopList, 2, QStringLiteral("실내등유(보일러용)") },
        { "oil search: cost", oilPopList, 3, QStringLiteral("12,345.67") },
        { "oil search: sale", oilPopList, 4, QStringLiteral("12,345.67") },
        { "staff search: vehicle", chargePopList, 2, QStringLiteral("경기12가3456") },
        { "staff search: telephone", chargePopList, 3, QStringLiteral("031-9876-5432") },
        { "staff search: mobile", chargePopList, 4, QStringLiteral("010-5555-6666") },
        { "postal search: code", postPopList, 1, QStringLiteral("410010") },
        { "postal search: place", postPopList, 2, QStringLiteral("경기 고양시 일산동구 식사동") },
        // Every figure a register accepts, not only the realistic ones.
        { "oil register: the largest cost", oilList, 2, QStringLiteral("-2,147,483,647.00") },
        { "oil register: the largest sale", oilList, 3, QStringLiteral("-2,147,483,647.00") },
        { "oil register: the largest opening stock", oilList, 4, QStringLiteral("-99,999,999") },
        { "oil register: the largest stock", oilList, 5, QStringLiteral("-2,147,483,648") },
        { "dispenser ledger: the largest stock", oilerList, 3, QStringLiteral("-2147483648") },
        { "oil search: the largest cost", oilPopList, 3, QStringLiteral("-2,147,483,647.00") },
        { "oil search: the largest sale", oilPopList, 4, QStringLiteral("-2,147,483,647.00") },
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.list);
        grid::Grid* grid = c.find();
        // A search list starts empty; give it the row a search fills.
        if (grid->maxRows() == 0) grid->setMaxRows(1);
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(c.text), cellRoom(grid, c.col, c.text));
        // The column is in sight without scrolling, inside its window.
        const QRect cell = grid->visualRect(grid->model()->index(0, c.col - 1));
        EXPECT_LE(cell.right(), grid->viewport()->width());
        EXPECT_TRUE(QRegion(cell).subtracted(grid->viewport()->visibleRegion()).isEmpty())
            << "grid " << grid->width() << " in a window " << grid->window()->width() << " wide";
    }
}

// Figures the oil register stored show in its list as they are stored, not cut short.
TEST_F(TextFitTest, TheOilRegisterShowsTheFiguresItStoredWhole)
{
    // The Oil rows hold the extremes of a 32-bit int for cost and stock. The Trade rows carry
    // matching quantities for the same oil codes.
    execOn(yearPath, { QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                                      "(1, '등유', 2147483647, 15001400, 15001400, 1, 1), "
                                      "(2, '경유', -2147483647, 0.01, -2147483648, 1, 1)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES "
                       "(10, 2, 1, '등유', 15001400), (11, 2, 2, '경유', -99999999)") });
    frmOil* oil = open<frmOil>();
    grid::Grid* grid = oil->grdList;
    // Both inserted oils must appear as rows before any cell is read.
    ASSERT_GE(grid->maxRows(), 2);
    QStringList shown;
    // Rows 1 and 2, columns 2 to 5: cost, sale, opening stock and stock, as the column cases above
    // name them.
    for (int row = 1; row <= 2; ++row) {
        for (int col = 2; col <= 5; ++col) {
            // The text is read from the model's display role, which is the text the cell paints,
            // converted to 0-based indices.
            const QString text = grid->model()->index(row - 1, col - 1).data(Qt::DisplayRole).toString();
            shown << text;
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(text), cellRoom(grid, col, text))
                << "row " << row << " column " << col << ": " << text.toStdString();
        }
    }
    // The largest cost has to appear with its grouping and two decimals, not shortened.
    EXPECT_TRUE(shown.contains(QStringLiteral("2,147,483,647.00"))) << shown.join(u' ').toStdString();
    // 15001400 has to appear grouped in at least one of the figure cells read above.
    EXPECT_TRUE(shown.contains(QStringLiteral("15,001,400"))) << shown.join(u' ').toStdString();
}

// The largest quantity a line may carry, negative, shows whole in the sales entry's quantity column.
TEST_F(TextFitTest, TheSalesEntryShowsTheLargestQuantityWhole)
{
    frmTrade* trade = ui::Forms::get<frmTrade>();
    // The entry is opened for sales, and the quantity column is checked in that mode.
    trade->InitForm(SectionSale);
    ShowChild(trade);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trade));
    // Pinning the formatted limit means a change to either MaxQuantity or formatQuantity fails
    // here, before the width check.
    const QString largest = text::formatQuantity(-MaxQuantity);
    ASSERT_EQ(largest, QStringLiteral("-99,999,999.99"));
    // Row 1 is the first line of the entry grid. setCellText has to accept the value before it is
    // measured.
    ASSERT_TRUE(trade->grdList->setCellText(ColQuantity, 1, largest));
    // The width is measured with the grid's own font against the room in the quantity cell.
    EXPECT_LE(trade->grdList->fontMetrics().horizontalAdvance(largest), cellRoom(trade->grdList, ColQuantity, largest));
}

TEST_F(TextFitTest, TheStockReportsTotalsStandUnderTheirColumnsAllInSightAt800By600)
{
    // One oil with the longest realistic name, and two trades in sections 0 and 1 with quantities
    // large enough to give wide totals.
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '실내등유(보일러용)', 1, 1)"),
        QStringLiteral("INSERT INTO Trade (Section, OCode, OilName, Quantity) VALUES (0, 1, '실내등유', 98765432.25)"),
        QStringLiteral("INSERT INTO Trade (Section, OCode, OilName, Quantity) VALUES (1, 1, '실내등유', 87654321.75)") });
    // The flag is set before the menu opens the report, because the report is built when it opens.
    StockLinked = true;
    frmMain* main = ui::Forms::get<frmMain>();
    // The window is restored before resizing, so a maximized state cannot override the 800 by 600
    // size checked next.
    main->showNormal();
    main->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_EQ(main->size(), QSize(800, 600));
    // The report is opened the way the operator opens it, through the main window's menu command.
    main->MenuClick(QStringLiteral("mnu석유현재고"));
    auto* window = qobject_cast<frmOilStock*>(ui::Forms::find(QStringLiteral("frmOilStock")));
    ASSERT_NE(window, nullptr);
    // Pending events are processed so that the layout of the new subwindow and its grid has
    // settled before anything is measured.
    QApplication::processEvents();
    grid::Grid* grid = window->grdList;
    // The report sits in an MDI subwindow. That frame, not the report itself, must fit inside the
    // MDI area's viewport.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    QWidget* area = frame->mdiArea()->viewport();

    // The whole window, totals included, lies in the main window's client area.
    EXPECT_TRUE(area->rect().contains(frame->geometry())) << frame->geometry().width() << "x"
                                                          << frame->geometry().height();
    // The last column's rectangle must end inside the viewport.
    const int lastCol = grid->maxCols();
    const QRect last = grid->visualRect(grid->model()->index(0, lastCol - 1));
    EXPECT_LE(last.right(), grid->viewport()->width());
    // The column's viewport position equals its visual left only while no horizontal scroll offset
    // applies.
    EXPECT_EQ(grid->columnViewportPosition(lastCol - 1), last.left());

    // The four total boxes txtSum[0] to txtSum[3] belong under grid columns 3 to 6.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* total = window->txtSum[size_t(i)];
        const int col = 3 + i;
        // The column's left edge is mapped from viewport to window coordinates, so it can be
        // compared with the total box's own left edge.
        const int columnLeft = grid->viewport()->mapTo(window, QPoint(grid->columnViewportPosition(col - 1), 0)).x();
        EXPECT_EQ(total->mapTo(window, QPoint(0, 0)).x(), columnLeft);
        // A total must be exactly as wide as its column, not just start where the column starts.
        EXPECT_EQ(total->width(), grid->columnWidth(col - 1));
        EXPECT_TRUE(total->isVisible());
        // The total's text plus one pixel must fit the edit's text room, and the first row's cell
        // text must fit its cell.
        EXPECT_LE(total->fontMetrics().horizontalAdvance(total->text()) + 1, textRoom(total)) << total->text().toStdString();
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(grid->cellText(col, 1)), cellRoom(grid, col, grid->cellText(col, 1)));
    }
}

} // namespace

} // namespace text_fit_test
