// The main window's children as the operator goes between them: closing one, however it is closed,
// brings back the window the operator came from with the focus where it was left, and every child
// carries the program's icon in its title bar, not the toolkit's.
#include "app/frmMain.h"

#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTest>

namespace child_windows_test {

namespace {

class ChildWindowsTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1) VALUES "
                              "(1, 0, '가나상회', '02-111-2222', '서울 강남구 개포동 12')"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '등유', 900, 1000, 100, 1, 1)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사')") });
        StockLinked = true;
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        StockLinked = false;
        CustomerFixture::TearDown();
    }

    // The main window as the day starts: the sales entry open in it.
    frmMain* started()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        drive::showActive(main);
        main->OpenTrade(SectionSale);
        QApplication::processEvents();
        return main;
    }

    // Opens a window the way the operator does: a menu entry, or "Window.button" clicked in the
    // window that opens it.
    static void open(frmMain* main, const char* how)
    {
        const QString way = QString::fromUtf8(how);
        if (way.startsWith(QStringLiteral("mnu"))) {
            main->MenuClick(way);
        } else {
            QWidget* form = ui::Forms::find(way.section(u'.', 0, 0));
            auto* button = form ? form->findChild<QAbstractButton*>(way.section(u'.', 1)) : nullptr;
            ASSERT_NE(button, nullptr) << how;
            button->click();
        }
        QApplication::processEvents();
    }

    static QWidget* activeChild(frmMain* main)
    {
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

struct CloseCase
{
    const char* before; // opens the window the operator works in
    const char* window; // its class
    const char* opens; // opens the child that is closed
    const char* child; // its class
    const char* closeBy; // "Esc", "Alt+X", "button" (its 닫기 button), "frame" (the title bar's close)
};

const CloseCase kCloses[] = {
    { "mnu고객등록", "FrmClient", "FrmClient.btnPrnAddress", "frmAddressList", "Esc" },
    { "mnu고객등록", "FrmClient", "FrmClient.btnPrnAddress", "frmAddressList", "Alt+X" },
    { "mnu고객등록", "FrmClient", "FrmClient.btnPrnAddress", "frmAddressList", "button" },
    { "mnu고객등록", "FrmClient", "FrmClient.btnPrnAddress", "frmAddressList", "frame" },
    { "mnu고객등록", "FrmClient", "mnu석유등록", "frmOil", "Esc" },
    { "mnu고객등록", "FrmClient", "mnu석유등록", "frmOil", "Alt+X" },
    { "mnu석유등록", "frmOil", "mnu배달자등록", "FrmCharge", "Esc" },
    { "mnu석유등록", "frmOil", "mnu배달자등록", "FrmCharge", "Alt+X" },
    { "mnu주유기", "frmOiler", "mnu배달자등록", "FrmCharge", "button" },
    { "mnu배달자등록", "FrmCharge", "mnu주유기", "frmOiler", "Esc" },
    { "mnu배달자등록", "FrmCharge", "mnu구매소등록", "FrmClient", "frame" },
};

// The operator works in a register with the sales entry open behind it, opens another child, closes
// it, and goes on typing: the register is in front again and takes the keys, and its Alt+X then
// closes the register, not the sales entry.
TEST_F(ChildWindowsTest, ClosingAChildBringsBackTheWindowTheOperatorCameFrom)
{
    for (const CloseCase& c : kCloses) {
        SCOPED_TRACE(std::string(c.opens) + " closed by " + c.closeBy);
        frmMain* main = started();
        open(main, c.before);
        QWidget* before = ui::Forms::find(QString::fromUtf8(c.window));
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(activeChild(main), before);
        const QPointer<QWidget> leftIn = drive::focused();
        ASSERT_TRUE(leftIn && before->isAncestorOf(leftIn));

        open(main, c.opens);
        QPointer<QWidget> child = ui::Forms::find(QString::fromUtf8(c.child));
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(activeChild(main), child.data());
        const std::string how = c.closeBy;
        // A register asks before it drops an entry it has begun; the operator answers Yes.
        const ui::Responder asked = ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Yes; });
        if (how == "Esc") {
            // A register opened on a new entry drops it at the first Esc and closes at the next.
            drive::press(Qt::Key_Escape);
            if (child && child->isVisible()) drive::press(Qt::Key_Escape);
        } else if (how == "Alt+X") {
            QTest::keyClick(drive::focused(), Qt::Key_X, Qt::AltModifier);
        } else if (how == "button") {
            child->findChild<QAbstractButton*>(QStringLiteral("btnExit"))->click();
        } else {
            main->mdiArea()->activeSubWindow()->close();
        }
        QApplication::processEvents();
        ui::setResponder(asked);
        ASSERT_TRUE(!child || !child->isVisible()) << "the child did not close";

        EXPECT_EQ(activeChild(main), before) << "in front: "
            << (activeChild(main) ? activeChild(main)->objectName().toStdString() : "nothing");
        EXPECT_EQ(drive::focused(), leftIn.data()) << "the focus: " << drive::focusName().toStdString();
        QTest::keyClick(drive::focused(), Qt::Key_X, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui::Forms::find(QString::fromUtf8(c.window)), nullptr) << "Alt+X closed another window";
        EXPECT_NE(ui::Forms::find(QStringLiteral("frmTrade")), nullptr) << "Alt+X closed the sales entry";
        ui::Forms::destroyAll();
        QApplication::processEvents();
    }
}

