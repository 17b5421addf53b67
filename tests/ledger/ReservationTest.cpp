// The delivery reservations under the operator's keys: booking one after a customer search, changing
// its dates or its customer, deleting it, Esc in a new entry, the class toggle, and the guard that
// leaves a line alone once it is no reservation any more; then the view with today's deliveries, the
// text search, F8's release and the entry's list reloaded when the view closes.
#include "ledger/ReserveBook.h"
#include "ledger/frmReserve.h"
#include "ledger/frmTradeReserve.h"

#include "core/GridHelpers.h"
#include "ledger/LedgerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <functional>

namespace reservation_test {

namespace {

// Every column a reservation write may touch, one row a line.
const char* const kRowColumns
    = "SELECT Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, ifnull(CuAddr2, '<null>'), "
      "MapFile, ifnull(DealDate, '<null>'), ifnull(RDate, '<null>'), Reserve, SaleAll, Collect FROM Trade";

// Fixture for the reservation windows. Each test starts on the small year file with today fixed at
// 2026-03-15 and three dated reservations added, and ends with every form destroyed before the
// ledger's own teardown.
class ReservationTest : public LedgerFixture
{
protected:
    // The clock is set before the seed and before any window opens, so the today the windows
    // compute matches the delivery day of rows 20 and 21. The view's default period and a new
    // entry's default dates both rely on that.
    void SetUp() override
    {
        LedgerFixture::SetUp();
        shell::setToday(QDate(2026, 3, 15));
        // Seeded in every test, so the codes 20 to 22 and their order in the lists are known from
        // the start.
        seedReservations();
    }
    // Row 11 of the small ledger waits without a delivery day; these are given one.
    void seedReservations()
    {
        // Rows 20 and 22 belong to customer 1 of class 0, and row 21 to customer 2 of class 2,
        // which only the wholesale list shows. Rows 20 and 21 deliver on the fixed today and row
        // 22 five days later. The next code the database gives is therefore 23. Called again after
        // a switch of file, it gives the other file the same codes and rows.
        exec({ QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, CuAddr2, "
            "MapFile, DealDate, RDate, Reserve) VALUES "
            "(20, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '100-101', '서울 중구 1', '중구 1', 'map1.jpg', "
            "'2026-03-10', '2026-03-15', 1),"
            "(21, 1, 2, 2, '도매상', '', '', '031-777-8888', '', '경기 수원시 5', '매탄동 5', '', '2026-03-11', "
            "'2026-03-15', 1),"
            "(22, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '100-101', '서울 중구 1', '중구 1', 'map1.jpg', "
            "'2026-03-12', '2026-03-20', 1)") });
    }
    // Destroying the forms first means the next Forms::get builds a new window rather than one
    // left in a previous test's state. That includes the view that the Today button opens.
    void TearDown() override
    {
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    // Opens the entry the way the operator finds it. InitForm loads the list, showActive makes the
    // window active so the keys drive:: sends reach it, and focus goes to the customer search box.
    // processEvents lets the focus change settle before anything is typed.
    frmTradeReserve* entry()
    {
        frmTradeReserve* w = ui::Forms::get<frmTradeReserve>();
        w->InitForm();
        drive::showActive(w);
        w->txtInput[frmTradeReserve::InSearch]->setFocus();
        QApplication::processEvents();
        return w;
    }
    // The same for the view, with focus on its text search box, txtInput[0].
    frmReserve* view()
    {
        frmReserve* w = ui::Forms::get<frmReserve>();
        w->InitForm();
        drive::showActive(w);
        w->txtInput[0]->setFocus();
        QApplication::processEvents();
        return w;
    }
    // Clicks the middle of the cell at column 1 of the given grid row, so the window's own mouse
    // handling selects the row and loads it into the fields. Setting the active row directly would
    // skip that handling.
    static void clickRow(grid::Grid* g, int row)
    {
        const QRect cell = g->visualRect(g->gridModel()->cellIndex(1, row));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // The codes the list shows, in its order.
    static QString listed(grid::Grid* g, int codeCol)
    {
        // Rows run from 1 to maxRows, and rows with an empty code cell are skipped, so the empty
        // new-entry row does not appear. With reservations 11, 20 and 22 listed, the result is
        // "11,20,22".
        QStringList codes;
        for (int row = 1; row <= g->maxRows(); ++row)
            if (!GetCellText(g, codeCol, row).isEmpty()) codes << GetCellText(g, codeCol, row);
        return codes.join(u',');
    }
    // The box's text as shown, mask characters included; an unfinished day reads "2026--".
    static QString field(frmTradeReserve* w, int index) { return w->txtInput[size_t(index)]->text(); }
    // One row with the columns of kRowColumns joined by '|'. A null second address line or date
    // shows as <null>, so a null value and an empty one compare differently.
    std::string row(int code) { return rowsText(QString::fromLatin1(kRowColumns) + QStringLiteral(" WHERE Code = %1").arg(code)); }
    // Types a day into a date field as the operator types it: the digits over the whole field.
    static void typeDay(QLineEdit* box, const QString& digits)
    {
        // Selecting everything first makes the digits replace the whole masked field instead of
        // going into the old day. The mask then shows "20260318" as "2026-03-18".
        box->setFocus();
        box->selectAll();
        drive::typeText(digits);
        QApplication::processEvents();
    }
};

// Books a reservation from the keyboard alone: search, Enter, a delivery day, Enter to Save, Enter
// to confirm.
TEST_F(ReservationTest, ANewReservationAfterACustomerSearch)
{
    frmTradeReserve* w = entry();
    // The list holds only class 0. Row 11 has no delivery day and leads; 20 (03-15) and 22 (03-20)
    // follow. Row 21 is class 2 and is left out.
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,20,22")) << "undated first";
    // Three listed rows put the empty entry row at 4.
    EXPECT_EQ(w->grdList->activeRow(), 4) << "the empty row waits";
    EXPECT_EQ(w->EditState, frmTradeReserve::StateNew);
    EXPECT_TRUE(w->btnSave->isEnabled());

    // "가나" matches one customer. Enter fills the company, the person, the whole phone and both
    // dates with today, then moves to the delivery-day box.
    drive::typeText(QStringLiteral("가나"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(field(w, frmTradeReserve::InSearch), QStringLiteral("가나상회"));
    EXPECT_EQ(field(w, frmTradeReserve::InName), QStringLiteral("가나상회"));
    EXPECT_EQ(field(w, frmTradeReserve::InCard), QStringLiteral("김가나"));
    EXPECT_EQ(field(w, frmTradeReserve::InTel), QStringLiteral("02-123-4567")) << "the whole number, not the mask's part";
    EXPECT_EQ(field(w, frmTradeReserve::InDealDate), QStringLiteral("2026-03-15"));
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-15"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_6"));
    EXPECT_EQ(w->pnlFunction->text(), QStringLiteral("배달날짜를 입력하여 주십시요."));

    // After the day, Enter moves to Save, and the Enter inside the scripted block is the one that
    // asks for confirmation.
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("20260318"));
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-18"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(drive::focusName(), QStringLiteral("btnSave"));
    QStringList strips;
    {
        // The strip that follows a save is a modal dialog; the script collects its text instead of
        // leaving the test blocked.
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("등록하시겠습니까?   "), QStringLiteral("Orvane"), ui::Answer::Yes);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 저장되었습니다!") });
    // 23 is one past the highest seeded code, 22. The dates are today for the deal and the typed
    // day for delivery.
    EXPECT_EQ(row(23),
        "23|1|0|1|가나상회|김가나||02-123-4567|100-101|서울 중구 1|<null>|map1.jpg|2026-03-15|2026-03-18|1|0|0")
        << "the database gave the next code";
    // The new row (03-18) sorts between 20 (03-15) and 22 (03-20). With four rows listed, the
    // empty row is now 5.
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,20,23,22"));
    EXPECT_EQ(w->grdList->activeRow(), 5) << "the empty row waits again";
    for (const int index : { frmTradeReserve::InSearch, frmTradeReserve::InName, frmTradeReserve::InCard })
        EXPECT_EQ(field(w, index), QString());
    EXPECT_TRUE(w->txtCusCode->text().isEmpty());
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
}

// Each case adds a customer whose name is the case name, so typing that name finds exactly that
// customer. It then checks what the entry shows and what the saved Trade row keeps.
TEST_F(ReservationTest, ThePhoneIsStoredWhole)
{
    // What the customer's telephone is, and what the reservation keeps of it.
    const struct
    {
        const char* name;
        const char* tel; // nullptr: Null
        const char* shown;
        const char* stored;
    } cases[] = {
        { "마스크형", "1234-5678", "1234-5678", "1234-5678" },
        { "지역번호형", "02-123-4567", "02-123-4567", "02-123-4567" },
        { "휴대폰형", "010-1234-5678", "010-1234-5678", "010-1234-5678" },
        { "숫자만형", "12345678", "12345678", "12345678" },
        { "대시만형", " - ", " - ", "" },
        { "없는번호형", nullptr, "-", "" },
    };
    // Each case gets its own customer code, starting at 40, so the row it saves can be found by
    // CuCode alone.
    int code = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null phone is inserted as SQL NULL and any other phone as a quoted literal, so the
        // Null case really stores NULL.
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home) VALUES (%1, 0, '%2', %3)")
                   .arg(code)
                   .arg(QString::fromUtf8(c.name))
                   .arg(c.tel ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.tel)) : QStringLiteral("NULL")) });
        // A new window for each case, so the previous case's save and fields carry nothing over.
        ui::Forms::destroyAll();
        frmTradeReserve* w = entry();
        drive::typeText(QString::fromUtf8(c.name));
        drive::press(Qt::Key_Return);
        EXPECT_EQ(field(w, frmTradeReserve::InTel), QString::fromLatin1(c.shown));
        QStringList strips;
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        // The save asks once. The ModalScript takes the strip, so the loop goes on without a
        // blocked dialog.
        messages.expect(QStringLiteral("등록하시겠습니까?   "), ui::Answer::Yes);
        w->btnSave->click();
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Tel_Home FROM Trade WHERE CuCode = %1").arg(code)), c.stored);
        ++code;
    }
}

