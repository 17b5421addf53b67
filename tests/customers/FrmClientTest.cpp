// The customer register and the quick-add driven as the operator drives them: keys from New to
// Save with Hangul typed, the list and the record shown, and the quick-add handing back its Code.
#include "customers/FrmClient.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PasteAction.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>

namespace frm_client_test {

namespace {

using drive::focused;
using drive::press;
using drive::typeText;

// Pastes the clipboard's text by the box's own menu, as the operator does: a right click, then a
// click on the menu's paste.
void pasteByMenu(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    const QPoint at(4, box->height() / 2);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &right);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu";
    QAction* paste = ui::pasteActionOf(menu, box);
    ASSERT_NE(paste, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QApplication::processEvents();
}

class FrmClientTest : public CustomerFixture
{
protected:
    FrmClient* open(quint8 mode)
    {
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(mode);
        drive::showActive(w);
        return w;
    }
};

TEST_F(FrmClientTest, NewToSaveByKeysRegistersTheCustomerWithItsOpeningBalance)
{
    exec({ QStringLiteral(
        "INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회'), (2, 1, '공급처')") });
    FrmClient* w = open(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 고객 등록 (2026년)"));
    EXPECT_EQ(w->grdList->maxRows(), 21);
    EXPECT_EQ(w->grdList->cellText(1, 1), QStringLiteral("가나상회"));
    EXPECT_TRUE(w->grdList->cellText(1, 2).isEmpty()) << "only the class shown is listed";

    press(Qt::Key_Insert);
    EXPECT_EQ(w->state(), FrmClient::StateNew);
    EXPECT_EQ(w->grdList->activeRow(), 2);
    ASSERT_EQ(focused(), w->txtInput[0]);
    EXPECT_EQ(w->pnlFunction->text(), QStringLiteral("상호명/성명을 입력하십시오."));
    typeText(QStringLiteral("한빛상사"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[1]);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[6]);
    QTest::keyClicks(focused(), QStringLiteral("0212345678"));
    press(Qt::Key_Return);
    EXPECT_EQ(w->txtInput[6]->text(), QStringLiteral("021-234-5678")) << "ten digits take ###-###-####";
    ASSERT_EQ(focused(), w->txtInput[10]);
    press(Qt::Key_Return); // empty phone: on to the postal code
    ASSERT_EQ(focused(), w->txtInput[3]);
    press(Qt::Key_Return); // empty postal code: next
    ASSERT_EQ(focused(), w->txtInput[4]);
    typeText(QStringLiteral("역삼동 1번지"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[8]);
    w->txtInput[8]->selectAll();
    QTest::keyClicks(focused(), QStringLiteral("100000"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->btnSave);
    press(Qt::Key_Return);

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Code, Section, C_Name, Tel_Home, Addr1, Addr2, sa_number, BaseNoPay, TotNoPay "
                  "FROM Customer WHERE Code = 3")),
        QStringList { QStringLiteral("3|0|한빛상사|021-234-5678|역삼동 1번지|역삼동 1번지||100000|100000") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Section, SaleAll FROM Trade WHERE CuCode = 3")),
        QStringList { QStringLiteral("4|100000") });
    // The list holds the new record, and a new entry waits on the empty row under it.
    EXPECT_EQ(w->grdList->cellText(1, 2), QStringLiteral("한빛상사"));
    EXPECT_EQ(w->state(), FrmClient::StateNew);
    EXPECT_EQ(w->grdList->activeRow(), 3);
    EXPECT_TRUE(w->txtInput[0]->text().isEmpty());
}

TEST_F(FrmClientTest, ModifyAndDeleteActOnTheRecordShown)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                          "(1, 0, '가나상회', 100000, 100000), (2, 0, '다라상회', 0, 0)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuCode, SaleAll) VALUES (1, 4, 1, 100000), (2, 1, 1, 7)") });
    FrmClient* w = open(0);
    // Choose the first record in the list, then change its opening balance.
    w->grdList->setFocus();
    w->grdList->setActiveCell(1, 2);
    press(Qt::Key_Up);
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtInput[8]->text(), QStringLiteral("100000"));
    EXPECT_EQ(w->pnlTitle[11]->text(), QStringLiteral("총미수금"));
    w->txtInput[8]->setFocus();
    EXPECT_TRUE(w->btnModify->isEnabled());
    w->txtInput[8]->setText(QStringLiteral("80000"));
    w->btnModify->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = 1")),
        QStringList { QStringLiteral("80000|80000") });
    EXPECT_EQ(rows(QStringLiteral("SELECT SaleAll FROM Trade WHERE Code = 1")),
        QStringList { QStringLiteral("80000") });

    // No to the question: the row goes white again and nothing is deleted; Yes deletes.
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::No);
        w->btnDel_Click();
    }
    EXPECT_EQ(w->grdList->cellBackColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Customer")), QStringList { QStringLiteral("2") });
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::Yes);
        w->btnDel_Click();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Customer")), QStringList { QStringLiteral("2") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Trade")), QStringList { QStringLiteral("2") });
    EXPECT_EQ(w->grdList->cellText(1, 1), QStringLiteral("다라상회"));
}

