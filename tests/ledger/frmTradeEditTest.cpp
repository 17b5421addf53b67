// Changing a written line in the entry window: the question each column asks (built from the
// mode's headers), what No puts back, the refusals and their texts, the writes through the ledger
// with the cursor moved on, F2's pause on writing, and many random edits keeping every balance and
// stock in step.
#include "ledger/frmTrade.h"

#include "core/GridHelpers.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>

namespace frm_trade_edit_test {

namespace {

// Adds nothing to EntryWindowFixture<LedgerFixture>. Each test works the window through the
// fixture's shown, cell, cursor, retype and everything helpers, and compares the stored rows
// before and after.
class frmTradeEditTest : public EntryWindowFixture<LedgerFixture>
{
};

// The sale month in list order: codes 1, 9, 2, 10 (goods) and 3 (a payment); the purchase month:
// code 5 (goods) and 6 (a payment).
constexpr int kPaymentLine = 5;

TEST_F(frmTradeEditTest, EachColumnAsksItsQuestionAndNoPutsTheOldTextBack)
{
    struct Case
    {
        int mode;
        int col;
        const char* typed;
        const char* question;
        const char* title;
    };
    // The quantity column is left out because leaving it asks no question; the Yes test expects
    // none for it. Both D/C titles are matched with their two spaces exactly as listed.
    const Case cases[] = {
        { 1, ColDate, "0310", "입력하신 일자로 변경하시겠습니까?", "일자 변경" },
        { 1, ColCustomer, "도매", "거래처를 변경하시겠습니까?", "거래처 변경" },
        { 1, ColOil, "경유", "석유명을 변경하시겠습니까?", "석유명 변경" },
        { 1, ColPrice, "1100", "판매단가를 변경하시겠습니까?", "판매단가 변경" },
        { 1, ColAmount, "50000", "판매금액를 변경하시겠습니까?", "판매금액 변경" },
        { 1, ColDC, "100", "D/C금액을 변경하시겠습니까?", "D/C금액  변경" },
        { 1, ColCollect, "100", "수금금액을 변경하시겠습니까?", "수금금액 변경" },
        { 1, ColCharge, "5톤", "차번호를 변경하시겠습니까?", "담당자 변경" },
        { 0, ColPrice, "950", "구매단가를 변경하시겠습니까?", "구매단가 변경" },
        { 0, ColAmount, "50000", "구매금액를 변경하시겠습니까?", "구매금액 변경" },
        { 0, ColDC, "100", "D/C금액을 변경하시겠습니까?", "D/C금액  변경" },
        { 0, ColCollect, "100", "지불금액을 변경하시겠습니까?", "지불금액 변경" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 column %2").arg(c.mode).arg(c.col).toStdString());
        // Mode 1 opens the sale month and mode 0 the purchase month, and the expected words in the
        // question and title follow the mode.
        frmTrade* w = shown(c.mode);
        const QStringList before = everything();
        SpreadGoCell(w->grdList, ColCustomer, 1);
        SpreadGoCell(w->grdList, c.col, 1);
        // Read before typing, so the text that No must put back can be compared afterwards.
        const QString old = cell(w, c.col, 1);
        ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        {
            // Exactly this question with this title must come up; an unexpected box fails.
            // pending() afterwards catches a question that was never asked.
            ScriptedResponder responder;
            responder.expect(QString::fromUtf8(c.question), QString::fromUtf8(c.title), ui::Answer::No);
            drive::press(Qt::Key_Return);
            EXPECT_FALSE(responder.pending());
        }
        EXPECT_EQ(cell(w, c.col, 1), old);
        EXPECT_EQ(cursor(w), QPoint(c.col, 1)) << "the cursor stays for the value to be typed again";
        EXPECT_EQ(everything(), before);
        // Accepts either state after the box closes: the confirmation flag still set, or the grid
        // holding focus again.
        EXPECT_TRUE(w->ConfirmShown || w->grdList->hasFocus());
        // Every form is torn down before the next case opens its own window.
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeEditTest, YesWritesThroughTheLedgerAndMovesTheCursorOn)
{
    // Code 1's balance of 60,000 moves by the change in the line's unpaid amount, 100,000 sold
    // less 30,000 collected. Quantity 120 makes 120,000 and the balance 80,000. Price 1,100 makes
    // 110,000 and 70,000. An amount of 50,000 is divided by the 1,000 price back to 50 litres,
    // balance 10,000. A D/C of 1,000 lowers the sale to 99,000 and the balance to 59,000.
    // Collecting 100,000 leaves -10,000. The date change moves no money, so its balance is not
    // checked.
    struct Case
    {
        int col;
        const char* typed;
        int next; // the column the cursor goes to
        const char* stored; // the row afterwards: DealDate, Quantity, Cost, SaleUnit, DC, SaleAll, Collect
        const char* balance; // the customer's balance in the panel
    };
    // Code 1: 100 litres at 1,000, 30,000 collected; the customer's balance 60,000.
    const Case cases[] = {
        { ColDate, "0310", ColCustomer, "2026-03-10|100|1000|100000|0|100000|30000", nullptr },
        { ColQuantity, "120", ColAmount, "2026-03-02|120|1000|120000|0|120000|30000", "80,000 " },
        { ColPrice, "1100", ColAmount, "2026-03-02|100|1100|110000|0|110000|30000", "70,000 " },
        { ColAmount, "50000", ColCollect, "2026-03-02|50|1000|50000|0|50000|30000", "10,000 " },
        { ColDC, "1000", ColCollect, "2026-03-02|100|1000|100000|1000|99000|30000", "59,000 " },
        { ColCollect, "100000", ColCharge, "2026-03-02|100|1000|100000|0|100000|100000", "-10,000 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        // Each column gets a ledger file of its own, named by the column's number, so one case's
        // write cannot show in the next. YearDBPath is pointed at that file before the window
        // opens.
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(c.col));
        YearDBPath = ActiveDB->path();
        frmTrade* w = shown(1);
        LedgerInvariant invariant(ActiveDB);
        SpreadGoCell(w->grdList, ColCustomer, 1);
        SpreadGoCell(w->grdList, c.col, 1);
        ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        {
            ScriptedResponder responder;
            // Quantity is written without a question. Every other column's question is matched by
            // its common ending and answered Yes.
            if (c.col != ColQuantity) responder.expectContains(QStringLiteral("변경하시겠습니까?"), ui::Answer::Yes);
            drive::press(Qt::Key_Return);
        }
        EXPECT_EQ(cursor(w), QPoint(c.next, 1));
        EXPECT_EQ(rowsText(QStringLiteral("SELECT DealDate, Quantity, Cost, SaleUnit, DC, SaleAll, Collect "
                                          "FROM Trade WHERE Code = 1")),
            c.stored);
        if (c.balance) {
            // The panel shows the balance with thousands commas and a trailing space. The next
            // check strips both and compares the result with balanceOf for customer 1.
            EXPECT_EQ(w->pnlInfo[1]->text().toStdString(), c.balance);
            EXPECT_EQ(w->pnlInfo[1]->text().remove(u',').trimmed(), QString::fromStdString(balanceOf(1)));
        }
        // The invariant captured before the edit must still hold after the write.
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("edit"), LedgerStatus::Done, false));
        // Typed as 0310, the date is stored as 2026-03-10 and shown as 03-10.
        if (c.col == ColDate) {
            EXPECT_EQ(cell(w, ColDate, 1), QStringLiteral("03-10"));
            EXPECT_EQ(w->EntryDate, QStringLiteral("03-10")) << "the next new line takes the changed date";
        }
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeEditTest, RefusalsSayWhyAndLeaveTheLineAsTheLedgerHoldsIt)
{
    struct Case
    {
        const char* what;
        int line;
        int col;
        const char* typed;
        bool asked; // a question answered Yes comes first
        const char* message;
        int cursorCol;
        bool linked;
    };
    // The 11-digit amount is beyond the ±2,147,483,647 the message names, and it is refused only
    // after its question is answered Yes. 6000 litres is refused on stock because that case alone
    // sets StockLinked. 0230 has four digits but names no real day. The payment's customer refusal
    // moves the cursor on to the oil cell; every other refusal keeps it in place.
    const Case cases[] = {
        { "quantity not a number", 1, ColQuantity, "10a", false, "숫자만 입력하십시오!", ColQuantity, false },
        { "more litres than in stock", 1, ColQuantity, "6000", false, "석유 재고량이 입력하신 석유유량보다 적습니다.",
            ColQuantity, true },
        { "amount of 11 digits", 1, ColAmount, "12345678901", true,
            "금액이 허용 범위(±2,147,483,647원)를 벗어나 저장할 수 없습니다.", ColAmount, false },
        { "month 13", 1, ColDate, "13-45", false, "날짜 형식이 잘못 되었습니다. 다시 입력하세요.", ColDate, false },
        { "four digits no date", 1, ColDate, "0230", false, "날짜 형식이 잘못 되었습니다. 다시 입력하세요.", ColDate,
            false },
        { "customer of a payment", kPaymentLine, ColCustomer, "도매", false,
            "수금로 변경되었을 경우 거래처를 변경할 수 없습니다.", ColOil, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every case, so the stock check is on only for the case that asks for it.
        StockLinked = c.linked;
        frmTrade* w = shown(1);
        const QStringList before = everything();
        SpreadGoCell(w->grdList, ColCustomer, c.line);
        SpreadGoCell(w->grdList, c.col, c.line);
        const QString old = cell(w, c.col, c.line);
        ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        {
            ScriptedResponder responder;
            if (c.asked) responder.expectContains(QStringLiteral("변경하시겠습니까?"), ui::Answer::Yes);
            // The refusal comes under AppTitle, after the question where the case has one.
            responder.expect(QString::fromUtf8(c.message), AppTitle);
            drive::press(Qt::Key_Return);
            EXPECT_FALSE(responder.pending());
        }
        // Nothing is kept: the old text is back and the stored rows are as before.
        EXPECT_EQ(cell(w, c.col, c.line), old);
        EXPECT_EQ(cursor(w), QPoint(c.cursorCol, c.line));
        EXPECT_EQ(everything(), before);
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeEditTest, OnlyTheNewestLineChangesItsKind)
{
    struct Case
    {
        int line;
        const char* message; // the refusal, or "" for the question answered Yes
        int cursorCol;
    };
    const Case cases[] = {
        { 1, "구분을 변경할 수 없습니다. 삭제후 다시 등록하세요.", -1 },
        { kPaymentLine, "", ColOil },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh ledger per case, since the accepted change is written.
        freshLedger(QStringLiteral("OIL2026_k%1.MDB").arg(c.line));
        YearDBPath = ActiveDB->path();
        frmTrade* w = shown(1);
        LedgerInvariant invariant(ActiveDB);
        const QStringList before = everything();
        const QString kind = cell(w, ColKind, c.line);
        SpreadGoCell(w->grdList, ColCustomer, c.line);
        SpreadGoCell(w->grdList, ColKind, c.line);
        // Opens the kind cell's list editor; the focused widget must then be its combo box.
        w->grdList->edit(w->grdList->currentIndex());
        auto* list = qobject_cast<QComboBox*>(drive::focused());
        ASSERT_NE(list, nullptr);
        // Switches between the first two entries, whichever is current.
        list->setCurrentIndex(1 - list->currentIndex());

        QColor during;
        // Records the staff cell's colour while the message is up. The line is highlighted during
        // the question or refusal and white again once it is settled.
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            during = w->grdList->cellBackColor(ColCharge, c.line);
            if (*c.message) {
                EXPECT_EQ(request.text, QString::fromUtf8(c.message));
                EXPECT_EQ(request.title, QStringLiteral("구분 변경"));
                return ui::Answer::Ok;
            }
            EXPECT_EQ(request.text, QStringLiteral("선택하신 구분으로 변경하겠습니까?"));
            return ui::Answer::Yes;
        });
        // Committing the list's choice is what raises the message.
        w->grdList->endEdit(true);
        ui::setResponder(previous);

        EXPECT_EQ(during, QColor(255, 192, 192));
        EXPECT_EQ(w->grdList->cellBackColor(ColCharge, c.line), QColor(Qt::white));
        // Cells open for typing again, but not the kind's own list under a cursor that stays on it.
        EXPECT_EQ(w->grdList->editModePermanent(), w->grdList->activeCol() != ColKind);
        if (*c.message) {
            EXPECT_EQ(cell(w, ColKind, c.line), kind);
            EXPECT_EQ(everything(), before);
        } else {
            EXPECT_EQ(cell(w, ColKind, c.line), QStringLiteral("판매"));
            EXPECT_EQ(rowsText(QStringLiteral("SELECT Section FROM Trade WHERE Code = 3")), "1");
            EXPECT_EQ(cursor(w), QPoint(c.cursorCol, c.line));
            EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("kind"), LedgerStatus::Done, false));
        }
        ui::Forms::destroyAll();
    }
}

TEST_F(frmTradeEditTest, AfterF2NothingIsWrittenUntilTheNextCustomerLookUp)
{
    frmTrade* w = shown(1);
    const QStringList before = everything();
    drive::press(Qt::Key_F2);
    SpreadGoCell(w->grdList, ColCustomer, 1);
    SpreadGoCell(w->grdList, ColAmount, 1);
    const QString old = cell(w, ColAmount, 1);
    ASSERT_TRUE(retype(QStringLiteral("5000")));
    {
        ScriptedResponder responder; // no question
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(cell(w, ColAmount, 1), old) << "the grid shows what the ledger holds";
    EXPECT_EQ(everything(), before);

    // The look-up of the new line ends the pause.
    SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
    drive::typeText(QStringLiteral("가나상"));
    drive::press(Qt::Key_Return);
    EXPECT_FALSE(w->NewEntryPending);
}

// The cursor starts on the new line's customer cell, so the text is typed there. Up leaves the
// cell and asks the customer question. Yes makes one Trade row, the line takes the matched name,
// and the cursor goes on to its oil cell.
TEST_F(frmTradeEditTest, LeavingTheNewLinesCustomerCellWithATextMakesTheLineOnYes)
{
    frmTrade* w = shown(1);
    LedgerInvariant invariant(ActiveDB);
    const qint64 rows = ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong();
    drive::typeText(QStringLiteral("가나상"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("거래처를 변경하시겠습니까?"), QStringLiteral("거래처 변경"), ui::Answer::Yes);
        drive::press(Qt::Key_Up);
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_EQ(ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong(), rows + 1);
    EXPECT_EQ(cell(w, ColCustomer, w->EntryRow), QStringLiteral("가나상회"));
    EXPECT_FALSE(cell(w, ColCode, w->EntryRow).isEmpty()) << "the line has its row";
    EXPECT_EQ(cursor(w), QPoint(ColOil, w->EntryRow));
    EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("new line"), LedgerStatus::Done, false));
}

// Enter on the customer text makes the line at once. Quantity 10 typed before any oil is stored
// with a sale total of 0, since the line has no price yet.
TEST_F(frmTradeEditTest, AQuantityBeforeTheOilIsWrittenAtNoPrice)
{
    frmTrade* w = shown(1);
    LedgerInvariant invariant(ActiveDB);
    drive::typeText(QStringLiteral("가나상"));
    drive::press(Qt::Key_Return);
    const int line = w->EntryRow;
    const QString code = cell(w, ColCode, line);
    ASSERT_FALSE(code.isEmpty());
    SpreadGoCell(w->grdList, ColQuantity, line);
    ASSERT_TRUE(retype(QStringLiteral("10")));
    {
        ScriptedResponder responder; // no question, no refusal
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity, SaleUnit FROM Trade WHERE Code = %1").arg(code)), "10|0");
    EXPECT_EQ(cursor(w), QPoint(ColAmount, line));
    EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("quantity"), LedgerStatus::Done, false));
}

