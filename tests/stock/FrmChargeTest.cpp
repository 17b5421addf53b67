// The staff and vehicle register driven as the operator drives it: the list with company names, the
// states of the entry panel, a new row with and without a company, a change, a delete, Esc, and the
// company look-up with its offer to register a company.
#include "stock/FrmCharge.h"

#include "core/frmMsgBox.h"
#include "customers/CustomerFixture.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace frm_charge_test {

namespace {

using drive::focused;
using drive::press;
using drive::typeText;

// Fixture for the register window; every modal dialog opened during a test passes through the
// ModalScript callback set up in SetUp.
class FrmChargeTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, since exec and the year file used by every test depend on
        // it.
        CustomerFixture::SetUp();
        // The message strip after a save or a delete is let go at once; other windows are the test's.
        strips = std::make_unique<ModalScript>([this](QDialog* d) {
            if (qobject_cast<frmMsgBox*>(d)) {
                stripTexts << d->findChild<QLabel*>()->text();
                d->reject();
            } else if (onDialog) {
                onDialog(d);
            }
        });
    }
    void TearDown() override
    {
        // The dialog hook is dropped before the base teardown so it does not outlive the fixture.
        strips.reset();
        CustomerFixture::TearDown();
    }

    // InitForm(0) fills the list before the window is shown active, so key presses from the drive
    // helpers reach it.
    FrmCharge* open()
    {
        FrmCharge* w = ui::Forms::get<FrmCharge>();
        w->InitForm(0);
        drive::showActive(w);
        return w;
    }

    // Clicks the centre of column 1 in the given row (rows count from 1), then processes events so
    // the row-change handling has refilled the fields before the test checks them.
    void clickRow(FrmCharge* w, int row)
    {
        const QRect cell = w->grdList->visualRect(w->grdList->gridModel()->cellIndex(1, row));
        QTest::mouseClick(w->grdList->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    // Reads columns 1 and 2 of rows 1 to rows as "name|company"; a row without a company reads
    // e.g. "기존기사|".
    QStringList listNames(FrmCharge* w, int rows)
    {
        QStringList names;
        for (int row = 1; row <= rows; ++row)
            names << w->grdList->cellText(1, row) + QLatin1Char('|') + w->grdList->cellText(2, row);
        return names;
    }

    // Held by pointer so a test can drop this hook and install its own, as the company look-up
    // test does.
    std::unique_ptr<ModalScript> strips;
    // Empty by default: a dialog other than a message strip then gets no answer from the hook.
    std::function<void(QDialog*)> onDialog;
    QStringList stripTexts;
};

TEST_F(FrmChargeTest, EmptyTableTakesAnyTypingAsANewRowWithCodeOne)
{
    FrmCharge* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 담당/차량 등록 (2026년)"));
    // The grid holds at most 500 rows, with the code column hidden.
    EXPECT_EQ(w->grdList->maxRows(), 500);
    EXPECT_TRUE(w->grdList->isColHidden(FrmCharge::ColCode));
    EXPECT_EQ(w->entryMode(), ModeBrowse);
    EXPECT_FALSE(w->btnSave->isEnabled());

    w->txtInput[FrmCharge::InTel]->setFocus();
    // Focus on the phone box shows its hint in the comment panel.
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("전화 번호를 '-' 없이 입력 하십시오."));
    // With the list empty, typing a phone number alone switches to ModeNew; no name is asked for.
    QTest::keyClicks(focused(), QStringLiteral("12345678"));
    EXPECT_EQ(w->entryMode(), ModeNew) << "no name needed while the list is empty";
    ASSERT_TRUE(w->btnSave->isEnabled());
    w->btnSave->click();

    // The name is stored as an empty text, not NULL (NULL would read '<null>'), and the phone
    // typed as eight digits is stored as 1234-5678.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Code, ifnull(Name, '<null>'), Tel_Home, HPhone, JoinD, DDD, Certificate, "
                            "Post FROM Charge")),
        QStringList { QStringLiteral("1||1234-5678|||||") });
    EXPECT_EQ(stripTexts, QStringList { QStringLiteral("자료가 저장되었습니다!") });
    // After a save the window stays in ModeNew on the next empty row (2), with focus back on the
    // name, ready for another row.
    EXPECT_EQ(w->rowCount(), 1);
    EXPECT_EQ(w->entryMode(), ModeNew);
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->focusWidget(), w->txtInput[FrmCharge::InName]);
}