// Enter from the name goes to the business number and from there to the first telephone, each
// with its whole text selected as Tab would leave it, so what the operator types replaces it.
TEST_F(FrmClientTest, EnterLeadsToAFieldTypedOverWhole)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Sa_Number, Tel_Home) VALUES "
                          "(1, 0, '가나상회', '1234567890', '0212345678')") });
    FrmClient* w = open(0);
    w->grdList->setFocus();
    w->grdList->setActiveCell(1, 2);
    press(Qt::Key_Up);
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    w->txtInput[0]->setFocus();
    for (const int next : { 1, 6 }) {
        SCOPED_TRACE(next);
        press(Qt::Key_Return);
        ASSERT_EQ(drive::focused(), w->txtInput[size_t(next)]);
        const QLineEdit* box = w->txtInput[size_t(next)];
        ASSERT_FALSE(box->text().isEmpty());
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

// A phone typed and saved while its box still has the focus is stored as the box shows it once left,
// dashes included, whichever key saves: Alt+S (new), Alt+M (change) or a click on the button.
TEST_F(FrmClientTest, APhoneSavedFromItsBoxKeepsItsDashes)
{
    struct Case
    {
        bool change;
        int box;
        const char* typed;
        const char* stored;
        Qt::Key key; // Qt::Key_unknown: a click on the button
    };
    const Case cases[] = {
        { true, 6, "0325557777", "032-555-7777", Qt::Key_M },
        { true, 10, "01012345678", "010-1234-5678", Qt::Key_M },
        { true, 12, "5557777", "555-7777", Qt::Key_unknown },
        { false, 6, "0325557777", "032-555-7777", Qt::Key_S },
        { false, 11, "025557777", "02-555-7777", Qt::Key_unknown },
        { false, 6, "032-555-777", "03-255-5777", Qt::Key_S },
    };
    const char* const columns[] = { "Tel_Home", "", "", "", "", "", "Tel_Home", "", "", "", "Tel_Home2", "Tel_Home3", "Tel_Home4" };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.change ? " change" : " new"));
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회')") });
        ui::Forms::destroyAll();
        FrmClient* w = open(0);
        if (c.change) {
            w->grdList->setFocus();
            w->grdList->setActiveCell(1, 2);
            press(Qt::Key_Up);
            ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
        } else {
            typeText(QStringLiteral("새고객"));
        }
        w->txtInput[size_t(c.box)]->setFocus();
        QTest::keyClicks(focused(), QString::fromLatin1(c.typed));
        ScriptedResponder messages;
        ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
        if (c.key == Qt::Key_unknown) {
            (c.change ? w->btnModify : w->btnSave)->click();
        } else {
            QTest::keyClick(focused(), c.key, Qt::AltModifier);
            QTest::qWait(300); // the button's press shows before its click
        }
        const QString column = QString::fromLatin1(columns[c.box]);
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM Customer WHERE C_Name = '%2'")
                           .arg(column, c.change ? QStringLiteral("가나상회") : QStringLiteral("새고객"))),
            QStringList { QString::fromLatin1(c.stored) });
        if (!c.change) {
            EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM Trade WHERE Section = 4").arg(column)),
                QStringList { QString::fromLatin1(c.stored) });
        }
    }
}

