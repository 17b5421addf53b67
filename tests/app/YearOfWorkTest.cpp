// The year a window works on is the one the sales entry's year list shows. On the dealer's folder,
// started on 2027-01-06 with the list then moved to 2026: the customer register lists, writes and
// checks 2026 and says so in its caption, whether it was open before the move or opened after it; the
// entry's information panel shows the balance of the year its grid lists; the stock chart charts and
// names that year; a class toggle of a list refused for a period keeps its label with the list kept.
// What the folder holds: 한빛상회 (customer 1) opened 2026 owing 50,000 and owed 150,000 at its end,
// which 2027 opened with, and owes 210,000 after January's sale.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/WindowHelpers.h"
#include "customers/FrmClient.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "stock/frmOil.h"
#include "stock/frmStock.h"
#include "support/AppFolderTest.h"
#include "support/DealerFolder.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace year_of_work_test {

namespace {

class YearOfWorkTest : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, QDate(2027, 1, 6)));
        m_main = ui::Forms::get<frmMain>();
        m_main->show();
        m_main->OpenTrade(SectionSale);
        m_trade = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
        ASSERT_NE(m_trade, nullptr);
        drive::showActive(m_trade);
    }
    void TearDown() override
    {
        dealer_folder::CloseProgram();
        shell::setToday(QDate());
        dealer_folder::Test::TearDown();
    }

    // A key pressed and let go, as the grid answers the letting go.
    static void key(Qt::Key k)
    {
        QTest::keyPress(drive::focused(), k);
        QApplication::processEvents();
        QTest::keyRelease(drive::focused(), k);
        QApplication::processEvents();
    }

    QString yearFile(const QString& name) const { return QDir(m_app.dbFolder()).filePath(name); }

    // The entry's year list moved one year back, by its keys.
    void yearBack() { moveYear(Qt::Key_Up, QStringLiteral("2026")); }
    void moveYear(Qt::Key k, const QString& year)
    {
        ShowFormFront(m_trade);
        m_trade->CmbYY->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(drive::focused(), m_trade->CmbYY);
        drive::press(k);
        drive::press(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(m_trade->CmbYY->currentText(), year);
    }

    FrmClient* openRegister()
    {
        m_main->MenuClick(QStringLiteral("mnu고객등록"));
        auto* w = qobject_cast<FrmClient*>(ui::Forms::find(QStringLiteral("FrmClient")));
        if (w) drive::showActive(w);
        return w;
    }
    // The first record of the register's list, as the operator picks it.
    static void pickFirst(FrmClient* w)
    {
        ShowFormFront(w);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 2);
        key(Qt::Key_Up);
    }

    frmMain* m_main = nullptr;
    frmTrade* m_trade = nullptr;
    TerminateCatcher m_ending;
};

// Open before the move or opened after it, the register shows 2026's 한빛상회 (its opening balance of
// that year), a memo typed there goes into 2026's file alone, and its balance check names 2026.
TEST_F(YearOfWorkTest, TheCustomerRegisterWorksOnTheYearTheListShows)
{
    for (const bool openBefore : { true, false }) {
        SCOPED_TRACE(openBefore ? "open before the move" : "opened after the move");
        FrmClient* w = nullptr;
        if (openBefore) {
            w = openRegister();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 고객 등록 (2027년)"));
            pickFirst(w);
            EXPECT_EQ(w->txtInput[8]->text(), QStringLiteral("150000"));
        }
        yearBack();
        if (!openBefore) w = openRegister();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 고객 등록 (2026년)"));
        pickFirst(w);
        ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
        EXPECT_EQ(w->txtInput[8]->text(), QStringLiteral("50000"));

        const QString memo = openBefore ? QStringLiteral("단골") : QStringLiteral("배달 전 전화");
        w->txtInput[9]->setFocus();
        w->txtInput[9]->setText(memo);
        {
            ScriptedResponder answers;
            w->btnModify->click();
            EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(u'|').toStdString();
        }
        EXPECT_EQ(rowsOf(yearFile(dealer_folder::kOldYearFile), QStringLiteral("SELECT BNote FROM Customer WHERE Code = 1")),
            QStringList { memo });
        EXPECT_EQ(rowsOf(yearFile(dealer_folder::kNewYearFile),
                      QStringLiteral("SELECT ifnull(BNote, '') FROM Customer WHERE Code = 1")),
            QStringList { QString() });

        {
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("실행하시겠습니까?"), ui::Answer::Yes);
            answers.expectContains(QStringLiteral("2026년도 자료를 점검했습니다."));
            w->btnCalcBaln->click();
            EXPECT_FALSE(answers.pending());
        }
        ui::Forms::unload<FrmClient>();
        // Back on 2027 for the next round, the way the operator goes.
        moveYear(Qt::Key_Down, QStringLiteral("2027"));
    }
}

// The panel shows January's customer with 2027's balance; once the list shows 2026, it shows that
// customer's balance of 2026, the year of the grid it sits over.
TEST_F(YearOfWorkTest, TheInformationPanelShowsTheYearOfTheGrid)
{
    ASSERT_GE(m_trade->ListedRows, 1);
    SpreadGoCell(m_trade->grdList, ColCustomer, 2);
    key(Qt::Key_Up);
    ASSERT_EQ(m_trade->pnlInfo[0]->text(), QStringLiteral("한빛상회"));
    EXPECT_EQ(m_trade->pnlInfo[1]->text().remove(u',').trimmed(), QStringLiteral("210000"));
    yearBack();
    EXPECT_EQ(m_trade->pnlInfo[0]->text(), QStringLiteral("한빛상회"));
    EXPECT_EQ(m_trade->pnlInfo[1]->text().remove(u',').trimmed(), QStringLiteral("150000"));
}