TEST_F(FrmChargeTest, NewRowByKeysWithACompanyFoundAtOnce)
{
    // Customer 6 has Section 1, so only customer 5 is a company for the look-up below, though both
    // names start with "한빛".
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (5, 0, '한빛상회'), "
                          "(6, 1, '한빛공급')"),
        QStringLiteral("INSERT INTO Charge (Code, Name, JoinD) VALUES (3, '기존기사', '')") });
    FrmCharge* w = open();
    ASSERT_EQ(w->rowCount(), 1);
    EXPECT_EQ(w->grdList->activeRow(), 2) << "the cursor waits on the first empty row";

    // Insert starts a new row and puts focus on the name box.
    press(Qt::Key_Insert);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InName]);
    typeText(QStringLiteral("12가3456"));
    EXPECT_EQ(w->entryMode(), ModeNew);
    // Return moves focus to the next box in order: name, mobile, phone, and on to the company.
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InCall]);
    QTest::keyClicks(focused(), QStringLiteral("0101234567"));
    press(Qt::Key_Return);
    // Ten digits are shown as 3-3-4 once the box is left; eleven would take 3-4-4.
    EXPECT_EQ(w->txtInput[FrmCharge::InCall]->text(), QStringLiteral("010-123-4567"))
        << "ten digits take ###-###-####";
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InTel]);
    // Down also moves to the next box; two presses from the phone box pass one box and land on the
    // certificate.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InCertificate]);
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InCompany]);
    // Only ordinary customers are companies: "한빛" is one of them.
    typeText(QStringLiteral("한빛"));
    press(Qt::Key_Return);
    // The single match fills the company name and puts its code 5 in txt2, which is what a save
    // writes to JoinD.
    EXPECT_EQ(w->txt2->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtInput[FrmCharge::InCompany]->text(), QStringLiteral("한빛상회"));
    // The look-up goes through frmClientList without showing it, and closes it after the single
    // match.
    EXPECT_FALSE(ui::Forms::isLoaded<frmClientList>()) << "the unseen pop-up is closed";
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InAddr]);
    // The apostrophe is dropped on save: "O'Brien 1" is stored as "OBrien 1".
    typeText(QStringLiteral("O'Brien 1"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InNote]);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->btnSave);
    press(Qt::Key_Return);

    // The new code is 4, one above the existing row's 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, HPhone, JoinD, Addr1 FROM Charge WHERE Code = 4")),
        QStringList { QStringLiteral("4|12가3456|010-123-4567|5|OBrien 1") });
    // The row with an empty JoinD is listed before the one whose JoinD is "5".
    EXPECT_EQ(listNames(w, 2), QStringList({ "기존기사|", "12가3456|한빛상회" }));
    EXPECT_EQ(w->entryMode(), ModeNew);
    EXPECT_EQ(w->grdList->activeRow(), 3);
    // The company code is cleared for the next new row.
    EXPECT_TRUE(w->txt2->text().isEmpty());
}

TEST_F(FrmChargeTest, TypingOnTheEmptyRowNeedsANameAndNewDropsTheShownCompany)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (5, 0, '한빛상회')"),
        QStringLiteral(
            "INSERT INTO Charge (Code, Name, JoinD, HPhone) VALUES (1, '김기사', '5', '010-1234-5678')") });
    FrmCharge* w = open();
    w->txtInput[FrmCharge::InCall]->setFocus();
    // On the empty row below existing rows, typing into the mobile box without a name stays in
    // ModeBrowse with Save disabled.
    QTest::keyClicks(focused(), QStringLiteral("0109"));
    EXPECT_EQ(w->entryMode(), ModeBrowse);
    EXPECT_FALSE(w->btnSave->isEnabled()) << "a new row needs its name first";

    // Choosing a row fills every box, including the company name found from its JoinD.
    clickRow(w, 1);
    EXPECT_EQ(w->txtInput[FrmCharge::InCompany]->text(), QStringLiteral("한빛상회"));
    EXPECT_EQ(w->txt2->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtInput[FrmCharge::InCall]->text(), QStringLiteral("010-1234-5678"));
    EXPECT_TRUE(w->btnDel->isEnabled());

    // New clears the shown company and its code and disables Delete; focus goes to the name box,
    // which typeText then fills.
    w->btnNew_Click();
    EXPECT_TRUE(w->txtInput[FrmCharge::InCompany]->text().isEmpty());
    EXPECT_TRUE(w->txt2->text().isEmpty());
    EXPECT_FALSE(w->btnDel->isEnabled());
    typeText(QStringLiteral("박기사"));
    ASSERT_TRUE(w->btnSave->isEnabled());
    w->btnSave_Click();
    // The new row's JoinD is empty, not the 5 that was shown before New.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, JoinD FROM Charge ORDER BY Code")),
        QStringList({ "1|김기사|5", "2|박기사|" }));
}