// The box's menu paste over a selected number replaces it, as Ctrl+V does, and full-width digits are
// the digits they show, stored with their dashes.
TEST_F(FrmClientTest, AMenuPasteOverASelectedPhoneReplacesIt)
{
    const struct
    {
        QString pasted;
        QString stored;
    } cases[] = {
        { QStringLiteral("7777"), QStringLiteral("7777") },
        { QStringLiteral("0325558888"), QStringLiteral("032-555-8888") },
        { QStringLiteral("０３２５５５８８８８"), QStringLiteral("032-555-8888") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home) VALUES (1, 0, '가나상회', '1588-1234')") });
        ui::Forms::destroyAll();
        FrmClient* w = open(0);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 2);
        press(Qt::Key_Up);
        ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
        QLineEdit* phone = w->txtInput[6];
        phone->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(phone->selectedText(), phone->text()) << phone->text().toStdString();
        pasteByMenu(phone, c.pasted);
        // The menu gone, the window is the active one again, its focus where it was.
        if (!QApplication::activeWindow()) w->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(focused(), phone) << "focus: " << drive::focusName().toStdString() << " text " << phone->text().toStdString();
        ScriptedResponder messages;
        ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
        QTest::keyClick(focused(), Qt::Key_M, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_EQ(rows(QStringLiteral("SELECT Tel_Home FROM Customer WHERE Code = 1")), QStringList { c.stored });
    }
}

// After a change, a search or a pick, the grid's highlight and the balance caption follow the record
// the fields show, so Delete and the arrow keys start from the record the operator sees.
TEST_F(FrmClientTest, TheHighlightedRowIsTheRecordShownAfterModifyAndSearch)
{
    // Listed by name: 가나상회 (3), 다라상회 (1), 마바상회 (2); the supplier 한빛정유 (4) alone.
    exec({ QStringLiteral(
        "INSERT INTO Customer (Code, Section, C_Name, Addr1, Addr2, BaseNoPay, TotNoPay) VALUES "
        "(1, 0, '다라상회', '서울 중구 명동 7', ' 7', 0, 0), "
        "(2, 0, '마바상회', '서울 중구 명동 9', ' 9', 0, 0), "
        "(3, 0, '가나상회', '서울 강남구 역삼동 123-4', ' 123-4', 100000, 100000), "
        "(4, 1, '한빛정유', '울산 남구 신정동 55', ' 55', 0, 0)") });
    ModalScript strips([](QDialog* d) { d->reject(); }); // the timed strip after a change

    const auto search = [](const QString& text) {
        press(Qt::Key_F3);
        typeText(text);
        press(Qt::Key_Return);
    };
    const struct
    {
        const char* what;
        quint8 mode;
        std::function<void(FrmClient*)> act;
        QString shownCode;
        QString caption;
    } cases[] = {
        { "수정 on the last record shows the list's first", 0,
            [](FrmClient* w) {
                w->grdList->setFocus();
                w->grdList->setActiveCell(1, 2);
                press(Qt::Key_Down);
                ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("2"));
                w->txtInput[9]->setFocus();
                typeText(QStringLiteral("단골"));
                QTest::mouseClick(w->btnModify, Qt::LeftButton);
            },
            "3", "총미수금" },
        { "F3, one name found", 0, [&](FrmClient*) { search(QStringLiteral("마바")); }, "2", "총미수금" },
        { "F3, one street number found", 0, [&](FrmClient*) { search(QStringLiteral("123-4")); }, "3",
            "총미수금" },
        { "F3, several found and the second picked", 0,
            [&](FrmClient*) {
                ModalScript pick([](QDialog* d) {
                    auto* list = static_cast<frmClientList*>(d);
                    list->spClient->setFocus();
                    QTest::keyClick(list->spClient, Qt::Key_Down);
                    QTest::keyClick(list->spClient, Qt::Key_Return);
                });
                search(QStringLiteral("상회"));
            },
            "2", "총미수금" },
        { "F12, one name found", 0,
            [](FrmClient*) {
                typeText(QStringLiteral("다라"));
                press(Qt::Key_F12);
            },
            "1", "총미수금" },
        { "F3 in the supplier window", 1, [&](FrmClient*) { search(QStringLiteral("한빛")); }, "4",
            "총미불금" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Forms::destroyAll();
        FrmClient* w = open(c.mode);
        ASSERT_EQ(focused(), w->txtInput[0]);
        c.act(w);
        QApplication::processEvents();
        EXPECT_EQ(w->txtCusCode->text().toStdString(), c.shownCode.toStdString());
        EXPECT_EQ(w->grdList->cellText(6, w->grdList->activeRow()).toStdString(), c.shownCode.toStdString())
            << "the highlighted row";
        EXPECT_EQ(w->pnlTitle[11]->text().toStdString(), c.caption.toStdString());
    }
}