// An unknown name offers the quick-add. Refusing it clears the search, returning to it without
// saving chooses nobody, and the prompt names the class of the current list.
TEST_F(ReservationTest, NobodyFoundOffersTheQuickAdd)
{
    frmTradeReserve* w = entry();
    drive::typeText(QStringLiteral("없는사람"));
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("원하는 고객이 등록되어 있지 않습니다.\n\r등록하시겠습니까?"), QStringLiteral("고객 등록"),
            ui::Answer::No);
        // Answered No: the entry stays without a customer, the search box is emptied and it keeps
        // the focus.
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(field(w, frmTradeReserve::InSearch), QString());
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_FALSE(w->ChosenCustomer.has_value());

    // The wholesale list asks for a wholesaler; the quick-add left without a save chooses nobody.
    w->btnGubun->click();
    w->txtInput[frmTradeReserve::InSearch]->setFocus();
    drive::typeText(QStringLiteral("없는사람"));
    bool quickAdd = false;
    // Only the quick-add dialog sets quickAdd; any other modal dialog leaves it false.
    ModalScript script([&](QDialog* d) {
        quickAdd = d->objectName() == QStringLiteral("frmNewClient");
        // Rejecting the quick-add may raise a question of its own. For that moment any question is
        // answered Yes, and the previous responder is put back so the test's scripted expectations
        // apply again.
        const ui::Responder asked = ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Yes; });
        d->reject();
        ui::setResponder(asked);
    });
    ScriptedResponder messages;
    messages.expect(QStringLiteral("원하는 도매상이 등록되어 있지 않습니다.\n\r등록하시겠습니까?"), QStringLiteral("고객 등록"),
        ui::Answer::Yes);
    drive::press(Qt::Key_Return);
    EXPECT_TRUE(quickAdd);
    EXPECT_FALSE(w->ChosenCustomer.has_value());
    EXPECT_EQ(field(w, frmTradeReserve::InName), QString());
    // The window takes the focus back from the closed quick-add where it left it.
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_EQ(w->focusWidget()->objectName(), QStringLiteral("txtInput_6"));
}