// The ledger keeps the staff name as text; a change of the register row must not rewrite it.
TEST_F(FrmChargeTest, ChangeWritesTheRowUnderTheCursorAndLeavesTheLedgerAlone)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (5, 0, '한빛상회')"),
        QStringLiteral(
            "INSERT INTO Charge (Code, Name, JoinD, Tel_Home, Post, Certificate) VALUES "
            "(1, '김기사', '5', '1234-5678', '135080', '8001011234567'), (2, '이기사', NULL, '', '', '')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CCode, Charge) VALUES (1, 1, 1, '김기사')") });
    FrmCharge* w = open();
    // Null JoinD sorts first.
    ASSERT_EQ(listNames(w, 2), QStringList({ "이기사|", "김기사|한빛상회" }));
    clickRow(w, 2);
    // Stored digits are shown through masks: 135080 as 135-080, the thirteen-digit certificate as
    // 6-7.
    EXPECT_EQ(w->txtInput[FrmCharge::InPost]->text(), QStringLiteral("135-080"));
    EXPECT_EQ(w->txtInput[FrmCharge::InCertificate]->text(), QStringLiteral("800101-1234567"));
    EXPECT_EQ(w->entryMode(), ModeBrowse);

    w->txtInput[FrmCharge::InName]->setFocus();
    w->txtInput[FrmCharge::InName]->selectAll();
    typeText(QStringLiteral("김철수"));
    EXPECT_EQ(w->entryMode(), ModeEdit);
    w->btnSave_Click();
    EXPECT_EQ(stripTexts, QStringList { QStringLiteral("자료가 수정되었습니다!") });
    // The masks are stripped again on save, so Post and Certificate go back as plain digits and
    // JoinD keeps 5.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, JoinD, Tel_Home, Post, Certificate FROM Charge "
                                  "WHERE Code = 1")),
        QStringList { QStringLiteral("1|김철수|5|1234-5678|135080|8001011234567") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CCode, Charge FROM Trade")), QStringList { QStringLiteral("1|김기사") });
    // After a change the window moves on to ModeNew.
    EXPECT_EQ(w->entryMode(), ModeNew);

    // A row of no company changed: it stays without one.
    clickRow(w, 1);
    w->txtInput[FrmCharge::InNote]->setFocus();
    typeText(QStringLiteral("야간"));
    w->btnSave_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT JoinD, BNote FROM Charge WHERE Code = 2")),
        QStringList { QStringLiteral("|야간") });
}

// Every key that moves the list's row refills the fields: a save after Ctrl+Home changes the row
// under the cursor and never writes the row shown before over it.
TEST_F(FrmChargeTest, HomeAndEndRefillTheFieldsFromTheRowUnderTheCursor)
{
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '가기사'), (2, '나기사')") });
    FrmCharge* w = open();
    ASSERT_EQ(listNames(w, 2), QStringList({ "가기사|", "나기사|" }));
    clickRow(w, 2);
    ASSERT_EQ(w->txtInput[FrmCharge::InName]->text(), QStringLiteral("나기사"));

    // Ctrl+Home is sent to the grid itself; the row it moves to must refill the boxes just as a
    // click does.
    QTest::keyClick(w->grdList, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->grdList->activeRow(), 1);
    EXPECT_EQ(w->txtInput[FrmCharge::InName]->text(), QStringLiteral("가기사"));

    w->txtInput[FrmCharge::InNote]->setFocus();
    typeText(QStringLiteral("x"));
    // The note is typed over row 1's data, so the save must change row 1 and leave row 2 as it
    // was.
    w->btnSave_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, ifnull(BNote, '') FROM Charge ORDER BY Code")),
        QStringList({ QStringLiteral("1|가기사|x"), QStringLiteral("2|나기사|") }));
}

