// The staff and vehicle quick-add: the one check before a save, what a save writes into the table
// and into the caller's fields, a cancel, and the address emptied with its postal code.
#include "stock/frmNewCharge.h"

#include "core/frmMsgBox.h"
#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace frm_new_charge_test {

namespace {

// Fixture for the quick-add form: the base fixture's database, the form fetched through ui::Forms,
// and three caller fields preset to "keep" so each test can tell which of them a save or a cancel
// wrote.
class frmNewChargeTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first so the database exists before the form is fetched and used.
        CustomerFixture::SetUp();
        // Rejects each frmMsgBox the script sees so that no such box waits for a click during a
        // test; other dialogs are left alone.
        strips = std::make_unique<ModalScript>([](QDialog* d) {
            if (qobject_cast<frmMsgBox*>(d)) d->reject();
        });
        w = ui::Forms::get<frmNewCharge>();
        for (QLineEdit* t : { &code, &name, &call })
            t->setText(QStringLiteral("keep"));
    }
    void TearDown() override
    {
        // The script is ended before the base tear-down runs.
        strips.reset();
        CustomerFixture::TearDown();
    }

    // Held by pointer so that TearDown can end the script at a chosen point.
    std::unique_ptr<ModalScript> strips;
    frmNewCharge* w = nullptr;
    // Unparented stand-alone boxes that play the caller's code, name and mobile fields and live as
    // long as the fixture.
    QLineEdit code, name, call;
};

TEST_F(frmNewChargeTest, SaveNeedsANameAnAddressOrATelephone)
{
    // One round of the check: a label for the trace, the index into txtInput of the one box
    // filled, its text, and whether a Charge row should come of it.
    struct Case
    {
        const char* what;
        int box;
        const char* typed;
        bool saved;
    };
    // A resident number, a mobile number or a memo alone is refused, while a telephone or an
    // address alone is enough; the name alone is covered by the next test.
    const Case cases[] = {
        { "only a resident number", frmNewCharge::InCertificate, "8001011234567", false },
        { "only a mobile number", frmNewCharge::InCall, "01012345678", false },
        { "only a memo", frmNewCharge::InNote, "메모", false },
        { "only a telephone", frmNewCharge::InTel, "12345678", true },
        { "only an address", frmNewCharge::InAddr, "역삼동 1", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied each round so that the count after Save is 0 or 1 for this case
        // alone.
        exec({ QStringLiteral("DELETE FROM Charge") });
        w->SetObject(&code);
        w->txtInput[size_t(c.box)]->setText(QString::fromUtf8(c.typed));
        // Save is enabled whatever is filled, so a refusal here comes from the check inside
        // btnSave_Click and not from the button's state.
        EXPECT_TRUE(w->btnSave->isEnabled());
        ScriptedResponder responder;
        // The refusal message is expected only in rounds that must not save; in rounds that save,
        // no message is expected.
        if (!c.saved)
            responder.expect(
                QStringLiteral("성명, 주소, 전화번호 중 하나는 꼭 입력을 하셔야 합니다."), AppTitle);
        w->btnSave_Click();
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Charge")).value(0), c.saved ? "1" : "0");
        if (!c.saved) {
            EXPECT_FALSE(w->txtInput[size_t(c.box)]->text().isEmpty()) << "the window keeps what was typed";
            // Every box is cleared after a refusal, because text left from this round would
            // satisfy the check in the next one.
            for (QLineEdit* box : w->txtInput)
                box->clear();
        }
    }
}

TEST_F(frmNewChargeTest, SaveWithANameHandsTheNewCodeToACodeOnlyCaller)
{
    // Charge holds code 2 and a Trade row carries CCode 4, and the new code expected below is 5,
    // one past the 4 and above the Charge table's own highest code.
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (2, '기존')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CCode) VALUES (1, 1, 4)") });
    w->SetObject(&code);
    // An apostrophe in the name must reach the table as typed.
    w->txtInput[frmNewCharge::InName]->setText(QStringLiteral("O'Neil"));
    w->btnSave_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(code.text(), QStringLiteral("5"));
    // Only the code is handed back: SetObject was given the code field alone, so the name and
    // mobile fields keep "keep".
    EXPECT_EQ(name.text(), QStringLiteral("keep"));
    EXPECT_EQ(call.text(), QStringLiteral("keep"));
    // rows joins columns with "|", so the five empty fields after the name show as empty places.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Tel_Home, HPhone, JoinD, Certificate, Post FROM Charge "
                                  "WHERE Code = 5")),
        QStringList { QStringLiteral("5|O'Neil|||||") });

    // All three fields named: the name and the mobile number as written.
    w->SetObject(&code, &name, &call);
    // A second SetObject starts a new registration with the boxes emptied.
    EXPECT_TRUE(w->txtInput[frmNewCharge::InName]->text().isEmpty()) << "a new registration starts empty";
    w->txtInput[frmNewCharge::InName]->setText(QStringLiteral("12가3456"));
    w->txtInput[frmNewCharge::InCall]->setFocus();
    // Typed key by key rather than set, so the box's own key handling runs; the mobile number
    // comes back with its hyphens, as 010-9876-5432.
    QTest::keyClicks(w->txtInput[frmNewCharge::InCall], QStringLiteral("01098765432"));
    w->btnSave_Click();
    EXPECT_EQ(code.text() + QLatin1Char('|') + name.text() + QLatin1Char('|') + call.text(),
        QStringLiteral("6|12가3456|010-9876-5432"));
}

TEST_F(frmNewChargeTest, CancelAsksAndWritesNothing)
{
    w->SetObject(&code, &name, &call);
    w->InitForm(QStringLiteral("취소할이름"));
    // The title carries the year of the open file.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("담당자 등록 (2026년)"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료 입력을 취소하시겠습니까?   "), QStringLiteral("입력 취소"), ui::Answer::No);
        // Esc in the name box asks the cancel question; No leaves the typed name in place.
        QTest::keyClick(w->txtInput[frmNewCharge::InName], Qt::Key_Escape);
    }
    EXPECT_EQ(w->txtInput[frmNewCharge::InName]->text(), QStringLiteral("취소할이름"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료 입력을 취소하시겠습니까?   "), QStringLiteral("입력 취소"), ui::Answer::Yes);
        // Yes to the same question from the Cancel button ends the entry with nothing written.
        w->btnCancel_Click();
    }
    EXPECT_EQ(code.text() + name.text() + call.text(), QStringLiteral("keepkeepkeep"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Charge")).isEmpty());
}

TEST_F(frmNewChargeTest, EmptyingThePostalBoxEmptiesTheAddressWhenLeft)
{
    // The window must be shown and active so that the focus really moves and leaving the postal
    // box triggers its handling.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->txtInput[frmNewCharge::InPost]->setText(QStringLiteral("135-080"));
    w->txtInput[frmNewCharge::InAddr]->setText(QStringLiteral("서울 강남구 역삼동 1"));
    w->txtInput[frmNewCharge::InPost]->setFocus();
    // The postal box is emptied while it has the focus; moving the focus to the memo box on the
    // next line is what empties the address.
    w->txtInput[frmNewCharge::InPost]->clear();
    w->txtInput[frmNewCharge::InNote]->setFocus();
    EXPECT_TRUE(w->txtInput[frmNewCharge::InAddr]->text().isEmpty());
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료 입력을 취소하시겠습니까?   "), QStringLiteral("입력 취소"), ui::Answer::Yes);
        // The test ends with a confirmed cancel so the form does not stay open with text in it.
        w->btnCancel_Click();
    }
}

} // namespace

} // namespace frm_new_charge_test