// Changes only the two dates of reservation 22 and checks that every other column of its row stays
// as stored.
TEST_F(ReservationTest, ChangingOnlyTheDatesKeepsTheCustomer)
{
    frmTradeReserve* w = entry();
    const std::string before = row(22);
    // The third listed row is 22, since 11 and 20 come before it. Choosing it fills the fields and
    // puts its code in txtCusCode.
    clickRow(w->grdList, 3);
    EXPECT_EQ(field(w, frmTradeReserve::InSearch), QStringLiteral("가나상회"));
    EXPECT_EQ(field(w, frmTradeReserve::InDealDate), QStringLiteral("2026-03-12"));
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-20"));
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("22"));
    EXPECT_TRUE(w->btnDelete->isEnabled());
    // Save stays off until something in the fields changes.
    EXPECT_FALSE(w->btnSave->isEnabled());

    typeDay(w->txtInput[frmTradeReserve::InDealDate], QStringLiteral("20260313"));
    // Typing over a day of a listed row is what turns the entry into a change.
    EXPECT_EQ(w->EditState, frmTradeReserve::StateChange);
    drive::press(Qt::Key_Return);
    // A half-typed day stays as typed when the field is left (the save refuses it); an emptied one
    // becomes today's.
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("2026"));
    w->txtInput[frmTradeReserve::InDealDate]->setFocus();
    // Four digits fill only the year part of the mask, so the field holds "2026--".
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026--"));
    w->txtInput[frmTradeReserve::InRDate]->setFocus();
    // Delete empties the whole selected field; leaving it then fills in the fixed today.
    QTest::keyClick(w->txtInput[frmTradeReserve::InRDate], Qt::Key_Delete);
    w->txtInput[frmTradeReserve::InDealDate]->setFocus();
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-15"));
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("20260301"));
    QStringList strips;
    {
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("수정하시겠습니까?   "), QStringLiteral("Orvane"), ui::Answer::Yes);
        // The first Enter leaves the delivery-day box for Save, and the second presses Save.
        drive::press(Qt::Key_Return);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
    std::string expected = before;
    // "2026-03-12|2026-03-20" is 10 + 1 + 10 = 21 characters; only that span may differ from the
    // row before.
    expected.replace(expected.find("2026-03-12|2026-03-20"), 21, "2026-03-13|2026-03-01");
    EXPECT_EQ(row(22), expected);
    // The list in its new order, the row above the changed one shown.
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,22,20"));
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("22"));
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-01"));
}

