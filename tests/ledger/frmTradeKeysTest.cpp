// The entry window under the operator's keys: the cursor and hint rules as the cursor moves, Enter
// from cell to cell, the customer, oil and staff look-ups that fill a new line, F4's deletion, and
// the information panel following the current line.
#include "ledger/frmTrade.h"

#include "core/GridHelpers.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "stock/frmNewCharge.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace frm_trade_keys_test {

namespace {

// The same fixture as the edit tests. Every case drives the window through key presses,
// SpreadGoCell and the grid's cells.
class frmTradeKeysTest : public EntryWindowFixture<LedgerFixture>
{
};

// The sale month of the fixture, in list order: codes 1, 9, 2, 10 (goods) and 3 (a payment), then
// the empty line 6.
constexpr int kPaymentLine = 5;
// One past the five listed lines: the line without a row, where new entries start.
constexpr int kEmptyLine = 6;

TEST_F(frmTradeKeysTest, HintLineNamesTheColumnTheCursorGoesTo)
{
    struct Case
    {
        int mode;
        int col;
        const char* hint;
    };
    const Case cases[] = {
        { 1, ColDate, "일자를 변경하세요." },
        { 1, ColKind, "구분을 선택하세요." },
        { 1, ColOil, "석유명을 입력하세요.  [검색:Enter]" },
        { 1, ColQuantity, "판매량을 입력하세요." },
        { 0, ColQuantity, "구매량을 입력하세요." },
        { 1, ColPrice, "판매단가를 입력하세요." },
        { 0, ColPrice, "구매단가를 입력하세요." },
        { 1, ColAmount, "판매금액을 입력하세요." },
        { 0, ColAmount, "구매금액을 입력하세요." },
        { 1, ColDC, "D/C 금액을 입력하세요." },
        { 1, ColCollect, "수금금액을 입력하세요." },
        { 0, ColCollect, "지불금액을 입력하세요." },
        { 1, ColCharge, "차번호를 입력하세요.  [검색:Enter]" },
        { 1, ColCustomer, "전화 4자리, 상호, 번지로 검색" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " column " << c.col);
        frmTrade* w = shown(c.mode);
        // From another column of a goods line with a row.
        SpreadGoCell(w->grdList, c.col == ColCharge ? ColCollect : ColCharge, 1);
        w->pnlCaption->setText(QStringLiteral("-"));
        SpreadGoCell(w->grdList, c.col, 1);
        EXPECT_EQ(w->pnlCaption->text(), QString::fromUtf8(c.hint));
        EXPECT_EQ(cursor(w), QPoint(c.col, 1));
        SpreadGoCell(w->grdList, ColUnpaid, 1);
        EXPECT_EQ(w->pnlCaption->text(), QString::fromUtf8(c.hint)) << "the unpaid column keeps the hint";
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeKeysTest, CursorRulesForPaymentsLinesWithoutRowAndTheStrayDate)
{
    frmTrade* w = shown(1);
    // The fixture layout the rest of the test relies on: five listed lines, the fifth a payment.
    ASSERT_EQ(w->ListedRows, 5);
    ASSERT_EQ(cell(w, ColKind, kPaymentLine), QStringLiteral("수금"));

    // A payment's amount columns are skipped both ways.
    SpreadGoCell(w->grdList, ColCustomer, kPaymentLine);
    SpreadGoCell(w->grdList, ColOil, kPaymentLine);
    // Right from the payment's oil cell passes over the amount columns to its collect cell.
    drive::press(Qt::Key_Right);
    EXPECT_EQ(cursor(w), QPoint(ColCollect, kPaymentLine));
    SpreadGoCell(w->grdList, ColDC, kPaymentLine); // left, past the caret in the amount
    EXPECT_EQ(cursor(w), QPoint(ColOil, kPaymentLine));
    // Down from a goods line's quantity onto the payment lands in its oil cell.
    SpreadGoCell(w->grdList, ColQuantity, kPaymentLine - 1);
    drive::press(Qt::Key_Down);
    EXPECT_EQ(cursor(w), QPoint(ColOil, kPaymentLine));

    // A line without a row starts at its customer cell.
    for (const int col : { ColOil, ColQuantity, ColDC }) {
        SCOPED_TRACE(col);
        SpreadGoCell(w->grdList, ColCustomer, kEmptyLine);
        SpreadGoCell(w->grdList, col, kEmptyLine);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
        SpreadGoCell(w->grdList, col, 1);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine)) << "nor does it leave from an amount column";
    }