TEST_F(FrmChargeTest, DeletingTheLastRowShowsTheNewLastRow)
{
    exec({ QStringLiteral(
        "INSERT INTO Charge (Code, Name, JoinD) VALUES (1, '가기사', ''), (2, '나기사', ''), "
        "(3, '다기사', '')") });
    FrmCharge* w = open();
    clickRow(w, 3);
    {
        // The responder answers the delete question; Delete pressed on the grid asks first.
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::No);
        w->grdList->setFocus();
        press(Qt::Key_Delete);
        // The question is shown with the critical icon and Yes as its default answer.
        EXPECT_EQ(responder.requests().value(0).icon, ui::Icon::Critical);
        EXPECT_EQ(responder.requests().value(0).defaultAnswer, ui::Answer::Yes);
    }
    // After No, the row's cell is back to white, nothing is deleted and no strip is shown.
    EXPECT_EQ(w->grdList->cellBackColor(1, 3), QColor(255, 255, 255));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Charge")), QStringList { QStringLiteral("3") });
    EXPECT_TRUE(stripTexts.isEmpty());
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::Yes);
        // The Delete button asks the same question; this time Yes deletes.
        w->btnDel_Click();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Charge ORDER BY Code")), QStringList({ "1", "2" }));
    EXPECT_EQ(stripTexts, QStringList { QStringLiteral("자료가 삭제되었습니다!") });
    // With the last row gone, the cursor lands on the new last row (2), its data fills the boxes,
    // Delete stays enabled and the grid keeps focus.
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->txtInput[FrmCharge::InName]->text(), QStringLiteral("나기사"));
    EXPECT_TRUE(w->btnDel->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->grdList);
}

TEST_F(FrmChargeTest, EscAsksWhileEditingThenClosesFromBrowsing)
{
    exec({ QStringLiteral(
        "INSERT INTO Charge (Code, Name, JoinD) VALUES (1, '가기사', ''), (2, '나기사', '')") });
    FrmCharge* w = open();
    clickRow(w, 1);
    w->txtInput[FrmCharge::InNote]->setFocus();
    typeText(QStringLiteral("메모"));
    ASSERT_EQ(w->entryMode(), ModeEdit);
    {
        ScriptedResponder responder;
        // Esc while in ModeEdit asks before anything is dropped; Yes cancels without writing the
        // note.
        responder.expect(
            QStringLiteral("현재 작업을 취소하시겠습니까?   "), QStringLiteral("작업 취소"), ui::Answer::Yes);
        press(Qt::Key_Escape);
    }
    // After the cancel the window is back in ModeBrowse with row 2 active and its name shown.
    EXPECT_EQ(w->entryMode(), ModeBrowse);
    EXPECT_EQ(w->grdList->activeRow(), 2);
    EXPECT_EQ(w->txtInput[FrmCharge::InName]->text(), QStringLiteral("나기사"));
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT ifnull(BNote, '') FROM Charge WHERE Code = 1")).value(0).isEmpty());
    ASSERT_TRUE(ui::Forms::isLoaded<FrmCharge>());
    // From ModeBrowse, Esc closes the window without asking.
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui::Forms::isLoaded<FrmCharge>());
}