// F3 after a record is shown: the name shown is selected, so the next search text replaces it
// instead of being added to it; the state and the buttons stay.
TEST_F(FrmClientTest, F3SelectsTheNameShownSoTheNextSearchTextReplacesIt)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES "
                          "(1, 0, '다라상회'), (2, 0, '마바상회'), (3, 0, '가나유통')") });
    FrmClient* w = open(0);
    ScriptedResponder noMessages; // "no such customer" would mean the old name stayed in the text
    const struct
    {
        const char* typed;
        QString shownBefore;
        QString foundCode;
    } searches[] = {
        { "마바", QString(), "2" },
        { "다라", QStringLiteral("마바상회"), "1" },
        { "가나", QStringLiteral("다라상회"), "3" },
        { "다라", QStringLiteral("가나유통"), "1" },
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.typed);
        const int state = w->state();
        const bool save = w->btnSave->isEnabled();
        const bool del = w->btnDel->isEnabled();
        press(Qt::Key_F3);
        ASSERT_EQ(focused(), w->txtInput[0]);
        EXPECT_EQ(w->txtInput[0]->text(), s.shownBefore);
        EXPECT_EQ(w->txtInput[0]->selectedText(), s.shownBefore);
        EXPECT_EQ(w->state(), state);
        EXPECT_EQ(w->btnSave->isEnabled(), save);
        EXPECT_EQ(w->btnDel->isEnabled(), del);
        typeText(QString::fromUtf8(s.typed));
        EXPECT_EQ(w->txtInput[0]->text(), QString::fromUtf8(s.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(w->txtCusCode->text(), s.foundCode);
    }
    EXPECT_TRUE(noMessages.requests().isEmpty());
}

// The balance field over the empty row takes a new record's opening balance and is captioned so,
// however the operator got there; a listed record's row shows its total.
TEST_F(FrmClientTest, TheEmptyRowsBalanceIsCaptionedAsTheOpeningBalance)
{
    // The operator moves up from the row under the first record, onto it.
    const auto chooseFirstRecord = [](FrmClient* w) {
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 2);
        press(Qt::Key_Up);
    };
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회'), (2, 1, '공급처')") });
    const struct
    {
        const char* how;
        quint8 mode;
        std::function<void(FrmClient*)> act;
        const char* caption;
    } cases[] = {
        { "customers, as opened", 0, [](FrmClient*) {}, "초기미수" },
        { "suppliers, as opened", 1, [](FrmClient*) {}, "초기미불" },
        { "customers, Insert after a record", 0,
            [&chooseFirstRecord](FrmClient* w) {
                chooseFirstRecord(w);
                w->txtInput[0]->setFocus();
                press(Qt::Key_Insert);
            },
            "초기미수" },
        { "suppliers, New after a record", 1,
            [&chooseFirstRecord](FrmClient* w) {
                chooseFirstRecord(w);
                w->btnNew->click();
            },
            "초기미불" },
        { "customers, a record chosen", 0, chooseFirstRecord, "총미수금" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FrmClient* w = open(c.mode);
        c.act(w);
        QApplication::processEvents();
        EXPECT_EQ(w->pnlTitle[11]->text().toStdString(), std::string(c.caption));
        ui::Forms::destroyAll();
    }
}

TEST_F(FrmClientTest, SaveWithNothingToKnowTheCustomerByIsRefused)
{
    FrmClient* w = open(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 구매소 등록 (2026년)"));
    EXPECT_FALSE(w->btnGubun->isVisible());
    w->btnNew_Click();
    w->txtInput[9]->setText(QStringLiteral("메모만"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("상호명이나 번지, 전화번호 중에 하나는 입력을 하셔야 합니다."), AppTitle);
        w->btnSave_Click();
    }
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Customer")).isEmpty());
}

TEST_F(FrmClientTest, ANameThatIsNotValidUnicodeIsRefusedWithTheSavesMessageAlone)
{
    FrmClient* w = open(0);
    w->btnNew_Click();
    // A lone half of a surrogate pair before a letter: bound as it is, the two would merge.
    w->txtInput[0]->setText(QStringLiteral("가") + QChar(0xD83D) + QStringLiteral("A"));
    {
        ScriptedResponder responder;
        responder.expectContains(QStringLiteral("고객 자료 저장 중 오류가 발생했습니다."));
        w->btnSave_Click();
        EXPECT_EQ(responder.requests().size(), 1);
    }
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Customer")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Trade")).isEmpty());
}

