// The entry window typed into as an operator types: Esc abandoning an open cell, a caller's number
// waiting for the text being typed, the kind's list, cells that show what the ledger holds after a
// refusal, a payment's date, the hint line after the cursor was sent on, the unit price's format, the
// arrows and typing in an open cell, and the year list stepped by arrows.
#include "ledger/frmTrade.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/FrmTransfer.h"
#include "ledger/LedgerFixture.h"
#include "links/CallerQueue.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace frm_trade_operator_keys_test {

namespace {

class frmTradeOperatorKeysTest : public EntryWindowFixture<LedgerFixture>
{
protected:
    void SetUp() override
    {
        EntryWindowFixture::SetUp();
        CallerQueue::instance().clear();
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
        EntryWindowFixture::TearDown();
    }

    static QLineEdit* openEdit() { return qobject_cast<QLineEdit*>(drive::focused()); }
    // The cursor to a cell of a listed line, through its customer cell as the operator comes there.
    static void goTo(frmTrade* w, int col, int row)
    {
        SpreadGoCell(w->grdList, ColCustomer, row);
        SpreadGoCell(w->grdList, col, row);
        QApplication::processEvents();
    }
    // The open cell typed over: its whole text is selected as it opens, and typing replaces it.
    static void typeOver(const QString& text)
    {
        ASSERT_NE(openEdit(), nullptr);
        ASSERT_EQ(openEdit()->selectedText(), openEdit()->text());
        drive::typeText(text);
        ASSERT_EQ(openEdit()->text(), text) << "typing over the selection replaces it";
    }
    // The shown text of a cell, as drawn.
    static QString drawn(frmTrade* w, int col, int row)
    {
        return w->grdList->model()->index(row - 1, col - 1).data(Qt::DisplayRole).toString();
    }
    qint64 tradeRows() { return ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong(); }
};

// The sale month in list order: codes 1, 9, 2, 10 (goods) and 3 (a payment), then the empty line 6.
constexpr int kPaymentLine = 5;
constexpr int kEmptyLine = 6;

TEST_F(frmTradeOperatorKeysTest, EscInAnOpenCellAbandonsWhatWasTypedThenListsTheMonth)
{
    struct Case
    {
        int mode;
        int col;
        const char* typed;
    };
    const Case cases[] = {
        { 1, ColDate, "0310" },
        { 1, ColCustomer, "도매" },
        { 1, ColOil, "경유" },
        { 1, ColQuantity, "99" },
        { 1, ColPrice, "1100" },
        { 1, ColAmount, "50000" },
        { 1, ColDC, "100" },
        { 1, ColCollect, "100" },
        { 1, ColUnpaid, "999" },
        { 1, ColCharge, "5톤" },
        { 0, ColQuantity, "99" },
        { 0, ColCollect, "100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 column %2").arg(c.mode).arg(c.col).toStdString());
        frmTrade* w = shown(c.mode);
        const QStringList before = everything();
        const int listed = w->ListedRows;
        goTo(w, c.col, 1);
        ASSERT_EQ(cursor(w), QPoint(c.col, 1));
        const QString old = cell(w, c.col, 1);
        typeOver(QString::fromUtf8(c.typed));
        {
            ScriptedResponder responder;
            drive::press(Qt::Key_Escape);
            EXPECT_EQ(responder.shown(), QStringList()) << "Esc asks nothing";
        }
        EXPECT_EQ(everything(), before) << "nothing typed is written";
        EXPECT_EQ(w->ListedRows, listed);
        EXPECT_EQ(cell(w, c.col, 1), old);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, listed + 1)) << "then the month list, at the new line";
        EXPECT_EQ(w->SavedCellText, QString());
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeOperatorKeysTest, EscInTheNewLinesCustomerCellClearsTheSearch)
{
    frmTrade* w = shown(1);
    const qint64 rows = tradeRows();
    ASSERT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    drive::typeText(QStringLiteral("가나"));
    ASSERT_EQ(openEdit()->text(), QStringLiteral("가나"));
    {
        ScriptedResponder responder;
        drive::press(Qt::Key_Escape);
        EXPECT_EQ(responder.shown(), QStringList());
    }
    EXPECT_EQ(tradeRows(), rows);
    EXPECT_EQ(cell(w, ColCustomer, kEmptyLine), QString());
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    ASSERT_NE(openEdit(), nullptr);
    EXPECT_EQ(openEdit()->text(), QString()) << "the cell opens empty for the next search";
    EXPECT_EQ(w->ListedRows, 5);
}