// A day that is no day is refused where it was typed, in a new reservation and in a change, by Enter
// and by the save button; nothing is written until a day is typed.
TEST_F(ReservationTest, ADayThatIsNoDayIsRefusedNotTakenForToday)
{
    // The one refusal text for a bad day, whichever box it is in and whichever key saves.
    const QString bad = QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요.");
    struct Case
    {
        bool change;
        int box;
        const char* typed;
    };
    // Month 13 and day 45, a day with no year, 30 February, and an all-zero year. A new entry and
    // a change each meet both boxes.
    const Case cases[] = {
        { false, frmTradeReserve::InRDate, "20261345" },
        { false, frmTradeReserve::InRDate, "0101" },
        { false, frmTradeReserve::InDealDate, "20260230" },
        { true, frmTradeReserve::InRDate, "20261345" },
        { true, frmTradeReserve::InDealDate, "0000" },
    };
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change ? "change " : "new ") + c.typed);
        // Each case retypes a different April day, so the closing count finds exactly the row this
        // case saved. The third case retypes "2026-04-03".
        const QString retyped = QStringLiteral("2026-04-%1").arg(++day, 2, 10, QLatin1Char('0'));
        ui::Forms::destroyAll();
        // The snapshot is taken before the window opens, so any write the refused save made would
        // show in the comparison.
        const std::string before = rowsText(QString::fromLatin1(kRowColumns));
        frmTradeReserve* w = entry();
        if (c.change) {
            // A change works on reservation 22. A new entry starts from the search for "가나".
            clickRow(w->grdList, 3);
        } else {
            drive::typeText(QStringLiteral("가나"));
            drive::press(Qt::Key_Return);
        }
        typeDay(w->txtInput[size_t(c.box)], QString::fromLatin1(c.typed));
        drive::press(Qt::Key_Return);
        // From the deal-date box, Enter lands on the delivery-day box first, and one more Enter
        // reaches Save.
        if (c.box == frmTradeReserve::InDealDate) drive::press(Qt::Key_Return);
        ASSERT_EQ(drive::focusName(), QStringLiteral("btnSave"));
        {
            ScriptedResponder messages;
            messages.expect(bad, QStringLiteral("Orvane"));
            drive::press(Qt::Key_Return);
            // The refusal must actually be shown, not merely tolerated.
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(rowsText(QString::fromLatin1(kRowColumns)), before);
        EXPECT_EQ(drive::focused(), w->txtInput[size_t(c.box)]) << "back where the day was typed";
        EXPECT_TRUE(w->txtInput[size_t(c.box)]->hasSelectedText()) << "to be typed over";

        drive::typeText(retyped);
        QStringList strips;
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(c.change ? QStringLiteral("수정하시겠습니까?   ") : QStringLiteral("등록하시겠습니까?   "),
            QStringLiteral("Orvane"), ui::Answer::Yes);
        // The retyped day is accepted, so the refusal came from the day alone and not from
        // anything else in the entry.
        w->btnSave->click();
        const QString column = c.box == frmTradeReserve::InRDate ? QStringLiteral("RDate") : QStringLiteral("DealDate");
        EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE %1 = '%2'").arg(column, retyped)), "1");
    }
}

// Moves reservation 20 to customer 4 and checks which of the customer's fields the row takes.
TEST_F(ReservationTest, ChoosingAnotherCustomerMovesTheReservation)
{
    // Customer 4 gets a second address line, a phone and a person's name, so the moved row shows
    // where each one lands.
    exec({ QStringLiteral("UPDATE Customer SET Addr2 = '을지로 4', Tel_Home = '9876-5432', U_Name = '최잔액' WHERE Code = 4") });
    frmTradeReserve* w = entry();
    clickRow(w->grdList, 2);
    // Right moves from the list into the search box of the chosen row.
    drive::press(Qt::Key_Right);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    w->txtInput[frmTradeReserve::InSearch]->selectAll();
    drive::typeText(QStringLiteral("잔액"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(field(w, frmTradeReserve::InName), QStringLiteral("잔액없음"));
    EXPECT_EQ(field(w, frmTradeReserve::InTel), QStringLiteral("9876-5432"));
    QStringList strips;
    {
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("수정하시겠습니까?   "), ui::Answer::Yes);
        w->btnSave->click();
    }
    EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
    // The person's name comes from U_Name and the second address line from Addr2. Post, the first
    // address line and the map file are empty, and both dates are kept.
    EXPECT_EQ(row(20), "20|1|0|4|잔액없음|최잔액||9876-5432|||을지로 4||2026-03-15|2026-03-15|1|0|0");
    EXPECT_EQ(row(22).substr(0, 15), "22|1|0|1|가나") << "the others stay";
}

// Delete from the list, answered No and then Yes. Either answer leaves the entry empty and waiting
// for a new reservation.
TEST_F(ReservationTest, DeletingAndDecliningBothStartANewEntry)
{
    frmTradeReserve* w = entry();
    for (const ui::Answer answer : { ui::Answer::No, ui::Answer::Yes }) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
        // Row 2 is reservation 20 in both passes, because the No pass deletes nothing.
        clickRow(w->grdList, 2);
        QStringList strips;
        {
            ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
            ScriptedResponder messages;
            messages.expect(QStringLiteral("자료를 삭제하시겠습니까?    "), QStringLiteral("자료 삭제"), answer);
            drive::press(Qt::Key_Delete);
        }
        const bool deleted = answer == ui::Answer::Yes;
        EXPECT_EQ(strips.join(u'|'), deleted ? QStringLiteral("자료가 삭제되었습니다!") : QString());
        EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code = 20")), deleted ? "0" : "1");
        // The active row is the empty one just after the listed rows, whatever their count.
        EXPECT_EQ(w->grdList->activeRow(), w->RowCount + 1);
        EXPECT_EQ(field(w, frmTradeReserve::InSearch), QString());
        EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
        EXPECT_FALSE(w->btnNew->isEnabled());
    }
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,22"));
}