// Every box of the register, pasted into by every way a text arrives whole, then Save: a line break
// inside the name becomes a blank ("홍길동\r\n010-1234-5678" is two words, not one), and a pasted
// 10,000-character text is cut to what its column takes, so the save never meets the engine's
// refusal of a text too long.
TEST_F(FrmClientTest, EveryBoxTakesWhatIsPastedAsMeantAndNoMoreThanItsColumnHolds)
{
    const QString longText(10000, u'나');
    struct Box
    {
        int index;
        const char* column;
        int chars;
    };
    const Box boxes[] = { { 5, "U_Name", 50 }, { 2, "BirthDay", 20 }, { 7, "Regist", 20 }, { 3, "Post", 10 },
        { 4, "Addr1", 100 }, { 9, "BNote", 200 }, { 6, "Tel_Home", 20 }, { 10, "Tel_Home2", 14 },
        { 11, "Tel_Home3", 14 }, { 12, "Tel_Home4", 14 } };
    for (const drive::Paste way : drive::pasteWays()) {
        SCOPED_TRACE(drive::nameOf(way));
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade") });
        ui::Forms::destroyAll();
        FrmClient* w = open(0);
        press(Qt::Key_Insert);
        ASSERT_EQ(w->state(), FrmClient::StateNew);
        drive::paste(w->txtInput[0], QStringLiteral("홍길동\r\n010-1234-5678"), way);
        EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("홍길동 010-1234-5678"));
        for (const Box& b : boxes) {
            drive::paste(w->txtInput[size_t(b.index)], longText, way);
            EXPECT_EQ(w->txtInput[size_t(b.index)]->text().size(), b.chars) << b.column;
        }
        {
            ScriptedResponder noMessages;
            ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
            w->btnSave->click();
            EXPECT_TRUE(noMessages.shown().isEmpty()) << noMessages.shown().join(u' ').toStdString();
        }
        QStringList columns { QStringLiteral("C_Name") };
        QStringList stored { QStringLiteral("홍길동 010-1234-5678") };
        for (const Box& b : boxes) {
            columns << QString::fromLatin1(b.column);
            stored << QString(b.chars, u'나');
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM Customer").arg(columns.join(u','))),
            QStringList { stored.join(u'|') });
    }
}

// What the operator typed in a name, an address or a memo stays as typed, full-width digits and all;
// a telephone number and a postal code are read in the digits they show. Typed and pasted by every way
// a text arrives whole.
TEST_F(FrmClientTest, ANameAddressAndMemoKeepTheirDigitsWhileAPhoneAndAPostalCodeReadThem)
{
    const QString name = QString::fromUtf16(u"\uC81C\uFF12\uC0C1\uD68C"); // 제２상회
    const QString address = QString::fromUtf16(u"\uFF22-\uFF13\uB3D9"); // Ｂ-３동
    const QString memo = QString::fromUtf16(u"\uFF12\uCE35"); // ２층
    const QString post = QString::fromUtf16(u"\uFF11\uFF12\uFF13-\uFF14\uFF15\uFF16"); // １２３-４５６
    const QString phone = QString::fromUtf16(u"\uFF10\uFF13\uFF12\uFF15\uFF15\uFF15\uFF17\uFF17\uFF17\uFF17");
    for (const drive::Paste way : drive::pasteWays()) {
        SCOPED_TRACE(drive::nameOf(way));
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade") });
        ui::Forms::destroyAll();
        FrmClient* w = open(0);
        press(Qt::Key_Insert);
        ASSERT_EQ(w->state(), FrmClient::StateNew);
        w->txtInput[0]->setFocus();
        typeText(name);
        // In the window's order: the postal code before the address it leads to.
        drive::paste(w->txtInput[3], post, way);
        drive::paste(w->txtInput[4], address, way);
        drive::paste(w->txtInput[9], memo, way);
        w->txtInput[6]->setFocus();
        typeText(phone);
        if (!QApplication::activeWindow()) w->activateWindow();
        QApplication::processEvents();
        {
            ScriptedResponder noMessages;
            ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
            w->btnSave->click();
            EXPECT_TRUE(noMessages.shown().isEmpty()) << noMessages.shown().join(u' ').toStdString();
        }
        // A postal code is stored without its dash.
        const QStringList stored({ name, address, memo, QStringLiteral("123456"), QStringLiteral("032-555-7777") });
        EXPECT_EQ(rows(QStringLiteral("SELECT C_Name, Addr1, BNote, Post, Tel_Home FROM Customer")),
            QStringList(stored.join(u'|')));
    }
}