TEST_F(frmTradeOperatorKeysTest, CallerNumberWaitsWhileTheOperatorTypesACustomer)
{
    frmTrade* w = shown(1);
    const qint64 rows = tradeRows();
    drive::typeText(QStringLiteral("김"));

    ScriptedResponder responder;
    EXPECT_FALSE(w->InputFromSeeID(QStringLiteral("0311112222")));
    EnqueueCallerNumber(QStringLiteral("0501"));
    EXPECT_FALSE(w->InputFromSeeID(QString()));
    EXPECT_EQ(responder.shown(), QStringList());
    EXPECT_EQ(CallerQueue::instance().items().size(), 1) << "the waiting number stays in the list";
    EXPECT_EQ(tradeRows(), rows);
    ASSERT_NE(openEdit(), nullptr);
    EXPECT_EQ(openEdit()->text(), QStringLiteral("김")) << "what is typed stays";
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
}

TEST_F(frmTradeOperatorKeysTest, KindListClosesAfterEachAnswerAndArrowsMoveBetweenLines)
{
    frmTrade* w = shown(1);
    const QStringList before = everything();
    // The list is chosen from its drop-down: Space opens it, an arrow and Enter pick the other kind.
    auto choose = [&](int row, ui::Answer answer, const char* expected) {
        const Qt::Key other = cell(w, ColKind, row) == QStringLiteral("판매") ? Qt::Key_Down : Qt::Key_Up;
        goTo(w, ColKind, row);
        EXPECT_FALSE(w->grdList->isEditing()) << "the kind cell opens only when asked";
        ScriptedResponder responder;
        responder.expect(QString::fromUtf8(expected), QString(), answer);
        QTest::keyClick(drive::focused(), Qt::Key_Space);
        QApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(w->grdList->indexWidget(w->grdList->currentIndex()));
        EXPECT_NE(combo, nullptr);
        if (combo) {
            // The entries show whole in the open cell.
            EXPECT_GE(combo->width(), combo->sizeHint().width());
            QWidget* list = combo->view();
            EXPECT_TRUE(list->isVisible());
            QTest::keyClick(list, other);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(responder.pending());
        EXPECT_EQ(w->grdList->indexWidget(w->grdList->model()->index(row - 1, ColKind - 1)), nullptr)
            << "the list closes after the answer";
    };

    // Refused on a line that is not the newest; Down then moves to the next line and asks nothing.
    choose(4, ui::Answer::Ok, "구분을 변경할 수 없습니다. 삭제후 다시 등록하세요.");
    EXPECT_EQ(cell(w, ColKind, 4), QStringLiteral("판매"));
    {
        ScriptedResponder responder;
        drive::press(Qt::Key_Down);
        EXPECT_EQ(responder.shown(), QStringList());
    }
    EXPECT_EQ(cursor(w), QPoint(ColKind, kPaymentLine));
    EXPECT_EQ(cell(w, ColKind, 4), QStringLiteral("판매"));
    EXPECT_EQ(everything(), before);

    // No on the newest line: the kind stays, Up moves up.
    choose(kPaymentLine, ui::Answer::No, "선택하신 구분으로 변경하겠습니까?");
    EXPECT_EQ(cell(w, ColKind, kPaymentLine), QStringLiteral("수금"));
    {
        ScriptedResponder responder;
        drive::press(Qt::Key_Up);
        EXPECT_EQ(responder.shown(), QStringList());
    }
    EXPECT_EQ(cursor(w), QPoint(ColKind, 4));
    EXPECT_EQ(everything(), before);

    // Yes: the payment becomes a sale line, written, and the cursor goes on to its oil.
    choose(kPaymentLine, ui::Answer::Yes, "선택하신 구분으로 변경하겠습니까?");
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Section FROM Trade WHERE Code = 3")), "1");
    EXPECT_EQ(cursor(w), QPoint(ColOil, kPaymentLine));
}

TEST_F(frmTradeOperatorKeysTest, RefusedAndUnwrittenCellsShowWhatTheLedgerHolds)
{
    struct Case
    {
        int col;
        const char* typed;
        const char* message; // "" when nothing is asked
        const char* shown;
    };
    const Case cases[] = {
        { ColUnpaid, "999", "", "70000" },
        { ColCollect, "200000", "수금금액이 판매금액보다 클 수 없습니다.", "30000" },
        { ColQuantity, "1x", "숫자만 입력하십시오!", "100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        frmTrade* w = shown(1);
        const QStringList before = everything();
        goTo(w, c.col, 1);
        typeOver(QString::fromUtf8(c.typed));
        {
            ScriptedResponder responder;
            if (c.col == ColCollect) responder.expect(QStringLiteral("수금금액을 변경하시겠습니까?"), QString(), ui::Answer::Yes);
            if (*c.message) responder.expect(QString::fromUtf8(c.message));
            drive::press(Qt::Key_Right);
            EXPECT_FALSE(responder.pending());
        }
        EXPECT_EQ(cell(w, c.col, 1), QString::fromUtf8(c.shown));
        EXPECT_EQ(everything(), before);
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeOperatorKeysTest, PaymentDateTypedIsTheDateListedAndCounted)
{
    frmTrade* w = shown(1);
    goTo(w, ColDate, kPaymentLine);
    typeOver(QStringLiteral("0320"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("입력하신 일자로 변경하시겠습니까?"), QStringLiteral("일자 변경"), ui::Answer::Yes);
        drive::press(Qt::Key_Return);
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT DealDate, DeciDate FROM Trade WHERE Code = 3")), "2026-03-20|2026-03-20");
    drive::press(Qt::Key_Escape);
    EXPECT_EQ(cell(w, ColDate, kPaymentLine), QStringLiteral("03-20")) << "the reloaded list shows the date typed";
    EXPECT_EQ(cell(w, ColCode, kPaymentLine), QStringLiteral("3"));
    EXPECT_EQ(w->EntryDate, QStringLiteral("03-20"));
}

// After a box the keys go where they went: on a sales line, a command whose question is answered and
// whose refusal (no last year's file to carry balances over from) is closed by Enter leaves the grid
// taking F2 and typing, and a sale typed by keys then is entered.
TEST_F(frmTradeOperatorKeysTest, AfterABoxASaleTypedByKeysIsEntered)
{
    frmTrade* w = shown(1);
    goTo(w, ColQuantity, 2);
    const qint64 before = tradeRows();
    {
        const ui::Responder scripted = ui::setResponder({});
        QStringList texts;
        ModalScript boxes([&texts](QDialog* box) {
            if (const auto* message = qobject_cast<QMessageBox*>(box)) texts << message->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        BalanceRecarryCommand(w);
        ui::setResponder(scripted);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("전년도 DB파일을 찾을 수 없습니다."))) << texts.last().toStdString();
    }
    // The operator's next keys come through the event loop, after the window is back.
    ASSERT_TRUE(QTest::qWaitFor([] { return drive::focused() != nullptr; }, 1000)) << "nothing takes the keys after the box";
    ASSERT_TRUE(w->isAncestorOf(drive::focused())) << drive::focusName().toStdString();
    drive::press(Qt::Key_F2);
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    drive::typeText(QStringLiteral("가나상"));
    drive::press(Qt::Key_Return);
    drive::typeText(QStringLiteral("등유"));
    drive::press(Qt::Key_Return);
    drive::typeText(QStringLiteral("250"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(tradeRows(), before + 1);
    EXPECT_EQ(rowsText(QStringLiteral("SELECT CuCode, OCode, Quantity FROM Trade WHERE Code = (SELECT max(Code) FROM Trade)")),
        "1|1|250");
}

TEST_F(frmTradeOperatorKeysTest, HintNamesTheCellTheCursorIsIn)
{
    frmTrade* w = shown(1);
    // After a refusal the cursor is back in the quantity cell, and so is the hint.
    goTo(w, ColQuantity, 1);
    typeOver(QStringLiteral("1x"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("숫자만 입력하십시오!"));
        drive::press(Qt::Key_Return);
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_EQ(cursor(w), QPoint(ColQuantity, 1));
    EXPECT_EQ(w->pnlCaption->text(), QStringLiteral("판매량을 입력하세요."));

    // From a listed line down into the new line: its customer cell, and the search hint.
    for (const int col : { ColDate, ColOil, ColCollect, ColCharge }) {
        SCOPED_TRACE(col);
        goTo(w, col, kPaymentLine);
        ASSERT_EQ(cursor(w), QPoint(col, kPaymentLine));
        drive::press(Qt::Key_Down);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
        EXPECT_EQ(w->pnlCaption->text(), QStringLiteral("전화 4자리, 상호, 번지로 검색"));
    }
}

TEST_F(frmTradeOperatorKeysTest, UnitPriceShowsDecimalsOnlyWhenItHasSome)
{
    exec({ QStringLiteral("UPDATE Trade SET Cost = 1250 WHERE Code = 1"),
        QStringLiteral("UPDATE Trade SET Cost = 1250.5 WHERE Code = 9"),
        QStringLiteral("UPDATE Trade SET Cost = 1234567.25 WHERE Code = 2") });
    frmTrade* w = shown(1);
    EXPECT_EQ(drawn(w, ColPrice, 1), QStringLiteral("1,250"));
    EXPECT_EQ(drawn(w, ColPrice, 2), QStringLiteral("1,250.5"));
    EXPECT_EQ(drawn(w, ColPrice, 3), QStringLiteral("1,234,567.25"));
    EXPECT_EQ(drawn(w, ColPrice, kPaymentLine), QStringLiteral("0")) << "a payment has no price";
    EXPECT_EQ(drawn(w, ColQuantity, 3), QStringLiteral("10.5"));
    // The cell reads back as the ledger reads it.
    EXPECT_EQ(cell(w, ColPrice, 2), QStringLiteral("1250.5"));
}

TEST_F(frmTradeOperatorKeysTest, ArrowsLeaveAWhollySelectedCellAtTheFirstPress)
{
    frmTrade* w = shown(1);
    goTo(w, ColCustomer, 1);
    // Customer, kind, oil, quantity, unit price: one press each.
    for (const int col : { ColKind, ColOil, ColQuantity, ColPrice }) {
        drive::press(Qt::Key_Right);
        EXPECT_EQ(cursor(w), QPoint(col, 1));
    }
    for (const int col : { ColQuantity, ColOil, ColKind, ColCustomer }) {
        drive::press(Qt::Key_Left);
        EXPECT_EQ(cursor(w), QPoint(col, 1));
    }
    // Within a text whose caret stands inside, the caret moves first.
    goTo(w, ColQuantity, 1);
    ASSERT_NE(openEdit(), nullptr);
    drive::press(Qt::Key_End);
    drive::press(Qt::Key_Left);
    EXPECT_EQ(cursor(w), QPoint(ColQuantity, 1));
    EXPECT_EQ(openEdit()->cursorPosition(), 2);

    // The full date cell takes digits with the caret anywhere, over the characters after it.
    goTo(w, ColDate, 1);
    ASSERT_EQ(openEdit()->text(), QStringLiteral("03-02"));
    drive::press(Qt::Key_Home);
    drive::typeText(QStringLiteral("0310"));
    EXPECT_EQ(openEdit()->text(), QStringLiteral("03-10"));
    drive::press(Qt::Key_Left);
    drive::press(Qt::Key_Left);
    drive::typeText(QStringLiteral("2"));
    EXPECT_EQ(openEdit()->text(), QStringLiteral("03-20"));
    drive::press(Qt::Key_Escape);
}

TEST_F(frmTradeOperatorKeysTest, YearListArrowsOnlyStepAndEnterOpensTheYear)
{
    // 2027 has no file: the arrows pass it on the way to 2028.
    const QString later = app.copyYearFile(QStringLiteral("OIL2028.MDB"));
    frmTrade* w = shown(1);
    w->CmbYY->setFocus();
    QApplication::processEvents();
    {
        ScriptedResponder responder;
        drive::press(Qt::Key_Down);
        drive::press(Qt::Key_Down);
        EXPECT_EQ(responder.shown(), QStringList());
    }
    EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2028"));
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(yearPath)) << "no year opened by the steps";
    EXPECT_EQ(w->ListedRows, 5);

    drive::press(Qt::Key_Return);
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(later));
    EXPECT_EQ(w->ListedRows, 0);
    EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2028"));

    // Stepped back to a year and left by the focus: the year shown is the year open.
    w->CmbYY->setFocus();
    QApplication::processEvents();
    drive::press(Qt::Key_Up);
    drive::press(Qt::Key_Up);
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(later));
    w->grdList->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(yearPath));
    EXPECT_EQ(w->ListedRows, 5);
}

} // namespace

} // namespace frm_trade_operator_keys_test