// The stock chart opened from the entry charts the year it shows, names it, and follows the list.
TEST_F(YearOfWorkTest, TheStockChartChartsTheYearTheListShows)
{
    // The tank as counted at the end of 2026, before January's sale.
    execOn(yearFile(dealer_folder::kOldYearFile), { QStringLiteral("UPDATE Oil SET Stock = 4900 WHERE Code = 1") });
    StockLinked = true;
    m_trade->btnStock->click();
    auto* chart = qobject_cast<frmStock*>(ui::Forms::find(QStringLiteral("frmStock")));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("현재 재고량 (2027년)"));
    EXPECT_EQ(GetCellText(chart->grdList, 3, 1), QStringLiteral("5000"));
    yearBack();
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("현재 재고량 (2026년)"));
    EXPECT_EQ(GetCellText(chart->grdList, 3, 1), QStringLiteral("4900"));
}

// The oil and the staff and vehicle registers, open when the list moves, follow it and name the year;
// the oil register then shows 2026's stock of 실내등유.
TEST_F(YearOfWorkTest, TheStockRegistersFollowTheYearList)
{
    execOn(yearFile(dealer_folder::kOldYearFile), { QStringLiteral("UPDATE Oil SET Stock = 4900 WHERE Code = 1") });
    const char* const menus[] = { "mnu석유등록", "mnu배달자등록" };
    for (const char* menu : menus)
        m_main->MenuClick(QString::fromUtf8(menu));
    auto* oils = qobject_cast<frmOil*>(ui::Forms::find(QStringLiteral("frmOil")));
    auto* staff = ui::Forms::find(QStringLiteral("FrmCharge"));
    ASSERT_NE(oils, nullptr);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(oils->windowTitle(), QStringLiteral("석유명 등록 (2027년)"));
    EXPECT_EQ(staff->windowTitle(), QStringLiteral("판매 담당/차량 등록 (2027년)"));
    yearBack();
    EXPECT_EQ(oils->windowTitle(), QStringLiteral("석유명 등록 (2026년)"));
    EXPECT_EQ(staff->windowTitle(), QStringLiteral("판매 담당/차량 등록 (2026년)"));
    ShowFormFront(oils);
    oils->grdList->setFocus();
    SpreadGoCell(oils->grdList, 1, 2);
    key(Qt::Key_Up);
    EXPECT_EQ(oils->txtInput[1]->text(), QStringLiteral("4900"));
}

// The lists by staff and by district read one year file. Listed for January, then asked for their
// other class over a period reaching into December: refused plainly, they keep January's list of
// general customers, and the class button still names it.
TEST_F(YearOfWorkTest, AClassToggleRefusedForAPeriodKeepsItsLabelWithTheList)
{
    struct Window
    {
        const char* menu;
        const char* window;
        const char* button;
        int cols;
    };
    const Window windows[] = { { "mnu판매담당별", "frmVCharge", "keyCustomer", 10 },
        { "mnu지역별", "frmVillage", "btnGubun", 5 } };
    for (const Window& c : windows) {
        SCOPED_TRACE(c.window);
        m_main->MenuClick(QString::fromUtf8(c.menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(c.window)));
        ASSERT_NE(w, nullptr);
        drive::showActive(w);
        auto* toggle = w->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(toggle, nullptr);
        const auto listed = [w, &c] {
            QStringList rows;
            for (int r = 1; r <= w->filledRows(); ++r) {
                QStringList cells;
                for (int col = 1; col <= c.cols; ++col)
                    cells << GetCellText(w->grdList, col, r);
                rows << cells.join(u'|');
            }
            return rows;
        };
        {
            ScriptedResponder noBox;
            w->txtInput_1->setText(QStringLiteral("2027-01-01"));
            w->txtInput_2->setText(QStringLiteral("2027-01-05"));
            w->btnSearch->click();
        }
        const QStringList january = listed();
        const QString label = toggle->text();
        {
            ScriptedResponder refused;
            refused.expect(QStringLiteral("조회 기간이 2026년과 2027년에 걸쳐 있습니다. 이 현황은 한 해의 자료 파일만 "
                                          "읽으므로 한 해씩 나누어 조회하십시오."),
                QStringLiteral("Orvane"));
            w->txtInput_1->setText(QStringLiteral("2026-12-01"));
            toggle->click();
            EXPECT_FALSE(refused.pending());
        }
        EXPECT_EQ(toggle->text(), label);
        EXPECT_EQ(listed(), january);
        // Searched again for January, it lists the class the button names.
        {
            ScriptedResponder noBox;
            w->txtInput_1->setText(QStringLiteral("2027-01-01"));
            w->btnSearch->click();
        }
        EXPECT_EQ(toggle->text(), label);
        EXPECT_EQ(listed(), january);
        ui::Forms::destroyAll();
        m_main = ui::Forms::get<frmMain>();
        m_main->show();
    }
}

} // namespace

} // namespace year_of_work_test