// Esc in a new entry asks first; Esc while browsing the list closes the window.
TEST_F(ReservationTest, EscAsksInANewEntryAndClosesOtherwise)
{
    frmTradeReserve* w = entry();
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("작업을 취소하시겠습니까?   "), QStringLiteral("예약 등록 취소"), ui::Answer::Yes);
        drive::press(Qt::Key_Escape);
    }
    EXPECT_TRUE(w->isVisible());
    // After Yes, the window stays open on the last listed reservation, row 3, and it is still a
    // new entry.
    EXPECT_EQ(w->grdList->activeRow(), 3) << "the last reservation";
    EXPECT_EQ(w->EditState, frmTradeReserve::StateNew);
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("작업을 취소하시겠습니까?   "), ui::Answer::No);
        drive::press(Qt::Key_Escape);
    }
    EXPECT_TRUE(w->isVisible());
    // Browsing the list, Esc closes the window.
    clickRow(w->grdList, 1);
    // No responder is scripted here, so closing must happen without a question.
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmTradeReserve>());
}

// Typing into the fields of a listed row enables Cancel. Confirming empties the fields and goes
// back to the empty row.
TEST_F(ReservationTest, CancellingEmptiesTheFields)
{
    frmTradeReserve* w = entry();
    clickRow(w->grdList, 1);
    drive::press(Qt::Key_Right);
    drive::typeText(QStringLiteral("x"));
    EXPECT_TRUE(w->btnCancel->isEnabled());
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("자료 등록을 취소하시겠습니까?   "), QStringLiteral("입력 취소"), ui::Answer::Yes);
        w->btnCancel->click();
    }
    EXPECT_EQ(w->grdList->activeRow(), 4);
    EXPECT_EQ(field(w, frmTradeReserve::InSearch), QString());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
}

// The window still lists a line that has meanwhile become an ordinary sale line. Saving or
// deleting it must write nothing, must say so with one message and no strip, and must reload the
// list as stored.
TEST_F(ReservationTest, ALineNoLongerReservedIsLeftAlone)
{
    frmTradeReserve* w = entry();
    clickRow(w->grdList, 2);
    // Released in the view and completed in the sales entry meanwhile.
    exec({ QStringLiteral("UPDATE Trade SET Reserve = 0, OCode = 1, OilName = '등유', Quantity = 10, SaleUnit = 10000, "
                          "SaleAll = 10000 WHERE Code = 20") });
    // The snapshot is taken after the change made elsewhere, so only the window's own write could
    // make the two differ.
    QStringList before = everything();
    drive::press(Qt::Key_Right);
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("20260330"));
    {
        ModalScript script([&](QDialog* d) { ADD_FAILURE() << "a strip: " << d->objectName().toStdString(); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("수정하시겠습니까?   "), ui::Answer::Yes);
        messages.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        w->btnSave->click();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,22")) << "the list as stored";

    // Released meanwhile, then deleted here: the same.
    clickRow(w->grdList, 2);
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("22"));
    // Reservation 22 is released behind the window's back after it was chosen.
    exec({ QStringLiteral("UPDATE Trade SET Reserve = 0 WHERE Code = 22") });
    before = everything();
    {
        ModalScript script([&](QDialog* d) { ADD_FAILURE() << "a strip: " << d->objectName().toStdString(); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("자료를 삭제하시겠습니까?    "), ui::Answer::Yes);
        messages.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        w->btnDelete->click();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11"));

    // And a new entry whose insert the database refuses says so.
    exec({ QStringLiteral("CREATE TRIGGER NoInsert BEFORE INSERT ON Trade BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    w->btnNew->click();
    drive::typeText(QStringLiteral("잔액"));
    drive::press(Qt::Key_Return);
    ASSERT_TRUE(w->ChosenCustomer.has_value());
    {
        ModalScript script([&](QDialog* d) { ADD_FAILURE() << "a strip: " << d->objectName().toStdString(); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("등록하시겠습니까?   "), ui::Answer::Yes);
        messages.expect(QStringLiteral("데이터 삽입 중 오류발생"), QStringLiteral("Orvane"));
        w->btnSave->click();
    }
    // The count is the one stored before the refused insert, so no row was added.
    EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade")), "14");
}

// The shared connection moves to another year's file with the same codes. A release in the view
// and a deletion in the entry, both for rows listed from the first file, must fail there with
// their own messages and write into neither file.
TEST_F(ReservationTest, AListFromAnotherYearsFileWritesNothing)
{
    const QString firstYear = yearPath;
    // Row 20 as the first file holds it; the second file, seeded the same way, holds an identical
    // row 20.
    const QString firstReservation = row(20).c_str();
    frmTradeReserve* w = entry();
    // The entry holds row 20 of the first file when the view opens.
    clickRow(w->grdList, 2);
    w->btnToday->click();
    QApplication::processEvents();
    auto* v = ui::Forms::get<frmReserve>();
    // The sales entry's year list moves the shared connection to a file with the same codes.
    freshLedger(QStringLiteral("OIL2025.MDB"));
    seedReservations();
    // The snapshot of the second file that both failed writes must leave unchanged.
    const QStringList other = everything();
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("데이터 삽입 중 오류발생"), QStringLiteral("Orvane"));
        v->txtInput[0]->setFocus();
        drive::press(Qt::Key_F8);
    }
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("자료를 삭제하시겠습니까?    "), ui::Answer::Yes);
        messages.expect(QStringLiteral("데이터를 삭제하는 중 오류발생   "), QStringLiteral("Orvane"));
        w->btnDelete->click();
    }
    EXPECT_EQ(everything(), other);
    EXPECT_EQ(rowsText(QString::fromLatin1(kRowColumns) + QStringLiteral(" WHERE Code = 20")), firstReservation.toStdString());
    // rowsOf reads the first file by its path, since the connection now points at the second one.
    EXPECT_EQ(rowsOf(firstYear, QString::fromLatin1(kRowColumns) + QStringLiteral(" WHERE Code = 20")).join(u'\n'),
        firstReservation);
}

// The class toggle switches the list between class 0 and the wholesale class and back.
TEST_F(ReservationTest, TheClassToggleListsTheOtherClass)
{
    frmTradeReserve* w = entry();
    w->btnGubun->click();
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("도매고객"));
    EXPECT_EQ(w->ListClass, CuWhole);
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("21"));
    // The list's address column shows the first address line.
    EXPECT_EQ(GetCellText(w->grdList, frmTradeReserve::ColAddr, 1), QStringLiteral("경기 수원시 5"));
    // Nothing is selected after the toggle, so Save and Delete stay off.
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    w->btnGubun->click();
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("일반고객"));
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,20,22"));
}

