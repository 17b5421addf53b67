// The text-message recipient window on a small year file: which customers each condition lists,
// the number chosen for each, the ticks and their counter, the keys, and the hand-off of the
// ticked rows to a stand-in text-message program.
#include "links/FrmSMS.h"

#include "core/GridHelpers.h"
#include "ledger/LedgerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/StandInProgram.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace frm_sms_test {

namespace {

// Each test starts from the fixture's year file with three more customers, so the listings below
// also hold two customers that are not inserted here; customer 10 has two numbers and customer 11
// has none.
class FrmSMSTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Fixing today makes the date box's default read 20260315 and gives the last-trade
        // condition a known reference day.
        shell::setToday(QDate(2026, 3, 15));
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Tel_Home2, Tel_Home3, Tel_Home4, TotNoPay) VALUES "
                              "(10, 0, '다온', '031-111-2222', '', '010-3333-4444', '011-9', 1000),"
                              "(11, 0, '라온', NULL, NULL, NULL, NULL, 999),"
                              "(12, 0, '마루', '011-555', NULL, NULL, NULL, -5)") });
    }
    void TearDown() override
    {
        // Destroying every form makes each test's Forms::get build a new window instead of reusing
        // one with the last test's ticks and options.
        ui::Forms::destroyAll();
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    FrmSMS* open()
    {
        FrmSMS* w = ui::Forms::get<FrmSMS>();
        drive::showActive(w);
        // The wait allows up to three seconds for rows to appear after showing; on timeout the
        // failure is recorded and the window is still returned.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->grdList->maxRows() > 0; }, 3000));
        return w;
    }
    // Grid rows are 1-based (row 0 holds the headers), and columns 1 to 4 are joined with '|', so
    // an unticked row starts with '|' and a ticked one with "1|".
    static QStringList listed(FrmSMS* w)
    {
        QStringList lines;
        for (int row = 1; row <= w->grdList->maxRows(); ++row)
            lines << QStringList { GetCellText(w->grdList, 1, row), GetCellText(w->grdList, 2, row),
                         GetCellText(w->grdList, 3, row), GetCellText(w->grdList, 4, row) }
                         .join(u'|');
        return lines;
    }
};

TEST_F(FrmSMSTest, TheFirstShowingListsEveryOrdinaryCustomerWithOneNumberEach)
{
    FrmSMS* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("문자 전송(SMS)"));
    // Customer 10 is shown with 010-3333-4444, not the 031 number in its first phone field, and
    // customer 11 with an empty number.
    EXPECT_EQ(listed(w), (QStringList { QStringLiteral("|가나상회|02-123-4567|"), QStringLiteral("|다온|010-3333-4444|"),
                             QStringLiteral("|라온||"), QStringLiteral("|마루|011-555|"), QStringLiteral("|잔액없음||") }));
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->optFilter[0]->isChecked());
    EXPECT_TRUE(w->txtName->isEnabled());
    EXPECT_FALSE(w->txtBalance->isEnabled());
    EXPECT_FALSE(w->txtDate_2->isEnabled());
    EXPECT_FALSE(w->chkNoTrade->isEnabled());
    EXPECT_EQ(w->txtBalance->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txtDate_2->clipText(), QStringLiteral("20260315"));
    EXPECT_EQ(drive::focused(), w->txtName);

    // Part of a name; an apostrophe is an ordinary character.
    w->txtName->setText(QStringLiteral("온"));
    w->btnSearch->click();
    EXPECT_EQ(listed(w), (QStringList { QStringLiteral("|다온|010-3333-4444|"), QStringLiteral("|라온||") }));
    w->txtName->setText(QStringLiteral("'"));
    w->btnSearch->click();
    EXPECT_TRUE(listed(w).isEmpty());
}