    // A date typed on the empty line becomes the entry date; the cell is emptied when the cursor
    // leaves the line, and the new entry date comes back with the cursor.
    SpreadGoCell(w->grdList, ColDate, kEmptyLine);
    w->grdList->setCellText(ColDate, kEmptyLine, QStringLiteral("03-20"));
    SpreadGoCell(w->grdList, ColCustomer, kEmptyLine);
    drive::press(Qt::Key_Up);
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kPaymentLine));
    EXPECT_EQ(cell(w, ColDate, kEmptyLine), QString());
    SpreadGoCell(w->grdList, ColKind, kPaymentLine);
    drive::press(Qt::Key_Down);
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    EXPECT_EQ(cell(w, ColDate, kEmptyLine), QStringLiteral("03-20"));
    EXPECT_EQ(w->EntryDate, QStringLiteral("03-20"));
    EXPECT_TRUE(w->grdList->editModePermanent()) << "back from the kind column, cells open for typing";
    EXPECT_EQ(cell(w, ColDate, kPaymentLine), QStringLiteral("03-09")) << "a line with a row keeps its date";
}

TEST_F(frmTradeKeysTest, EnterMovesTheCursorOnceByColumn)
{
    // Nothing is typed, so each Enter only moves the cursor, and the stored rows must stay as they
    // were.
    const std::pair<int, int> steps[] = { { ColDate, ColCustomer }, { ColQuantity, ColAmount },
        { ColPrice, ColAmount }, { ColAmount, ColCollect }, { ColDC, ColCollect }, { ColCollect, ColCharge },
        { ColUnpaid, ColUnpaid } };
    frmTrade* w = shown(1);
    const QStringList before = everything();
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(from);
        SpreadGoCell(w->grdList, from, 1);
        drive::press(Qt::Key_Return);
        EXPECT_EQ(cursor(w), QPoint(to, 1));
    }
    EXPECT_EQ(everything(), before);

    // The staff cell of a line without a customer sends the operator to the customer first.
    SpreadGoCell(w->grdList, ColCustomer, kEmptyLine);
    SpreadGoCell(w->grdList, ColCharge, kEmptyLine);
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("상호명(소속회사)를 먼저 입력하세요"), AppTitle);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));

    // Enter on a payment's oil cell stays.
    SpreadGoCell(w->grdList, ColCustomer, kPaymentLine);
    SpreadGoCell(w->grdList, ColOil, kPaymentLine);
    drive::press(Qt::Key_Return);
    EXPECT_EQ(cursor(w), QPoint(ColOil, kPaymentLine));
    EXPECT_EQ(everything(), before);
}

// F2 from a written line's quantity jumps to the empty line with 03-15 already in its date cell
// and sets NewEntryPending. The customer look-up that follows clears the flag and moves on to the
// new line's oil cell.
TEST_F(frmTradeKeysTest, F2GoesToTheNewLineUntilTheNextCustomerLookUp)
{
    frmTrade* w = shown(1);
    SpreadGoCell(w->grdList, ColCustomer, 2);
    SpreadGoCell(w->grdList, ColQuantity, 2);
    drive::press(Qt::Key_F2);
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    EXPECT_EQ(cell(w, ColDate, kEmptyLine), QStringLiteral("03-15"));
    EXPECT_TRUE(w->NewEntryPending);

    drive::typeText(QStringLiteral("가나상"));
    drive::press(Qt::Key_Return);
    EXPECT_FALSE(w->NewEntryPending) << "the look-up ends it";
    EXPECT_EQ(cursor(w), QPoint(ColOil, w->EntryRow));
}