// Every child window reached from the menu shows the program's icon in its title bar.
TEST_F(ChildWindowsTest, EveryChildCarriesTheProgramsIcon)
{
    const QImage program = ProgramIcon().pixmap(16, 16).toImage();
    const QImage badge = QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage();
    ASSERT_NE(program, badge);
    frmMain* main = started();
    for (const char* how : { "mnu고객등록", "FrmClient.btnPrnAddress", "mnu구매소등록", "mnu석유등록", "mnu배달자등록",
             "mnu주유기", "mnu석유현재고", "mnu예약판매" })
        open(main, how);
    const QList<QMdiSubWindow*> children = main->mdiArea()->subWindowList();
    ASSERT_GE(children.size(), 7);
    for (QMdiSubWindow* sub : children) {
        SCOPED_TRACE(sub->widget()->objectName().toStdString());
        EXPECT_EQ(sub->windowIcon().pixmap(16, 16).toImage(), program);
    }
}


// In the sales entry Tab leads from the grid round its controls and back, and every stop on the way
// is in sight, so the focus shows where it stands: the year list is the first stop after the grid.
TEST_F(ChildWindowsTest, EveryTabStopOfTheSalesEntryIsInSight)
{
    frmMain* main = started();
    main->resize(1280, 900);
    QApplication::processEvents();
    QWidget* trade = ui::Forms::find(QStringLiteral("frmTrade"));
    ASSERT_NE(trade, nullptr);
    QWidget* grid = trade->findChild<QWidget*>(QStringLiteral("grdList"));
    ASSERT_TRUE(drive::focused() && grid->isAncestorOf(drive::focused()));
    drive::press(Qt::Key_Tab);
    EXPECT_EQ(drive::focusName(), QStringLiteral("CmbYY"));
    QStringList stops;
    for (int i = 0; i < 20 && !(drive::focused() && grid->isAncestorOf(drive::focused())); ++i) {
        QWidget* stop = drive::focused();
        ASSERT_NE(stop, nullptr);
        stops << stop->objectName();
        EXPECT_TRUE(trade->isAncestorOf(stop)) << "Tab left the window at " << stop->objectName().toStdString();
        EXPECT_FALSE(stop->visibleRegion().isEmpty()) << stop->objectName().toStdString() << " is out of sight";
        drive::press(Qt::Key_Tab);
    }
    EXPECT_TRUE(drive::focused() && grid->isAncestorOf(drive::focused())) << stops.join(u' ').toStdString();
    EXPECT_FALSE(stops.contains(QStringLiteral("chkLastYear")));
}

} // namespace

} // namespace child_windows_test