// A name pasted as separate jamo, or with a zero-width space after it, is the name the operator sees:
// stored so, found by the same name typed by keys, and a second customer of that name is asked about.
TEST_F(FrmClientTest, ANamePastedAsItLooksIsTheNameTypedByKeys)
{
    const QString name = QStringLiteral("김철수");
    const QString pastedForms[] = { name.normalized(QString::NormalizationForm_D), name + QChar(0x200b) };
    for (const drive::Paste way : drive::pasteWays()) {
        for (const QString& pasted : pastedForms) {
            SCOPED_TRACE(std::string(drive::nameOf(way)) + (pasted.size() == 4 ? " with a zero-width space" : " as jamo"));
            exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade"),
                QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회')") });
            ui::Forms::destroyAll();
            FrmClient* w = open(0);
            press(Qt::Key_Insert);
            drive::paste(w->txtInput[0], pasted, way);
            {
                ScriptedResponder noMessages;
                ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
                w->btnSave->click();
                EXPECT_TRUE(noMessages.shown().isEmpty()) << noMessages.shown().join(u' ').toStdString();
            }
            EXPECT_EQ(rows(QStringLiteral("SELECT C_Name FROM Customer WHERE Code <> 1")), QStringList { name });

            w->grdList->setFocus();
            press(Qt::Key_F3);
            ASSERT_EQ(focused(), w->txtInput[0]);
            typeText(name);
            {
                ScriptedResponder noMessages;
                press(Qt::Key_Return);
                EXPECT_TRUE(noMessages.shown().isEmpty()) << noMessages.shown().join(u' ').toStdString();
            }
            EXPECT_EQ(w->txtInput[0]->text(), name);
            EXPECT_NE(w->txtCusCode->text(), QStringLiteral("1")) << "the typed search found the pasted name";

            press(Qt::Key_Insert);
            ASSERT_EQ(focused(), w->txtInput[0]);
            typeText(name);
            {
                ScriptedResponder asked;
                ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
                asked.expect(QStringLiteral("이미 등록된 상호명입니다.\r\n등록하시겠습니까?"), QStringLiteral("고객 중복"), ui::Answer::No);
                w->btnSave->click();
            }
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Customer")), QStringList { QStringLiteral("2") });
        }
    }
}

// ---- quick-add

class frmNewClientTest : public CustomerFixture
{
};

TEST_F(frmNewClientTest, SaveWritesTheNewCodeIntoTheCallersFieldAndCancelLeavesIt)
{
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuCode) VALUES (9, 1, 4)") });
    QLineEdit callerField;
    callerField.setText(QStringLiteral("old"));
    // The strip after a save is let go at once.
    ModalScript strips([](QDialog* d) { d->reject(); });

    frmNewClient* w = ui::Forms::get<frmNewClient>();
    w->SetObject(&callerField);
    w->InitForm(QStringLiteral("새이웃"), 1, 2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 고객 등록 (2026년)"));
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("도매고객"));
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("새이웃"));
    w->txtInput[2]->setText(QStringLiteral("0311234567"));
    w->txtInput[6]->setText(QStringLiteral("5000"));
    w->cmdSave_Click();
    EXPECT_EQ(callerField.text(), QStringLiteral("5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Section, C_Name, BaseNoPay FROM Customer")),
        QStringList { QStringLiteral("5|2|새이웃|5000") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Code, Section, CuCode, CuComp, SaleAll FROM Trade WHERE Section = 4")),
        QStringList { QStringLiteral("10|4|5|새이웃|5000") });

    // A new registration: a cancel confirmed with Yes writes nothing back.
    w->SetObject(&callerField);
    w->InitForm(QStringLiteral("취소할이름"), 0, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("신규 구매소 등록 (2026년)"));
    EXPECT_EQ(w->txtInput[2]->text(), QString()) << "each registration starts from empty boxes";
    EXPECT_EQ(w->txtInput[6]->text(), QStringLiteral("0"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료 입력을 취소하시겠습니까?   "), QStringLiteral("입력 취소"), ui::Answer::Yes);
        w->cmdCancel_Click();
    }
    EXPECT_EQ(callerField.text(), QStringLiteral("5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Customer")), QStringList { QStringLiteral("1") });
}