TEST_F(frmTradeKeysTest, RoadOfOneSaleAndOnePurchase)
{
    struct Case
    {
        int mode;
        const char* customerText;
        int cuCode;
        const char* name;
        const char* balance;
        int listedBefore; // the customer's lines of the year
        const char* oilText;
        int oilCode;
        const char* price;
        const char* chargeText;
        int chargeCode;
    };
    const Case cases[] = {
        { 1, "가나상", 1, "가나상회", "60,000 ", 3, "등유", 1, "1000", "김기사", 1 },
        { 0, "정유", 3, "정유공급", "500,000 ", 2, "경유", 2, "1200.5", "5톤", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frmTrade* w = shown(c.mode);
        LedgerInvariant invariant(ActiveDB);
        // The row the look-up makes is expected to take the next code after the highest one in
        // Trade.
        const int code = ActiveDB->scalar(QStringLiteral("SELECT max(Code) + 1 FROM Trade")).toInt();
        ASSERT_EQ(cursor(w), QPoint(ColCustomer, w->ListedRows + 1));

        drive::typeText(QString::fromUtf8(c.customerText));
        drive::press(Qt::Key_Return);
        const int line = c.listedBefore + 1;
        EXPECT_EQ(w->EntryRow, line);
        EXPECT_EQ(w->ListedRows, line);
        EXPECT_EQ(w->grdList->maxRows(), line + 1) << "an empty line after the new one";
        EXPECT_EQ(cursor(w), QPoint(ColOil, line));
        EXPECT_EQ(cell(w, ColDate, line), QStringLiteral("03-15"));
        EXPECT_EQ(cell(w, ColCustomer, line), QString::fromUtf8(c.name));
        EXPECT_EQ(cell(w, ColKind, line), KindText(c.mode, false));
        EXPECT_EQ(cell(w, ColCuCode, line), QString::number(c.cuCode));
        EXPECT_EQ(cell(w, ColCode, line), QString::number(code));
        // Panel boxes 0, 1 and 6 carry the name, the balance with its trailing space, and the
        // customer code.
        EXPECT_EQ(w->pnlInfo[0]->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(w->pnlInfo[1]->text(), QString::fromUtf8(c.balance));
        EXPECT_EQ(w->pnlInfo[6]->text(), QString::number(c.cuCode));
        EXPECT_FALSE(w->PopupOpen);
        EXPECT_TRUE(w->txtCuCode->text().isEmpty());
        // The row is written at the look-up, before any oil, with the customer, the mode as
        // Section and the entry date.
        EXPECT_EQ(rowsText(QStringLiteral("SELECT CuCode, Section, DealDate FROM Trade WHERE Code = %1").arg(code)),
            QStringLiteral("%1|%2|2026-03-15").arg(c.cuCode).arg(c.mode).toStdString());
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("customer"), LedgerStatus::Done, false));

        drive::typeText(QString::fromUtf8(c.oilText));
        drive::press(Qt::Key_Return);
        EXPECT_EQ(cursor(w), QPoint(ColQuantity, line));
        EXPECT_EQ(cell(w, ColOCode, line), QString::number(c.oilCode));
        // The price is filled in from the oil. The purchase's 1200.5 keeps its fraction in both
        // the cell and the row.
        EXPECT_EQ(cell(w, ColPrice, line), QString::fromUtf8(c.price));
        EXPECT_EQ(rowsText(QStringLiteral("SELECT OCode, OilName, Cost FROM Trade WHERE Code = %1").arg(code)),
            QStringLiteral("%1|%2|%3").arg(c.oilCode).arg(QString::fromUtf8(c.oilText), QString::fromUtf8(c.price))
                .toStdString());
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("oil"), LedgerStatus::Done, false));

        // The staff cell is reached directly, past quantity and the amounts. Enter on its text
        // stores CCode and starts the next new line, whose date cell already reads 03-15.
        SpreadGoCell(w->grdList, ColCharge, line);
        drive::typeText(QString::fromUtf8(c.chargeText));
        drive::press(Qt::Key_Return);
        EXPECT_EQ(cell(w, ColCCode, line), QString::number(c.chargeCode));
        EXPECT_EQ(rowsText(QStringLiteral("SELECT CCode FROM Trade WHERE Code = %1").arg(code)),
            std::to_string(c.chargeCode));
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, line + 1)) << "on to the next new line";
        EXPECT_EQ(cell(w, ColDate, line + 1), QStringLiteral("03-15"));
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("staff"), LedgerStatus::Done, false));
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeKeysTest, LookUpsThatFindNothingAskByModeAndClass)
{
    struct Case
    {
        int mode;
        bool wholesale;
        int col;
        const char* text;
        const char* question;
        const char* title;
    };
    // The customer question's wording depends on the mode and, in sale mode, on the class
    // btnSection switches to. Oil and staff have wordings of their own.
    const Case cases[] = {
        { 1, false, ColCustomer, "없는집", "검색된 고객이 없습니다.\r\n고객을 등록하시겠습니까?", "고객 검색" },
        { 1, true, ColCustomer, "없는집", "검색된 도매상이 없습니다.\r\n도매상을 등록하시겠습니까?", "도매상 검색" },
        { 0, false, ColCustomer, "없는집", "검색된 구매소이 없습니다.\r\n구매소을 등록하시겠습니까?", "구매소 검색" },
        { 1, false, ColOil, "없는기름", "검색된 석유가 없습니다.\r\n입력한 석유를 등록하시겠습니까?", "석유 검색" },
        { 1, false, ColCharge, "없는차",
            "검색된 판매 담당/차량이 없습니다.\r\n판매 담당/차량을 등록하시겠습니까?", "판매차량 검색" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        frmTrade* w = shown(c.mode);
        if (c.wholesale) w->btnSection->click();
        // The oil and staff are looked up on the first line with a row, emptied of them.
        const int line = c.col == ColCustomer ? w->ListedRows + 1 : 1;
        if (c.col != ColCustomer) {
            // The cell is emptied before the cursor comes onto it, so the typed text starts a
            // fresh look-up.
            w->grdList->setCellText(c.col, line, QString());
            SpreadGoCell(w->grdList, ColCustomer, line);
            SpreadGoCell(w->grdList, c.col, line);
        }
        const QStringList before = everything();
        drive::typeText(QString::fromUtf8(c.text));
        {
            ScriptedResponder responder;
            // Answering No to registering leaves the stored rows untouched in every case.
            responder.expect(QString::fromUtf8(c.question), QString::fromUtf8(c.title), ui::Answer::No);
            drive::press(Qt::Key_Return);
        }
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(w->PopupOpen);
        // After No the outcome depends on the column. The customer cell is emptied and no row is
        // made. The oil cell keeps the typed text with the cursor on it. The staff cell is emptied
        // and the cursor goes on to the next line's customer cell.
        if (c.col == ColCustomer) {
            EXPECT_EQ(cursor(w), QPoint(ColCustomer, line));
            EXPECT_EQ(cell(w, ColCustomer, line), QString());
            EXPECT_EQ(cell(w, ColCode, line), QString()) << "no line without a customer";
        } else if (c.col == ColOil) {
            EXPECT_EQ(cursor(w), QPoint(ColOil, line));
            EXPECT_EQ(cell(w, ColOil, line), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(cell(w, ColCharge, line), QString());
            EXPECT_EQ(cursor(w), QPoint(ColCustomer, line + 1));
        }
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeKeysTest, CustomerQuickAddOpensUnderTheYearListWithTheSearchText)
{
    frmTrade* w = shown(1);
    drive::typeText(QStringLiteral("새고객"));
    bool opened = false;
    ModalScript script([&](QDialog* dialog) {
        auto* add = qobject_cast<frmNewClient*>(dialog);
        ASSERT_NE(add, nullptr);
        opened = true;
        // The add window must sit at the bottom-left corner of CmbYY, in screen coordinates.
        EXPECT_EQ(add->pos(), w->CmbYY->mapToGlobal(QPoint(0, w->CmbYY->height())));
        EXPECT_EQ(add->txtInput[0]->text(), QStringLiteral("새고객"));
        // Rejected, so the empty line's customer cell stays empty with the cursor on it.
        dialog->done(QDialog::Rejected);
    });
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("검색된 고객이 없습니다.\r\n고객을 등록하시겠습니까?"),
            QStringLiteral("고객 검색"), ui::Answer::Yes);
        drive::press(Qt::Key_Return);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(cell(w, ColCustomer, kEmptyLine), QString());
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
}

// The staff quick-add opened from the entry keeps its own caption, with the text typed in its name box.
TEST_F(frmTradeKeysTest, StaffQuickAddIsTitledAsTheStaffRegisterWithTheSearchText)
{
    frmTrade* w = shown(1);
    w->grdList->setCellText(ColCharge, 1, QString());
    SpreadGoCell(w->grdList, ColCustomer, 1);
    SpreadGoCell(w->grdList, ColCharge, 1);
    drive::typeText(QStringLiteral("없는차"));
    bool opened = false;
    ModalScript script([&](QDialog* dialog) {
        auto* add = qobject_cast<frmNewCharge*>(dialog);
        ASSERT_NE(add, nullptr);
        opened = true;
        EXPECT_EQ(add->windowTitle(), QStringLiteral("판매 담당/차량 등록"));
        EXPECT_EQ(add->txtInput[frmNewCharge::InName]->text(), QStringLiteral("없는차"));
        // While the dialog is being rejected, any message it raises is answered Yes; the scripted
        // responder is put back afterwards.
        const ui::Responder asked = ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Yes; });
        dialog->reject();
        ui::setResponder(asked);
    });
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("검색된 판매 담당/차량이 없습니다.\r\n판매 담당/차량을 등록하시겠습니까?"),
            QStringLiteral("판매차량 검색"), ui::Answer::Yes);
        drive::press(Qt::Key_Return);
    }
    EXPECT_TRUE(opened);
}

