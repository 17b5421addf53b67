// The child windows of the main window open at the outer size they were drawn at (twips at 15 a
// pixel), read from the frames as shown, and their lists use the room: a statement window shows
// about twenty rows, a report window about twenty-three. Windows open where they were drawn, at the
// top left of the client area when nothing else is said, also while the sales entry fills it.
#include "app/frmMain.h"

#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "stock/frmStock.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace form_size_test {

namespace {

struct SizeCase
{
    const char* opener; // a menu of the main window, or a button of the window named after "/"
    const char* window;
    int widthTwips;
    int heightTwips;
};

// clang-format off
const SizeCase kSizes[] = {
    { "mnu거래명세표", "FrmDealList", 11730, 8640 },
    { "mnu판매미수금", "frmAmount", 11730, 8610 },
    { "mnu구매미지불", "frmAmount", 11730, 8610 },
    { "mnu판매고객별", "frmMutuality", 11730, 8610 },
    { "mnu판매일자별", "frmDealDate", 11730, 8610 },
    { "mnu구매일자별", "frmDealDate", 11730, 8610 },
    { "mnu판매석유별", "frmOilTrade", 11730, 8610 },
    { "mnu판매담당별", "frmVCharge", 11730, 8610 },
    { "mnu최종판매일", "frmLastDate", 11730, 8610 },
    { "mnu지역별", "frmVillage", 11730, 8610 },
    { "mnu예약판매", "frmTradeReserve", 11730, 8610 },
    { "mnu예약판매/btnToday", "frmReserve", 9210, 8130 },
    { "mnu석유등록", "frmOil", 7380, 6270 },
    { "mnu주유기", "frmOiler", 6960, 4410 },
};
// clang-format on

class FormSizeTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        StockLinked = true;
        main = ui::Forms::get<frmMain>();
        drive::showActive(main);
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        CustomerFixture::TearDown();
    }

    QWidget* open(const SizeCase& c)
    {
        const QStringList steps = QString::fromUtf8(c.opener).split(QLatin1Char('/'));
        main->MenuClick(steps.at(0));
        QApplication::processEvents();
        if (steps.size() > 1) {
            QWidget* form = ui::Forms::find(ui::Forms::loaded().constLast());
            auto* button = form ? form->findChild<QAbstractButton*>(steps.at(1)) : nullptr;
            EXPECT_NE(button, nullptr) << c.opener;
            if (button) button->click();
            QApplication::processEvents();
        }
        return ui::Forms::find(QString::fromUtf8(c.window));
    }

    static QMdiSubWindow* frameOf(QWidget* window)
    {
        return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    }

    // The rows a list shows whole below its header.
    static int shownRows(const grid::Grid* grid)
    {
        return grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    }

    frmMain* main = nullptr;
};

TEST_F(FormSizeTest, ChildWindowsOpenAtTheOuterSizeTheyWereDrawnAt)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.window);
        QWidget* window = open(c);
        QMdiSubWindow* frame = frameOf(window);
        ASSERT_NE(frame, nullptr) << "not a child of the main window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        const QSize drawn(c.widthTwips / 15, c.heightTwips / 15);
        const QSize shown = frame->frameGeometry().size();
        EXPECT_EQ(shown.height(), drawn.height());
        // Columns fitted to their widest values in our font may need more than the drawn width: the
        // frame then grows as far as they need, and no further.
        EXPECT_GE(shown.width(), drawn.width());
        if (shown.width() > drawn.width()) {
            EXPECT_EQ(shown.width(), frame->minimumSizeHint().width());
        }
        // The window fills its frame: nothing of it hangs outside.
        EXPECT_TRUE(frame->rect().contains(window->geometry())) << "the window sticks out of its frame";
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "the operator can resize it";
        UnloadFormsExcept(QStringLiteral("frmMain"));
        QApplication::processEvents();
    }
}

TEST_F(FormSizeTest, ListsUseTheRoomOfTheirWindow)
{
    const struct
    {
        SizeCase opening;
        int rows;
    } cases[] = {
        { { "mnu거래명세표", "FrmDealList", 0, 0 }, 19 },
        { { "mnu판매미수금", "frmAmount", 0, 0 }, 22 },
        { { "mnu구매미지불", "frmAmount", 0, 0 }, 22 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening.opener);
        QWidget* window = open(c.opening);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const auto* grid = window->findChild<grid::Grid*>(QStringLiteral("grdList"));
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(shownRows(grid), c.rows);
        UnloadFormsExcept(QStringLiteral("frmMain"));
        QApplication::processEvents();
    }
}

// A window that says nothing of its place opens at the top left corner of the client area, wherever
// other windows stand; a window drawn at a place of its own keeps it.
TEST_F(FormSizeTest, WindowsOpenWhereTheyWereDrawnBesideTheSalesEntry)
{
    main->MenuClick(QStringLiteral("mnuOrvix"));
    QApplication::processEvents();
    ASSERT_NE(frameOf(ui::Forms::find(QStringLiteral("frmTrade"))), nullptr);
    const struct
    {
        const char* menu;
        const char* window;
        QPoint place;
    } cases[] = {
        { "mnu고객등록", "FrmClient", { 0, 0 } },
        { "mnu구매소등록", "FrmClient", { 0, 0 } },
        { "mnu배달자등록", "FrmCharge", { 0, 0 } },
        { "mnu예약판매", "frmTradeReserve", { 0, 0 } },
        { "mnu거래명세표", "FrmDealList", { 0, 0 } },
        { "mnu판매미수금", "frmAmount", { 0, 0 } },
        { "mnu주유기", "frmOiler", { 1380 / 15, 1230 / 15 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        main->MenuClick(QString::fromUtf8(c.menu));
        QApplication::processEvents();
        QMdiSubWindow* frame = frameOf(ui::Forms::find(QString::fromUtf8(c.window)));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->pos(), c.place);
        frame->close();
        QApplication::processEvents();
    }
}

} // namespace

} // namespace form_size_test