TEST_F(FrmChargeTest, PostalLookUpFillsBothBoxesOrGivesThePostalTextBack)
{
    // "역삼" matches one postal row and "명동" matches two, which decides whether a list is shown.
    exec({ QStringLiteral(
        "INSERT INTO PostCode VALUES ('135002', '서울 강남구', '역삼2동', ''), "
        "('100011', '서울 중구', '명동', '1-10'), ('100012', '서울 중구', '명동', '11-20')") });
    FrmCharge* w = open();
    QLineEdit* post = w->txtInput[FrmCharge::InPost];
    QLineEdit* addr = w->txtInput[FrmCharge::InAddr];
    post->setFocus();
    // A single match fills both boxes without a dialog; the address is the two place texts and the
    // empty fourth column joined by spaces, hence the trailing space.
    typeText(QStringLiteral("역삼"));
    press(Qt::Key_Return);
    EXPECT_EQ(post->text(), QStringLiteral("135-002"));
    EXPECT_EQ(addr->text(), QStringLiteral("서울 강남구 역삼2동 "));
    EXPECT_EQ(focused(), addr);
    EXPECT_EQ(w->entryMode(), ModeNew) << "the filled boxes count as typing";

    // A list left with Esc: the postal box gets back what it held when it was entered.
    int shown = 0;
    // Counts the list dialog and leaves it as Esc would.
    onDialog = [&shown](QDialog* d) {
        ++shown;
        d->reject();
    };
    post->setFocus();
    post->selectAll();
    // Two matches open the list; leaving it puts back the postal text held when the box was
    // entered, and the address stays as it was.
    typeText(QStringLiteral("명동"));
    press(Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(post->text(), QStringLiteral("135-002"));
    EXPECT_EQ(addr->text(), QStringLiteral("서울 강남구 역삼2동 "));

    w->btnSave_Click();
    // The postal code is stored without its dash.
    EXPECT_EQ(rows(QStringLiteral("SELECT Post, Addr1 FROM Charge")),
        QStringList { QStringLiteral("135002|서울 강남구 역삼2동 ") });
}

// Saved while the typing is still in the mobile box, the number is stored as the box shows it once
// left, not as the eleven-digit mask held it while it was typed.
TEST_F(FrmChargeTest, AMobileSavedFromItsBoxIsStoredAsShownOnceLeft)
{
    FrmCharge* w = open();
    press(Qt::Key_Insert);
    typeText(QStringLiteral("12가3456"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[FrmCharge::InCall]);
    QTest::keyClicks(focused(), QStringLiteral("0101234567"));
    // A local hook lets the save's message strip go.
    ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
    w->btnSave->click();
    // The ten digits still in the box are stored as 3-3-4, as the box shows them once left.
    EXPECT_EQ(rows(QStringLiteral("SELECT HPhone FROM Charge WHERE Name = '12가3456'")),
        QStringList { QStringLiteral("010-123-4567") });
}

TEST_F(FrmChargeTest, MobileMaskFollowsTheDigitsWhenLeft)
{
    FrmCharge* w = open();
    auto* call = static_cast<ui::MaskEdit*>(w->txtInput[FrmCharge::InCall]);
    struct Case
    {
        const char* typed;
        const char* pattern;
        const char* shown;
    };
    // An empty box also ends with the 3-3-4 pattern, shown as its two dashes.
    const Case cases[] = {
        { "01012345678", "###-####-####", "010-1234-5678" },
        { "0111234567", "###-###-####", "011-123-4567" },
        { "", "###-###-####", "--" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the eleven-digit pattern, so one case's result cannot carry into
        // the next.
        call->setPattern(QStringLiteral("###-####-####"));
        call->setFocus();
        QTest::keyClicks(call, QString::fromLatin1(c.typed));
        // Leaving the box is what reformats it.
        w->txtInput[FrmCharge::InAddr]->setFocus();
        EXPECT_EQ(call->pattern(), QString::fromLatin1(c.pattern));
        EXPECT_EQ(call->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(FrmChargeTest, CompanyLookUpOffersToRegisterACompanyWhenNoneIsFound)
{
    // The default hook is dropped before the new one is made, so only one hook answers the
    // dialogs.
    strips.reset();
    // The quick-add window saves a company; its strip and the register's are let go.
    strips = std::make_unique<ModalScript>([this](QDialog* d) {
        if (qobject_cast<frmMsgBox*>(d)) {
            d->reject();
        } else if (auto* add = qobject_cast<frmNewClient*>(d)) {
            // The quick-add window opens with the typed company name in its first box and is saved
            // from there.
            EXPECT_EQ(add->txtInput[0]->text(), QStringLiteral("새회사"));
            add->cmdSave_Click();
        } else {
            // Any other window fails the test.
            ADD_FAILURE() << "unexpected window " << qPrintable(d->objectName());
            d->reject();
        }
    });
    FrmCharge* w = open();
    w->btnNew_Click();
    typeText(QStringLiteral("최기사"));
    w->txtInput[FrmCharge::InCompany]->setFocus();
    typeText(QStringLiteral("새회사"));
    {
        ScriptedResponder responder;
        // With no company found, the window offers to register one; Yes opens the quick-add
        // window.
        responder.expect(QStringLiteral("검색된 소속회사이 없습니다.\r\n소속회사을 등록하시겠습니까?"),
            QStringLiteral("소속회사 검색"), ui::Answer::Yes);
        press(Qt::Key_Return);
    }
    const QString code = rows(QStringLiteral("SELECT Code FROM Customer WHERE C_Name = '새회사'")).value(0);
    ASSERT_FALSE(code.isEmpty());
    // The new customer's code is taken into txt2, and the company box keeps the typed name.
    EXPECT_EQ(w->txt2->text(), code);
    EXPECT_EQ(w->txtInput[FrmCharge::InCompany]->text(), QStringLiteral("새회사"));
    w->btnSave_Click();
    // The saved row's JoinD is that new code.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, JoinD FROM Charge")),
        QStringList { QStringLiteral("최기사|") + code });
}

} // namespace

} // namespace frm_charge_test