TEST_F(frmTradeKeysTest, PickListOpensUnderTheCurrentCell)
{
    // Two ordinary customers whose names hold the text.
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES (5, 0, '상록', 0)") });
    frmTrade* w = shown(1);
    drive::typeText(QStringLiteral("상"));
    // Model indices start at 0 while grid lines and columns start at 1, hence kEmptyLine - 1 and
    // ColCustomer - 1. The list must open one pixel under the cell's bottom-left corner.
    const QRect cellRect = w->grdList->visualRect(w->grdList->model()->index(kEmptyLine - 1, ColCustomer - 1));
    const QPoint under = w->grdList->viewport()->mapToGlobal(cellRect.bottomLeft() + QPoint(0, 1));
    bool listed = false;
    ModalScript script([&](QDialog* dialog) {
        auto* pop = qobject_cast<frmClientList*>(dialog);
        ASSERT_NE(pop, nullptr);
        listed = true;
        EXPECT_EQ(pop->pos(), under);
        // Esc in the list's text box closes it with nothing chosen.
        QTest::keyClick(pop->txtClient, Qt::Key_Escape);
    });
    drive::press(Qt::Key_Return);
    EXPECT_TRUE(listed);
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, kEmptyLine));
    EXPECT_EQ(w->ListedRows, 5) << "nothing chosen, nothing reloaded";
}