// The Today button opens the view on today's deliveries of both classes. Emptying both days lists
// every reservation.
TEST_F(ReservationTest, TheViewOpensOnTodaysDeliveriesOfEveryClass)
{
    frmTradeReserve* w = entry();
    w->btnToday->click();
    QApplication::processEvents();
    auto* v = ui::Forms::get<frmReserve>();
    EXPECT_EQ(v->txtInput[1]->text(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("20,21"));
    EXPECT_EQ(v->pnlView[0]->text(), QStringLiteral("가나상회"));
    // The address panel joins both address lines with one space.
    EXPECT_EQ(v->pnlView[3]->text(), QStringLiteral("서울 중구 1 중구 1"));

    // Both days emptied: every reservation, undated first.
    v->txtInput[1]->clear();
    v->txtInput[2]->clear();
    v->btnSearch->click();
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("11,20,21,22"));
    // Row 11 has no address, so the panel shows a single blank rather than staying empty.
    EXPECT_EQ(v->pnlView[3]->text(), QStringLiteral(" ")) << "no address: a blank";
    // Down moves the grid to row 20, and the panels follow the active row.
    QTest::keyClick(v->grdList, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(v->pnlView[0]->text(), QStringLiteral("가나상회"));
}

// The view's period boxes: a day typed over the whole box is the day searched; one typed in part or
// that does not exist is refused by the search (the list stays), and an emptied box leaves its side open.
TEST_F(ReservationTest, TheViewsPeriodIsTheDayTypedOrRefused)
{
    // The view opens on today's deliveries, 20 and 21.
    frmReserve* v = view();
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("20,21"));
    v->txtInput[0]->setFocus();
    drive::press(Qt::Key_Down);
    ASSERT_EQ(drive::focused(), v->txtInput[1]);
    // Down moves from the text box to the start-day box, and the typed digits replace its day.
    drive::typeText(QStringLiteral("0101"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(v->txtInput[1]->text(), QStringLiteral("0101--")) << "typed over, not into the old day";
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요."), QStringLiteral("Orvane"));
        v->btnSearch->click();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(drive::focused(), v->txtInput[1]);
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("20,21")) << "the list stays";
    // After the refusal, the start box keeps the focus. Enter moves on to the end box, and the
    // period 03-01 to 03-20 takes 20, 21 and 22 but not undated row 11.
    drive::typeText(QStringLiteral("20260301"));
    drive::press(Qt::Key_Return);
    drive::typeText(QStringLiteral("20260320"));
    v->btnSearch->click();
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("20,21,22"));
}