TEST_F(frmTradeEditTest, RandomEditsKeepEveryBalanceAndStockInStep)
{
    StockLinked = true;
    frmTrade* w = shown(1);
    LedgerInvariant invariant(ActiveDB);
    // The fixed seed gives the same sequence on every run, so a failing step can be repeated.
    QRandomGenerator random(20261214);
    const int columns[] = { ColQuantity, ColPrice, ColAmount, ColDC, ColCollect, ColUnpaid };
    // Ordinary values mixed with a fraction, a negative, letters, an empty cell and an 11-digit
    // amount, so refusals come up alongside writes.
    const char* values[] = { "0", "1", "12.5", "99", "250", "1000", "30000", "-20", "abc", "", "99999999999" };
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
        // Three Yes/No questions in four are answered Yes, because bounded(4) is 1, 2 or 3; the
        // rest are answered No. Every other box is acknowledged with Ok.
        if (request.buttons == ui::Buttons::YesNo) return random.bounded(4) ? ui::Answer::Yes : ui::Answer::No;
        return ui::Answer::Ok;
    });
    for (int step = 0; step < 300; ++step) {
        const int line = 1 + int(random.bounded(quint32(w->ListedRows)));
        const int col = columns[random.bounded(quint32(std::size(columns)))];
        SpreadGoCell(w->grdList, ColCustomer, line);
        SpreadGoCell(w->grdList, col, line);
        // A payment's amount columns are skipped: only the cell the cursor reached is typed in.
        if (cursor(w) != QPoint(col, line)) continue;
        if (!retype(QString::fromUtf8(values[random.bounded(quint32(std::size(values)))]))) continue;
        drive::press(Qt::Key_Return);
        // Checked at steps 0, 25, …, 275, stopping at the first step that breaks the ledger. The
        // check after the loop covers the last steps.
        if (step % 25 == 0) {
            ASSERT_TRUE(invariant.holdsAfter(QStringLiteral("step %1").arg(step), LedgerStatus::Done, true));
        }
    }
    ui::setResponder(previous);
    EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("all"), LedgerStatus::Done, true));
    // What every line shows is what the ledger holds.
    for (int line = 1; line <= w->ListedRows; ++line) {
        // Each line's unpaid cell, commas removed, must equal its row's SaleAll − Collect.
        const QString code = cell(w, ColCode, line);
        EXPECT_EQ(rowsText(QStringLiteral("SELECT SaleAll - Collect FROM Trade WHERE Code = %1").arg(code)),
            cell(w, ColUnpaid, line).remove(u',').toStdString())
            << "line " << line;
    }
}

} // namespace

} // namespace frm_trade_edit_test