TEST_F(frmTradeKeysTest, OilWithoutStockIsRefusedInSaleModeWhileLinked)
{
    StockLinked = true;
    // With oil 3 at no stock and StockLinked on, typing 휘발유 on a sale line is refused.
    exec({ QStringLiteral("UPDATE Oil SET Stock = 0 WHERE Code = 3") });
    frmTrade* w = shown(1);
    w->grdList->setCellText(ColOil, 1, QString());
    SpreadGoCell(w->grdList, ColCustomer, 1);
    SpreadGoCell(w->grdList, ColOil, 1);
    const QStringList before = everything();
    drive::typeText(QStringLiteral("휘발유"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("석유 재고가 없습니다."), AppTitle);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(cursor(w), QPoint(ColOil, 1));
    EXPECT_EQ(cell(w, ColOil, 1), QStringLiteral("휘발유")) << "the oil cell keeps what was typed";
    // The refused oil leaves txtOCode empty.
    EXPECT_TRUE(w->txtOCode->text().isEmpty());
}

TEST_F(frmTradeKeysTest, F4DeletesTheLineAndClosesTheGap)
{
    struct Case
    {
        const char* what;
        bool wholesale;
        int line;
        int cuCode;
        const char* balance; // the panel afterwards
        int oil;
        double stock;
    };
    const Case cases[] = {
        { "goods line", false, 1, 1, "-10,000", 1, 5100 },
        { "payment", false, kPaymentLine, 1, "81,000", 1, 5000 },
        { "only line", true, 1, 2, "0", 2, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file names 1, 5 and 11 keep each case's deletion apart; the wholesale case adds 10
        // to its line.
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(c.line + (c.wholesale ? 10 : 0)));
        YearDBPath = ActiveDB->path();
        frmTrade* w = shown(1);
        if (c.wholesale) w->btnSection->click();
        LedgerInvariant invariant(ActiveDB);
        const int listed = w->ListedRows;
        const QString code = cell(w, ColCode, c.line);
        const QString below = cell(w, ColCode, c.line + 1);
        SpreadGoCell(w->grdList, ColCustomer, c.line);
        // The staff cell's colour before F4, to be compared with its colour after the deletion.
        const QColor plain = w->grdList->cellBackColor(ColCharge, c.line);

        QColor during;
        QStringList strips;
        // Collects the notice strips shown while the key is handled.
        ModalScript script([&](QDialog* dialog) { drive::takeStrip(dialog, strips); });
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("선택하신 거래내역을 삭제하시겠습니까?"), QStringLiteral("거래내역 삭제"),
                ui::Answer::Yes);
            // Takes the ScriptedResponder's handler out by installing an empty one. It then wraps
            // that handler so the staff cell's colour is noted during the question before the
            // scripted answer is given. The handler goes back after the key.
            const ui::Responder scripted = ui::setResponder({});
            ui::setResponder([&](const ui::MessageRequest& request) {
                during = w->grdList->cellBackColor(ColCharge, c.line);
                return scripted(request);
            });
            drive::press(Qt::Key_F4);
            ui::setResponder(scripted);
        }
        EXPECT_EQ(during, QColor(255, 192, 192));
        EXPECT_EQ(strips, QStringList { QStringLiteral("거래내역을 삭제하였습니다.") });
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Code FROM Trade WHERE Code = %1").arg(code)), "");
        EXPECT_EQ(w->ListedRows, listed - 1);
        // One line fewer is listed, and the empty line is still at the end.
        EXPECT_EQ(w->grdList->maxRows(), listed);
        EXPECT_EQ(cell(w, ColCode, c.line), below) << "the lines below moved up";
        EXPECT_EQ(w->grdList->cellBackColor(ColCharge, c.line), plain);
        EXPECT_EQ(w->pnlInfo[1]->text().toStdString(), c.balance);
        EXPECT_DOUBLE_EQ(stockOf(c.oil), c.stock);
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("F4"), LedgerStatus::Done, false));
        if (w->ListedRows == 0) {
            EXPECT_EQ(cursor(w), QPoint(ColCustomer, 1));
            EXPECT_EQ(cell(w, ColDate, 1), QStringLiteral("03-15"));
            EXPECT_EQ(w->pnlCaption->text(), frmTrade::searchHint());
        }
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeKeysTest, F4AnsweredNoOrOnTheEmptyLineChangesNothing)
{
    frmTrade* w = shown(1);
    const QStringList before = everything();
    SpreadGoCell(w->grdList, ColCustomer, kEmptyLine);
    drive::press(Qt::Key_F4); // no question: an unexpected box fails the test
    SpreadGoCell(w->grdList, ColCustomer, 2);
    SpreadGoCell(w->grdList, ColOil, 2);
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택하신 거래내역을 삭제하시겠습니까?"), QStringLiteral("거래내역 삭제"),
            ui::Answer::No);
        // No to the question deletes nothing. The line's highlight goes back to white, and the
        // cursor ends on the line's customer cell, moved there from oil.
        drive::press(Qt::Key_F4);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->ListedRows, 5);
    EXPECT_EQ(w->grdList->cellBackColor(ColCharge, 2), QColor(Qt::white));
    EXPECT_EQ(cursor(w), QPoint(ColCustomer, 2));
}