TEST_F(FrmSMSTest, TheBalanceAndLastTradeConditionsListWhatTheyName)
{
    FrmSMS* w = open();
    w->optFilter[1]->click();
    EXPECT_EQ(w->grdList->maxRows(), 0) << "choosing an option empties the list";
    EXPECT_EQ(GetCellText(w->grdList, 4, 0), QStringLiteral("미수금"));
    EXPECT_TRUE(w->txtBalance->isEnabled());
    EXPECT_FALSE(w->txtName->isEnabled());

    w->txtBalance->setFocus();
    w->txtBalance->selectAll();
    // The letters are dropped as they are typed, so "1a0x00" becomes 1000; the grouping comma is
    // only added when the focus leaves the box.
    QTest::keyClicks(w->txtBalance, QStringLiteral("1a0x00"));
    EXPECT_EQ(w->txtBalance->text(), QStringLiteral("1000")) << "only digits are taken";
    w->btnSearch->setFocus();
    EXPECT_EQ(w->txtBalance->text(), QStringLiteral("1,000"));
    w->btnSearch->click();
    // The bound is inclusive: customer 10 owes exactly 1,000 and is listed, while customer 11 at
    // 999 is not.
    EXPECT_EQ(listed(w), (QStringList { QStringLiteral("|가나상회|02-123-4567|60,000"), QStringLiteral("|다온|010-3333-4444|1,000") }));
    w->txtBalance->setText(QStringLiteral("0"));
    w->btnSearch->click();
    // With a bound of 0, customer 11 at 999 is listed, but customer 12 at -5 is not.
    EXPECT_EQ(w->grdList->maxRows(), 3) << "not negative";

    // Separators out of their groups make no number: "1,2" pasted is not read as 12, leaving the
    // box or searching with it.
    drive::showActive(w);
    w->txtBalance->setFocus();
    w->txtBalance->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,2"));
    // Pasting bypasses the per-key digit filter, which is the only way the comma-split text
    // reaches the box.
    w->txtBalance->paste(); // as its context menu pastes
    {
        // The responder expects the message under AppTitle's caption; an empty pending list means
        // the message was actually shown.
        ScriptedResponder messages;
        messages.expect(QStringLiteral("숫자만 입력하십시오!"), AppTitle);
        w->btnSearch->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(w->txtBalance->text(), QStringLiteral("1,2"));
    EXPECT_TRUE(w->txtBalance->hasFocus()) << "back to be typed again";
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("숫자만 입력하십시오!"), AppTitle);
        // Calling the slot directly runs the search's own check of the text, apart from any focus
        // change.
        w->btnSearch_Click();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(w->grdList->maxRows(), 0) << "nothing listed for it";
    w->txtBalance->setText(QStringLiteral("0"));

    w->optFilter[2]->click();
    EXPECT_EQ(GetCellText(w->grdList, 4, 0), QStringLiteral("최종거래일"));
    w->txtDate_2->setText(QStringLiteral("2026-03-08"));
    w->btnSearch->click();
    // Only the customer whose last trade, 2026-03-07, falls before the 8th is listed; ticking the
    // box adds the customers with no trade rows at all.
    EXPECT_EQ(listed(w), QStringList { QStringLiteral("|잔액없음||2026-03-07") });
    w->chkNoTrade->click();
    EXPECT_EQ(listed(w), (QStringList { QStringLiteral("|다온|010-3333-4444|"), QStringLiteral("|라온||"),
                             QStringLiteral("|마루|011-555|"), QStringLiteral("|잔액없음||2026-03-07") }));
}

// The listing reads every customer's last date in one statement; each row must still show what the
// one-customer question gives: the date cut to ten characters, the latest of every kind of ledger
// row, nothing for a customer without rows.
TEST_F(FrmSMSTest, TheLastTradeListingShowsWhatEachCustomersOwnQuestionGives)
{
    // Customer 10's latest row carries a time that must be cut off; customer 12's latest row
    // (section 5, 03-20) must win over its earlier section-1 row.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate) VALUES "
                          "(901, 1, 0, 10, '다온', '2026-03-01 23:59:59'),"
                          "(902, 5, 0, 10, '다온', '2026-02-27'),"
                          "(903, 5, 0, 12, '마루', '2026-03-20'),"
                          "(904, 1, 0, 12, '마루', '2026-01-05 08:00')") });
    struct Case
    {
        QString before;
        bool noTrade;
        QStringList rows;
    };
    // A bound of 03-02 lists 03-01 and a bound of 03-01 does not, so only dates strictly before
    // the bound count; customer 12 drops out at 03-02 because its latest date, not its earliest,
    // is compared.
    const Case cases[] = {
        { QStringLiteral("2026-03-02"), false, { QStringLiteral("|다온|010-3333-4444|2026-03-01") } },
        { QStringLiteral("2026-03-01"), false, {} },
        { QStringLiteral("2026-03-21"), false,
            { QStringLiteral("|가나상회|02-123-4567|2026-03-09"), QStringLiteral("|다온|010-3333-4444|2026-03-01"),
                QStringLiteral("|마루|011-555|2026-03-20"), QStringLiteral("|잔액없음||2026-03-07") } },
        { QStringLiteral("2026-03-02"), true,
            { QStringLiteral("|다온|010-3333-4444|2026-03-01"), QStringLiteral("|라온||") } },
    };
    FrmSMS* w = open();
    w->optFilter[2]->click();
    for (const Case& c : cases) {
        w->txtDate_2->setText(c.before);
        w->chkNoTrade->setChecked(c.noTrade);
        w->btnSearch->click();
        EXPECT_EQ(listed(w), c.rows) << c.before.toStdString() << " no trade " << c.noTrade;
    }
    // Every listed date is the one-customer answer.
    w->txtDate_2->setText(QStringLiteral("2099-01-01"));
    w->chkNoTrade->setChecked(true);
    w->btnSearch->click();
    ASSERT_EQ(w->grdList->maxRows(), 5);
    // These are the customer codes in the order the listing shows its rows.
    const qint64 codes[] = { 1, 10, 11, 12, 4 };
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(GetCellText(w->grdList, 4, row), w->LastTradeDate(codes[row - 1])) << row;
}