// The text search checks the name, the phone and the second address line, but not the first
// address line. Days limit the list from either side, and Enter in the text box picks a customer.
TEST_F(ReservationTest, TheViewsTextSearch)
{
    // Both days are emptied first, so only the text limits the list.
    frmReserve* v = view();
    v->txtInput[1]->clear();
    v->txtInput[2]->clear();
    const struct
    {
        const char* text;
        const char* codes;
    } cases[] = {
        { "나상", "20,22" }, // part of the name
        { "777-8", "21" }, // part of the telephone
        { "매탄", "21" }, // the second address line
        { "수원시", "" }, // the first address line is not searched
        { "가*회", "20,22" }, // a wildcard keeps its meaning
        { "  ", "11,20,21,22" }, // blanks only: no limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        v->txtInput[0]->setText(QString::fromUtf8(c.text));
        v->btnSearch->click();
        EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QString::fromLatin1(c.codes));
    }
    // With days: from the first on, up to the last.
    v->txtInput[0]->clear();
    // A start day of 03-16 leaves only 22 (03-20). Undated row 11 drops out as soon as a day is
    // set.
    v->txtInput[1]->setText(QStringLiteral("2026-03-16"));
    v->btnSearch->click();
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("22"));
    v->txtInput[1]->clear();
    // An end day of 03-19 with no start day takes 20 and 21 (both 03-15).
    v->txtInput[2]->setText(QStringLiteral("2026-03-19"));
    v->btnSearch->click();
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("20,21"));
    for (QLabel* panel : v->pnlView)
        EXPECT_FALSE(panel->text().isEmpty());
    // An end day before every delivery gives an empty list.
    v->txtInput[2]->setText(QStringLiteral("2025-01-01"));
    v->btnSearch->click();
    for (QLabel* panel : v->pnlView)
        EXPECT_TRUE(panel->text().isEmpty()) << "an empty list empties the panel";

    // Enter picks a customer and puts its name in the field.
    v->txtInput[0]->setFocus();
    v->txtInput[0]->setText(QStringLiteral("가나"));
    // "가나" resolves to customer 1. Its full name replaces the text, its code goes into txtCusCode,
    // and focus moves to the start day with that box's hint.
    drive::press(Qt::Key_Return);
    EXPECT_EQ(v->txtInput[0]->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(v->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    EXPECT_EQ(v->pnlComment->text(), QStringLiteral("조회기간의 시작일자 입니다."));
}

// F8 in the view releases the active reservation, changing only its Reserve flag. A line released
// elsewhere is refused, and the entry no longer lists what the view released.
TEST_F(ReservationTest, F8ReleasesAndClosingReloadsTheEntry)
{
    frmTradeReserve* w = entry();
    // Customer and Oil are snapshotted, so any balance or stock the release moved would show.
    const QStringList customers = rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code"));
    const QStringList oils = rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code"));
    const std::string before = row(20);
    w->btnToday->click();
    QApplication::processEvents();
    auto* v = ui::Forms::get<frmReserve>();
    v->txtInput[0]->setFocus();
    QStringList strips;
    {
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        drive::press(Qt::Key_F8);
    }
    EXPECT_EQ(strips, QStringList { QStringLiteral("예약항목을 판매등록 하였습니다!") });
    std::string expected = before;
    // The row ends in "1|0|0" (Reserve, SaleAll, Collect). size - 5 is therefore the Reserve
    // digit, which becomes 0.
    expected.replace(expected.size() - 5, 1, "0");
    EXPECT_EQ(row(20), expected) << "only the flag";
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code")), customers);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code")), oils);
    // The view lists only reservations, so the released row 20 leaves it.
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QStringLiteral("21"));

    // Released elsewhere meanwhile: F8 says so, changes nothing and lists what is stored.
    exec({ QStringLiteral("UPDATE Trade SET Reserve = 0 WHERE Code = 21") });
    const QStringList now = everything();
    {
        ScriptedResponder messages;
        messages.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        drive::press(Qt::Key_F8);
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(everything(), now);
    // Both of today's rows are now released, so the reloaded view is empty.
    EXPECT_EQ(listed(v->grdList, frmReserve::ColCode), QString()) << "the list as stored";

    // The entry, this copy's own window, no longer lists the line the view released.
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,22"));
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmReserve>());
    EXPECT_EQ(listed(w->grdList, frmTradeReserve::ColCode), QStringLiteral("11,22"));
}

// Page keys pressed while a search box has the focus scroll the grid instead of moving the cursor
// in the box.
TEST_F(ReservationTest, PageKeysInAFieldMoveTheList)
{
    QStringList values;
    // Sixty reservations, codes 100 to 159, with days cycling through 1 to 28 April. That is more
    // rows than one page of the grid shows.
    for (int i = 0; i < 60; ++i)
        values << QStringLiteral("(%1, 1, 0, 1, '가나상회', '2026-04-%2', 1)").arg(100 + i).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, RDate, Reserve) VALUES ")
        + values.join(u',') });
    frmReserve* v = view();
    v->txtInput[1]->clear();
    v->txtInput[2]->clear();
    v->btnSearch->click();
    v->txtInput[0]->setFocus();
    drive::press(Qt::Key_PageDown);
    EXPECT_GT(v->grdList->activeRow(), 1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    drive::press(Qt::Key_PageUp);
    EXPECT_EQ(v->grdList->activeRow(), 1);
}

} // namespace