TEST_F(frmNewClientTest, OnlyAnAddressIsRefusedAtTheThirdCheck)
{
    bool stripShown = false;
    ModalScript strips([&stripShown](QDialog* d) {
        stripShown = true;
        d->reject();
    });
    frmNewClient* w = ui::Forms::get<frmNewClient>();
    w->InitForm(QString(), 1, 0);
    w->txtInput[4]->setText(QStringLiteral("부산 해운대구"));
    w->cmdSave_Click();
    EXPECT_TRUE(stripShown);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->txtInput[3]->setText(QStringLiteral("612-020"));
    EXPECT_TRUE(w->cmdSave->isEnabled()) << "a change that is not typed enables it again";
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Customer")).isEmpty());
}

// The quick-add stores the phone as its box shows it once left, also when Alt+S saves while the
// typing is still in the box.
// The quick-add's phone box: a menu paste over the selected number replaces it, full-width digits
// becoming digits with the dashes.
TEST_F(frmNewClientTest, AMenuPasteOverASelectedPhoneReplacesIt)
{
    for (const QString& pasted : { QStringLiteral("0325558888"), QStringLiteral("０３２５５５８８８８") }) {
        SCOPED_TRACE(pasted.toStdString());
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade WHERE Section = 4") });
        ModalScript strips([](QDialog* d) { d->reject(); });
        frmNewClient* w = ui::Forms::get<frmNewClient>();
        w->InitForm(QStringLiteral("새이웃"), 1, 0);
        drive::showActive(w);
        QLineEdit* phone = w->txtInput[2];
        phone->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(phone, QStringLiteral("0101112222"));
        phone->selectAll();
        pasteByMenu(phone, pasted);
        w->cmdSave_Click();
        EXPECT_EQ(rows(QStringLiteral("SELECT Tel_Home FROM Customer")), QStringList { QStringLiteral("032-555-8888") });
        ui::Forms::destroyAll();
    }
}

TEST_F(frmNewClientTest, APhoneSavedFromItsBoxKeepsItsDashes)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    frmNewClient* w = ui::Forms::get<frmNewClient>();
    w->InitForm(QStringLiteral("새이웃"), 1, 0);
    drive::showActive(w);
    w->txtInput[2]->setFocus();
    QTest::keyClicks(w->txtInput[2], QStringLiteral("0311234567"));
    ASSERT_TRUE(w->txtInput[2]->hasFocus());
    w->cmdSave_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Tel_Home FROM Customer")), QStringList { QStringLiteral("031-123-4567") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Tel_Home FROM Trade WHERE Section = 4")),
        QStringList { QStringLiteral("031-123-4567") });
}

// The quick-add's phone box reads every script's digits as the digits they show: a number pasted in
// Arabic-Indic digits is stored with its dashes, as the same number in plain digits is.
TEST_F(frmNewClientTest, APhoneInAnyScriptsDigitsIsStoredAsItsNumber)
{
    const QString arabicIndic = QString::fromUtf16(u"\u0660\u0663\u0661\u0662\u0662\u0662\u0665\u0666\u0667\u0668");
    const QString devanagari = QString::fromUtf16(u"\u0966\u0969\u0967\u0968\u0968\u0968\u096B\u096C\u096D\u096E");
    for (const drive::Paste way : drive::pasteWays()) {
        for (const QString& pasted : { arabicIndic, devanagari }) {
            SCOPED_TRACE(std::string(drive::nameOf(way)) + ": " + pasted.toStdString());
            exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade WHERE Section = 4") });
            ModalScript strips([](QDialog* d) { d->reject(); });
            frmNewClient* w = ui::Forms::get<frmNewClient>();
            w->InitForm(QStringLiteral("새이웃"), 1, 0);
            drive::showActive(w);
            drive::paste(w->txtInput[2], pasted, way);
            w->cmdSave_Click();
            EXPECT_EQ(rows(QStringLiteral("SELECT Tel_Home FROM Customer")), QStringList { QStringLiteral("031-222-5678") });
            ui::Forms::destroyAll();
        }
    }
}

} // namespace

} // namespace frm_client_test