TEST_F(FrmSMSTest, TicksCountAndColourTheirRowsAndTheAllBoxTicksAndUnticksEveryRow)
{
    FrmSMS* w = open();
    ASSERT_EQ(w->grdList->maxRows(), 5);
    w->grdList->setFocus();
    SpreadGoCell(w->grdList, 2, 2);
    // Space ticks row 2, a double click ticks row 4, and a double click on header row 0 ticks
    // nothing, which gives a count of 2.
    drive::press(Qt::Key_Space);
    w->grdList_DblClick(3, 4);
    w->grdList_DblClick(3, 0);
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("2"));
    // The colour covers every column of a ticked row, while row 1 stays white.
    EXPECT_EQ(w->grdList->cellBackColor(4, 2), SelectedRowColor());
    EXPECT_EQ(w->grdList->cellBackColor(1, 4), SelectedRowColor());
    EXPECT_EQ(w->grdList->cellBackColor(2, 1), QColor(255, 255, 255));

    w->ChkAll->click();
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("5"));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(GetCellText(w->grdList, 1, row), QStringLiteral("1"));
    w->ChkAll->click();
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("0"));
    EXPECT_EQ(w->grdList->cellBackColor(2, 4), QColor(255, 255, 255));

    // Ctrl+A anywhere, a block toggles each of its rows, and a new search starts from none.
    w->txtName->setFocus();
    QTest::keyClick(w->txtName, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w->ChkAll->isChecked());
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("5"));
    // With all five rows ticked, the block over rows 2 and 3 unticks both, leaving 3, and the
    // active cell moves to the block's far corner.
    w->grdList_BlockSelected(2, 2, 3, 3);
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("3"));
    EXPECT_EQ(w->grdList->activeCol(), 3);
    EXPECT_EQ(w->grdList->activeRow(), 3);
    w->btnSearch->click();
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->ChkAll->isChecked());
}

TEST_F(FrmSMSTest, TheTickedRowsGoToTheTextMessageProgram)
{
    StandInProgram program(app.path() + QStringLiteral("/HVSMS.exe"));
    FrmSMS* w = open();
    // Double clicks tick rows 1 and 2, the two customers expected in the file.
    w->grdList_DblClick(2, 1);
    w->grdList_DblClick(2, 2);
    ScriptedResponder responder;
    w->btnTrans[0]->click();
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.arguments(), QStringList { app.path() + QStringLiteral("/ExternTelNo.txt") });
    QFile list(app.path() + QStringLiteral("/ExternTelNo.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The ticked rows are written in grid order as name, comma, number, each ending in CR LF; the
    // bytes are compared exactly, not decoded as text.
    EXPECT_EQ(list.readAll(), QByteArray("\xB0\xA1\xB3\xAA\xBB\xF3\xC8\xB8,02-123-4567\r\n\xB4\xD9\xBF\xC2,010-3333-4444\r\n"));
    EXPECT_EQ(w->lblCountRec->text(), QStringLiteral("2")) << "the ticks stay";
}

TEST_F(FrmSMSTest, ABadDateKeepsTheFocusButTheExitButtonClosesAnyway)
{
    FrmSMS* w = open();
    w->optFilter[2]->click();
    w->txtDate_2->setFocus();
    w->txtDate_2->setText(QStringLiteral("2026-13-45"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요."), QStringLiteral("Orvane"));
        w->chkNoTrade->setFocus();
        // The short wait lets the focus change and the date check run before the focus is read.
        QTest::qWait(20);
        EXPECT_EQ(drive::focused(), w->txtDate_2);
    }
    // No message is expected here: the exit button closes the window even though the date box
    // still holds the invalid date.
    ScriptedResponder responder;
    w->btnExit->setFocus();
    w->btnExit->click();
    EXPECT_FALSE(ui::Forms::isLoaded<FrmSMS>());
}

} // namespace

} // namespace frm_sms_test