TEST_F(frmTradeKeysTest, PanelFollowsTheCurrentLine)
{
    frmTrade* w = shown(1);
    SpreadGoCell(w->grdList, ColCustomer, 1);
    upOrDown(Qt::Key_Down); // 없는고객: no such customer
    upOrDown(Qt::Key_Up); // 가나상회
    EXPECT_EQ(w->pnlInfo[0]->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(w->pnlInfo[1]->text(), QStringLiteral("60,000 "));
    EXPECT_EQ(w->pnlInfo[2]->text(), QStringLiteral("02-123-4567"));
    EXPECT_EQ(w->pnlInfo[3]->text(), QStringLiteral("서울 중구 1"));
    EXPECT_EQ(w->pnlInfo[4]->text(), QStringLiteral("단골"));
    EXPECT_EQ(w->pnlInfo[5]->text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(w->pnlInfo[6]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblCard->text(), QStringLiteral("김가나"));
    EXPECT_EQ(w->txtMapFile->text(), QStringLiteral("map1.jpg"));
    EXPECT_EQ(w->txtPost->text(), QStringLiteral("100-101"));
    EXPECT_EQ(w->btnMap->text(), QStringLiteral("약도있슴"));

    upOrDown(Qt::Key_Down);
    EXPECT_EQ(w->pnlInfo[1]->text(), QString()) << "a customer no longer there";
    EXPECT_EQ(w->btnMap->text(), QString());
    EXPECT_EQ(w->pnlInfo[6]->text(), QStringLiteral("1"));

    // A click on the empty line empties the panel but for the code; the header line does nothing.
    w->grdList->setFocus();
    SpreadGoCell(w->grdList, ColCustomer, 4); // 잔액없음
    QTest::mouseClick(w->grdList->viewport(), Qt::LeftButton, {},
        w->grdList->visualRect(w->grdList->model()->index(3, ColCustomer - 1)).center());
    EXPECT_EQ(w->pnlInfo[0]->text(), QStringLiteral("잔액없음"));
    EXPECT_EQ(w->pnlInfo[1]->text(), QStringLiteral("0 "));
    EXPECT_EQ(w->btnMap->text(), QStringLiteral("약도없슴"));
    QTest::mouseClick(w->grdList->viewport(), Qt::LeftButton, {},
        w->grdList->visualRect(w->grdList->model()->index(kEmptyLine - 1, ColCustomer - 1)).center());
    EXPECT_EQ(w->pnlInfo[0]->text(), QString());
    EXPECT_EQ(w->pnlInfo[6]->text(), QStringLiteral("4"));
}

TEST_F(frmTradeKeysTest, F5AndF8ShowTheCounterpartsTotalsAndPayments)
{
    struct Case
    {
        Qt::Key key;
        bool emptyLine;
        const char* window; // "" for none
    };
    // F5 opens FrmSummary and F8 opens frmVDeci for a written line; on the empty line neither
    // opens any window.
    const Case cases[] = {
        { Qt::Key_F5, false, "FrmSummary" },
        { Qt::Key_F8, false, "frmVDeci" },
        { Qt::Key_F5, true, "" },
        { Qt::Key_F8, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("key %1 empty %2").arg(int(c.key)).arg(c.emptyLine).toStdString());
        frmTrade* w = shown(1);
        const int line = c.emptyLine ? kEmptyLine : 1;
        SpreadGoCell(w->grdList, ColCustomer, line);
        QStringList shownWindows;
        bool popupWhileShown = false;
        {
            ModalScript script([&](QDialog* dialog) {
                shownWindows << dialog->objectName();
                // PopupOpen is read while the window is up and must be false once it closes. The
                // cursor stays on the line's customer cell either way.
                popupWhileShown = w->PopupOpen;
                dialog->close();
            });
            drive::press(c.key);
        }
        EXPECT_EQ(shownWindows, *c.window ? QStringList { QString::fromUtf8(c.window) } : QStringList {});
        if (*c.window) {
            EXPECT_TRUE(popupWhileShown) << "the grid's events wait while the window is up";
        }
        EXPECT_FALSE(w->PopupOpen);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, line));
        ui::Forms::destroyAll();
    }
}

} // namespace

} // namespace frm_trade_keys_test