// Desk B, on its own connection, moves reservation 22's delivery day; desk A, still showing the old
// day, saves a change of it: refused with the one message, B's day stays, and A shows it.
TEST_F(ReservationTest, AStaleSaveIsRefusedAndShowsTheOtherDesksChange)
{
    // The entry holds reservation 22's stamp from the moment its row is chosen.
    frmTradeReserve* w = entry();
    clickRow(w->grdList, 3);
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("22"));

    // A second connection to the same file plays the other desk, and it writes with a stamp it
    // reads itself.
    const DbPtr deskB = dao::Database::open(ActiveDB->path());
    ASSERT_TRUE(deskB);
    const RowStamp atB { 22, ReserveRowShape().read(*deskB, 22) };
    ReserveEntry moved;
    moved.phone = QStringLiteral("02-123-4567");
    moved.dealDate = QDate(2026, 3, 12);
    moved.rDate = QDate(2026, 3, 25);
    // A return of 1 means desk B's update went through, so desk A's stamp is now out of date.
    ASSERT_EQ(UpdateReservation(*deskB, atB, moved), 1);
    const QStringList before = everything();

    drive::press(Qt::Key_Right);
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("20260330"));
    {
        ModalScript script([&](QDialog* d) { ADD_FAILURE() << "a strip: " << d->objectName().toStdString(); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("수정하시겠습니까?   "), ui::Answer::Yes);
        messages.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        w->btnSave->click();
        EXPECT_FALSE(messages.pending());
    }
    // Desk A's refused save leaves every table as B left it. The entry reloads the row and shows
    // B's day.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("22"));
    EXPECT_EQ(field(w, frmTradeReserve::InRDate), QStringLiteral("2026-03-25")) << "the other desk's day";

    // Chosen again and saved from what it now shows, the change goes through.
    clickRow(w->grdList, 3);
    drive::press(Qt::Key_Right);
    typeDay(w->txtInput[frmTradeReserve::InRDate], QStringLiteral("20260330"));
    {
        QStringList strips;
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("수정하시겠습니까?   "), ui::Answer::Yes);
        w->btnSave->click();
        EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT RDate FROM Trade WHERE Code = 22")), "2026-03-30");
}

// Another copy did the carry-over again and put a new file in the place of the one this desk holds:
// every reservation write (a new one, a change, a deletion, a release) says so in place of the
// windows' own words, and writes nothing into either file.
TEST_F(ReservationTest, EveryWriteIntoAFileReplacedElsewhereSaysItWasReplaced)
{
    // Each write is called the same way, on the connection and the listed row's stamp. Deletion
    // and release take exactly that signature and are used directly.
    struct Case
    {
        const char* what;
        std::function<int(dao::Database&, const RowStamp&)> write;
    };
    ReserveEntry typed;
    typed.customer = ReadReserveCustomer(*ActiveDB, 1);
    typed.phone = QStringLiteral("02-123-4567");
    typed.rDate = QDate(2026, 3, 30);
    const Case cases[] = {
        { "new", [&](dao::Database& db, const RowStamp&) { return InsertReservation(db, typed); } },
        { "changed", [&](dao::Database& db, const RowStamp& at) { return UpdateReservation(db, at, typed); } },
        { "deleted", DeleteReservation },
        { "released", ReleaseReservation },
    };
    const QString own = QStringLiteral("데이터 삽입 중 오류발생");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file, OIL2026_r0.MDB to OIL2026_r3.MDB by its place in the array,
        // so one case's replacement cannot affect the next.
        freshLedger(QStringLiteral("OIL2026_r%1.MDB").arg(int(&c - cases)));
        seedReservations();
        const RowStamp listed { 22, ReserveRowShape().read(*ActiveDB, 22) };
        const QStringList before = everything();
        const QString copy = yearPath + QStringLiteral(".redo");
        ASSERT_TRUE(QFile::copy(yearPath, copy));
        // The copy is renamed onto the year file's path. The path now names a different file,
        // while the connection keeps the one it opened.
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(yearPath).constData()), 0);

        const int written = c.write(*ActiveDB, listed);
        // Each of the four writes reports ReserveFileReplaced rather than a count.
        EXPECT_EQ(written, ReserveFileReplaced);
        // For that code, ReserveFailureText gives the replaced-file message in place of the
        // window's own text.
        EXPECT_EQ(ReserveFailureText(written, own),
            QStringLiteral("다른 곳에서 이 파일을 새 파일로 바꾸었습니다. 파일을 다시 열어 주십시오."));
        EXPECT_EQ(everything(), before) << "the file this desk holds";
        // The replacement file's Trade rows must equal the leading part of the snapshot, one entry
        // for each Trade row, so nothing was written into it either.
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT * FROM Trade ORDER BY Code")),
            before.mid(0, int(rows(QStringLiteral("SELECT * FROM Trade")).size())))
            << "the file in its place";
        // A failed write leaves no transaction open on the connection.
        EXPECT_FALSE(ActiveDB->inTransaction());
    }
    // Any other result, such as -1 or 0, keeps the window's own text.
    EXPECT_EQ(ReserveFailureText(-1, own), own);
    EXPECT_EQ(ReserveFailureText(0, own), own);
}

} // namespace reservation_test
