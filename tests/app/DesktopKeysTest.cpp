// The keyboard as the operator meets it in the main window with a register open: the register's own
// Alt+letter wins over the main menu's, the menu still answers the letters the register lacks, Enter
// presses the focused button, a register opened from the menu takes typing at once, and message
// boxes speak Korean.
#include "app/frmMain.h"

#include "core/GridHelpers.h"
#include "core/frmEnvironment.h"
#include "core/Password.h"
#include "core/frmPass.h"
#include "core/frmSplash.h"
#include "ledger/frmTrade.h"
#include "links/frmMsgBackUp.h"
#include "platform/shell/Clock.h"

#include "core/Global.h"
#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/AltKeys.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/TestHarness.h"

namespace desktop_keys_test {

namespace {

class DesktopKeysTest : public CustomerFixture
{
protected:
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        ui::Forms::destroyAll();
        CustomerFixture::TearDown();
    }

    frmMain* openFromMenu(const QString& menu)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        drive::showActive(main);
        main->MenuClick(menu);
        QApplication::processEvents();
        return main;
    }

    static QWidget* activeChild(frmMain* main)
    {
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    static void altKey(Qt::Key key)
    {
        ASSERT_NE(drive::focused(), nullptr) << "no widget has the focus";
        QTest::keyClick(drive::focused(), key, Qt::AltModifier);
        QApplication::processEvents();
    }
};

struct RegisterCase
{
    const char* menu;
    const char* window;
};

const RegisterCase kRegisters[] = {
    { "mnu고객등록", "FrmClient" },
    { "mnu구매소등록", "FrmClient" },
    { "mnu석유등록", "frmOil" },
    { "mnu배달자등록", "FrmCharge" },
    { "mnu주유기", "frmOiler" },
};

// The register's "닫기(&X)" against the main menu's "종료(&X)": the register closes, the program goes on.
TEST_F(DesktopKeysTest, AltXClosesTheRegisterAndNotTheProgram)
{
    for (const RegisterCase& c : kRegisters) {
        SCOPED_TRACE(c.menu);
        TerminateCatcher catcher;
        frmMain* main = openFromMenu(QString::fromUtf8(c.menu));
        ASSERT_TRUE((ui::Forms::find(QString::fromUtf8(c.window)) != nullptr));
        try {
            altKey(Qt::Key_X);
        } catch (const ui::ProgramTerminated&) {
            ADD_FAILURE() << "Alt+X ended the program";
        }
        EXPECT_TRUE(catcher.codes().isEmpty());
        EXPECT_FALSE((ui::Forms::find(QString::fromUtf8(c.window)) != nullptr));
        EXPECT_TRUE(main->isVisible());
    }
}

// "저장(&S)" lies under the main menu "판매 현황(&S)": in an empty register Alt+S presses the save
// button, whose refusal of the empty entry shows, and no main menu opens.
TEST_F(DesktopKeysTest, AltSPressesTheRegistersSaveAndNotTheMainMenu)
{
    const struct
    {
        const char* menu;
        const char* refusal;
    } cases[] = {
        { "mnu석유등록", "석유명을 입력하여 주십시요." },
        { "mnu고객등록", "상호명이나 번지, 전화번호 중에 하나는 입력을 하셔야 합니다." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        frmMain* main = openFromMenu(QString::fromUtf8(c.menu));
        QWidget* child = activeChild(main);
        ASSERT_NE(child, nullptr);
        {
            ScriptedResponder responder;
            responder.expect(QString::fromUtf8(c.refusal));
            altKey(Qt::Key_S);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a main menu opened";
        EXPECT_EQ(activeChild(main), child);
        ui::Forms::destroyAll();
    }
}

// A register's button that cannot be pressed now still keeps its letter from the main menu.
TEST_F(DesktopKeysTest, ADisabledButtonsLetterOpensNoMainMenu)
{
    frmMain* main = openFromMenu(QStringLiteral("mnu고객등록"));
    QWidget* child = activeChild(main);
    ASSERT_NE(child, nullptr);
    auto* print = child->findChild<QPushButton*>(QStringLiteral("btnPrint"));
    ASSERT_NE(print, nullptr);
    print->setEnabled(false);
    altKey(Qt::Key_P);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu 구매 현황 opened";
    EXPECT_EQ(activeChild(main), child);
}

TEST_F(DesktopKeysTest, TheMainMenuKeepsTheLettersTheRegisterLacks)
{
    frmMain* main = openFromMenu(QStringLiteral("mnu석유등록"));
    ASSERT_NE(activeChild(main), nullptr);
    altKey(Qt::Key_B);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "Alt+B opened no menu";
    EXPECT_EQ(popup->objectName(), QStringLiteral("mnu기초등록"));
}

TEST_F(DesktopKeysTest, AltLetterPressesTheRegistersEnabledButton)
{
    frmMain* main = openFromMenu(QStringLiteral("mnu고객등록"));
    QWidget* child = activeChild(main);
    ASSERT_NE(child, nullptr);
    auto* btnNew = child->findChild<QPushButton*>(QStringLiteral("btnNew"));
    ASSERT_NE(btnNew, nullptr);
    ASSERT_TRUE(btnNew->isEnabled());
    int clicks = 0;
    QObject::connect(btnNew, &QPushButton::clicked, [&clicks] { ++clicks; });
    altKey(Qt::Key_N);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopKeysTest, EnterPressesTheFocusedButton)
{
    for (const RegisterCase& c : kRegisters) {
        SCOPED_TRACE(c.menu);
        frmMain* main = openFromMenu(QString::fromUtf8(c.menu));
        QWidget* child = activeChild(main);
        ASSERT_NE(child, nullptr);
        auto* exit = child->findChild<QPushButton*>(QStringLiteral("btnExit"));
        ASSERT_NE(exit, nullptr);
        exit->setFocus();
        ASSERT_TRUE(exit->hasFocus());
        drive::press(Qt::Key_Return);
        EXPECT_FALSE((ui::Forms::find(QString::fromUtf8(c.window)) != nullptr));
    }
}

// Right after the menu opens a register, typed text lands in its first field and the hint shows.
TEST_F(DesktopKeysTest, ARegisterOpenedFromTheMenuTakesTypingAtOnce)
{
    const struct
    {
        const char* menu;
        const char* field;
    } cases[] = {
        { "mnu고객등록", "txtInput_0" },
        { "mnu석유등록", "txtInput_0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        frmMain* main = openFromMenu(QString::fromUtf8(c.menu));
        QWidget* child = activeChild(main);
        ASSERT_NE(child, nullptr);
        auto* field = child->findChild<QLineEdit*>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(drive::focusName(), QString::fromUtf8(c.field));
        drive::typeText(QStringLiteral("가나"));
        EXPECT_EQ(field->text(), QStringLiteral("가나"));
        auto* status = main->findChild<QLabel*>(QStringLiteral("spStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_FALSE(status->text().isEmpty()) << "no key help shown";
        ui::Forms::destroyAll();
    }
}

// After 재사용 or 삭제 in the removed-oils list and the strip that confirms it, the list still has the
// keyboard: one Esc closes it and leaves the oil register open and in front.
TEST_F(DesktopKeysTest, OneEscAfterTheRemovedOilsStripClosesOnlyThatList)
{
    const struct
    {
        const char* what;
        std::function<void(QDialog*)> act;
        const char* question;
        const char* strip;
        const char* left;
    } cases[] = {
        { "재사용",
            [](QDialog* list) {
                QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("btnReverse")), Qt::LeftButton);
            },
            "제품을 다시 사용하시겠습니까?", "석유를 재등록하였습니다!", "2|2|2" },
        { "삭제", [](QDialog*) { QTest::keyClick(drive::focused(), Qt::Key_Delete); }, "삭제하시겠습니까?",
            "자료를 삭제하였습니다!", "1|1|1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec({ QStringLiteral("DELETE FROM Oil"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '등유', 1, 1), (2, '폐유', 0, 0)") });
        frmMain* main = openFromMenu(QStringLiteral("mnu석유등록"));
        QWidget* oilRegister = ui::Forms::find(QStringLiteral("frmOil"));
        ASSERT_NE(oilRegister, nullptr);
        ScriptedResponder yes;
        yes.expectContains(QString::fromUtf8(c.question), ui::Answer::Yes);
        QStringList strips;
        bool listClosedByEsc = false;
        ModalScript script([&](QDialog* dialog) {
            // The strip is left to its own timer, as the operator sees it.
            if (dialog->objectName() == QStringLiteral("frmMsgBox")) {
                strips << dialog->findChild<QLabel*>(QStringLiteral("pnlComment"))->text();
                return;
            }
            ASSERT_EQ(dialog->objectName(), QStringLiteral("frmDelOil"));
            ASSERT_NE(drive::focused(), nullptr);
            c.act(dialog);
            QApplication::processEvents();
            ASSERT_NE(drive::focused(), nullptr) << "nothing has the keyboard after the strip";
            EXPECT_EQ(drive::focused()->window(), dialog);
            QTest::keyClick(drive::focused(), Qt::Key_Escape);
            QApplication::processEvents();
            listClosedByEsc = dialog->isHidden();
        });
        drive::press(Qt::Key_F5);
        EXPECT_EQ(strips, QStringList { QString::fromUtf8(c.strip) });
        EXPECT_TRUE(listClosedByEsc);
        EXPECT_EQ(ui::Forms::find(QStringLiteral("frmOil")), oilRegister) << "the oil register closed too";
        EXPECT_EQ(activeChild(main), oilRegister);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(Used), sum(Disp) FROM Oil")),
            QStringList { QString::fromUtf8(c.left) });
        ui::Forms::destroyAll();
    }
}

// The direct-mail window, opened from the customer register while the sales entry is open: after its
// print is cancelled or done, the strip hands the keyboard back to it, so Alt+X closes it and nothing else.
TEST_F(DesktopKeysTest, AfterADirectMailPrintTheKeyboardIsBackInTheDirectMailWindow)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Addr1, Post) VALUES "
                          "(1, 0, '가나상회', '서울 역삼동 1', '120100')") });
    frmMain* main = openFromMenu(QStringLiteral("mnuOrvix"));
    QWidget* sales = activeChild(main);
    ASSERT_NE(sales, nullptr);
    main->MenuClick(QStringLiteral("mnu고객등록"));
    QApplication::processEvents();
    ASSERT_EQ(activeChild(main), ui::Forms::find(QStringLiteral("FrmClient")));
    altKey(Qt::Key_A); // DM출력(&A)
    QWidget* mail = ui::Forms::find(QStringLiteral("frmAddressList"));
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(activeChild(main), mail);

    QStringList strips;
    ModalScript script([&](QDialog* dialog) {
        if (drive::takeStrip(dialog, strips)) return;
        ASSERT_EQ(dialog->windowTitle(), QStringLiteral("DM출력"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    altKey(Qt::Key_P); // 인쇄(&P)
    EXPECT_EQ(strips, QStringList { QStringLiteral("인쇄를 취소하셨습니다.") });
    ASSERT_NE(drive::focused(), nullptr);
    EXPECT_EQ(drive::focused()->window(), main);
    EXPECT_TRUE(mail->isAncestorOf(drive::focused())) << drive::focusName().toStdString();
    EXPECT_EQ(activeChild(main), mail);

    altKey(Qt::Key_X);
    EXPECT_EQ(ui::Forms::find(QStringLiteral("frmAddressList")), nullptr);
    EXPECT_NE(ui::Forms::find(sales->objectName()), nullptr) << "the sales entry closed";
}

// In the sales entry "정렬(&S)" and "재고현황(&S)" share a letter: Alt+S marks them in turn and runs
// neither; Enter runs the one marked.
TEST_F(DesktopKeysTest, TwoCommandsSharingALetterTakeTurnsAndEnterRunsTheMarkedOne)
{
    frmMain* main = openFromMenu(QStringLiteral("mnuOrvix"));
    QWidget* sales = activeChild(main);
    ASSERT_NE(sales, nullptr);
    auto* sort = sales->findChild<QPushButton*>(QStringLiteral("btnSort"));
    auto* stock = sales->findChild<QPushButton*>(QStringLiteral("btnStock"));
    ASSERT_TRUE(sort && stock);
    int sorts = 0;
    int stocks = 0;
    QObject::connect(sort, &QPushButton::clicked, [&sorts] { ++sorts; });
    QObject::connect(stock, &QPushButton::clicked, [&stocks] { ++stocks; });

    QStringList marked;
    for (int i = 0; i < 3; ++i) {
        altKey(Qt::Key_S);
        marked << drive::focusName();
    }
    EXPECT_EQ(marked, (QStringList { QStringLiteral("btnSort"), QStringLiteral("btnStock"), QStringLiteral("btnSort") }));
    EXPECT_EQ(sorts + stocks, 0) << "an Alt key shared by two commands ran one";
    EXPECT_EQ(activeChild(main), sales);

    altKey(Qt::Key_S);
    ASSERT_EQ(drive::focusName(), QStringLiteral("btnStock"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(stocks, 1);
    EXPECT_EQ(sorts, 0);
    EXPECT_NE(ui::Forms::find(QStringLiteral("frmStock")), nullptr) << "Enter did not open the stock";
}

// An Alt key that means nothing in the window in front types nothing: the customer's name stays in
// its cell and no question follows.
TEST_F(DesktopKeysTest, AnAltKeyWithoutMeaningChangesNoCell)
{
    shell::setToday(QDate(2026, 3, 15));
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                       "DealDate) VALUES (1, 1, 0, 1, '가나상회', 0, '', 0, '2026-03-15')") });
    frmMain* main = openFromMenu(QStringLiteral("mnuOrvix"));
    auto* sales = qobject_cast<frmTrade*>(activeChild(main));
    ASSERT_NE(sales, nullptr);
    SpreadGoCell(sales->grdList, ColCustomer, 1);
    QApplication::processEvents();
    ASSERT_EQ(GetCellText(sales->grdList, ColCustomer, 1), QStringLiteral("가나상회"));
    ScriptedResponder none;
    for (const Qt::KeyboardModifiers modifiers :
        { Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier, Qt::AltModifier | Qt::ControlModifier }) {
        for (Qt::Key key : { Qt::Key_F, Qt::Key_J, Qt::Key_Q, Qt::Key_2 }) {
            SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
            QTest::keyClick(drive::focused(), key, modifiers);
            QApplication::processEvents();
            auto* open = qobject_cast<QLineEdit*>(drive::focused());
            EXPECT_TRUE(!open || open->text() == QStringLiteral("가나상회")) << "typed: " << open->text().toStdString();
        }
    }
    if (auto* open = qobject_cast<QLineEdit*>(drive::focused())) QTest::keyClick(open, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(GetCellText(sales->grdList, ColCustomer, 1), QStringLiteral("가나상회"));
    EXPECT_TRUE(none.shown().isEmpty()) << none.shown().join(u'|').toStdString();
}

// In a dialog of its own, too, an Alt key names a command or types nothing: the password of 환경 설정
// and the password question take no hidden character from it, and a pop-up's box none either.
TEST_F(DesktopKeysTest, AnAltKeyTypesNothingInADialogOrPopUpOfItsOwn)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        { Qt::Key_Q, Qt::AltModifier },
        { Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier },
        { Qt::Key_2, Qt::AltModifier },
        { Qt::Key_E, Qt::AltModifier | Qt::ControlModifier },
        { Qt::Key_3, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier },
    };
    const auto typeInto = [&](QLineEdit* box) {
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString before = box->text();
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(box, key, modifiers);
            QApplication::processEvents();
        }
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    };
    ScriptedResponder none;
    QStringList seen;
    ModalScript script([&](QDialog* dialog) {
        QStringList strips;
        if (drive::takeStrip(dialog, strips)) return;
        seen << dialog->objectName();
        typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("txtPass")));
        dialog->reject();
    });
    ShowEnvironment(nullptr);
    AskPassword(nullptr);
    EXPECT_EQ(seen, QStringList({ QStringLiteral("frmEnvironment"), QStringLiteral("frmPass") }));

    QWidget popup(nullptr, Qt::Popup);
    auto* box = new QLineEdit(&popup);
    popup.show();
    QApplication::processEvents();
    typeInto(box);
}

// Every key of the range with Alt, Shift+Alt or Ctrl+Alt, sent to the focused box of a real window:
// what the box holds afterwards, and any key that changed it.
QStringList typedBySweep(const std::function<QString()>& holds, altkeys::Forms forms = altkeys::EveryForm)
{
    const QString before = holds();
    QStringList typed;
    for (const altkeys::Press& press : altkeys::withAlt(altkeys::WithoutLettersAndDigits, forms)) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            typed << QStringLiteral("the focus left before ") + QString::fromStdString(press.name());
            break;
        }
        altkeys::send(focus, press);
        if (const QString now = holds(); now != before) {
            typed << QString::fromStdString(press.name()) + QStringLiteral(" made it ") + now;
            break;
        }
    }
    return typed;
}

// The log-in's password and 환경 설정's 암호변경 take no character from a key pressed with Alt: the
// right password still opens the program, and Alt+S stores the password as it was.
TEST_F(DesktopKeysTest, NoKeyWithAltTypesAPassword)
{
    exec({ QStringLiteral("DELETE FROM Environment"),
        QStringLiteral("INSERT INTO Environment (Slip, Pass, Whole, SPost, EPost, Password) VALUES (0, 0, 1, '000', '999', '%1')")
            .arg(PasswordDigest(QStringLiteral("oil2026"))) });
    LoginPassword = PasswordDigest(QStringLiteral("oil2026"));
    ScriptedResponder none;
    QStringList strips;
    QStringList seen;
    ModalScript script([&](QDialog* dialog) {
        if (drive::takeStrip(dialog, strips)) return;
        seen << dialog->objectName();
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QStringList typed = typedBySweep([box] { return box->text(); });
        EXPECT_TRUE(typed.isEmpty()) << dialog->objectName().toStdString() << ": " << typed.join(u'\n').toStdString();
        if (dialog->objectName() == QStringLiteral("frmSplash")) {
            box->clear();
            QTest::keyClicks(box, QStringLiteral("oil2026"));
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        }
    });
    EXPECT_TRUE(RunLogIn());
    ShowEnvironment(nullptr);
    EXPECT_EQ(seen, QStringList({ QStringLiteral("frmSplash"), QStringLiteral("frmEnvironment") }));
    EXPECT_EQ(strips, QStringList { QStringLiteral("저장되었습니다!") });
    EXPECT_TRUE(PasswordMatches(QStringLiteral("oil2026"), rows(QStringLiteral("SELECT Password FROM Environment")).value(0)))
        << "the stored password changed";
    EXPECT_TRUE(none.shown().isEmpty()) << none.shown().join(u'|').toStdString();
}

// The sales entry's customer, 석유명 and 판매량 cells, open for typing, take no character from a key
// pressed with Alt: the line stays as stored and no question follows.
TEST_F(DesktopKeysTest, NoKeyWithAltTypesIntoTheSalesEntrysCells)
{
    shell::setToday(QDate(2026, 3, 15));
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '진영민')"),
        QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '등유', 1, 1)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                       "DealDate) VALUES (1, 1, 0, 1, '진영민', 1, '등유', 200, '2026-03-15')") });
    const QString stored = QStringLiteral("SELECT CuComp, OilName, Quantity FROM Trade");
    const QStringList before = rows(stored);
    frmMain* main = openFromMenu(QStringLiteral("mnuOrvix"));
    auto* sales = qobject_cast<frmTrade*>(activeChild(main));
    ASSERT_NE(sales, nullptr);
    ScriptedResponder none;
    for (const int col : { int(ColCustomer), int(ColOil), int(ColQuantity) }) {
        SCOPED_TRACE(col);
        SpreadGoCell(sales->grdList, col, 1);
        QApplication::processEvents();
        const auto holds = [sales] {
            QString held;
            for (int c = ColDate; c <= TradeColCount; ++c)
                held += GetCellText(sales->grdList, c, 1) + u'|';
            if (auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget())) held += open->text();
            return held;
        };
        const QStringList typed = typedBySweep(holds, altkeys::OneFormEach);
        EXPECT_TRUE(typed.isEmpty()) << typed.join(u'\n').toStdString();
        if (auto* open = qobject_cast<QLineEdit*>(drive::focused())) QTest::keyClick(open, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_EQ(rows(stored), before);
    EXPECT_TRUE(none.shown().isEmpty()) << none.shown().join(u'|').toStdString();
}

// A register's first box takes no character from a key pressed with Alt, so its Alt+S then finds the
// entry empty and stores nothing.
TEST_F(DesktopKeysTest, NoKeyWithAltTypesIntoARegisterThatAltSThenSaves)
{
    const struct
    {
        const char* menu;
        const char* refusal;
        const char* count;
    } cases[] = {
        { "mnu석유등록", "석유명을 입력하여 주십시요.", "SELECT count(*) FROM Oil" },
        { "mnu고객등록", "상호명이나 번지, 전화번호 중에 하나는 입력을 하셔야 합니다.", "SELECT count(*) FROM Customer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        const QStringList before = rows(QString::fromUtf8(c.count));
        frmMain* main = openFromMenu(QString::fromUtf8(c.menu));
        ASSERT_NE(activeChild(main), nullptr);
        auto* box = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_NE(box, nullptr) << drive::focusName().toStdString();
        const QStringList typed = typedBySweep([box] { return box->text(); }, altkeys::OneFormEach);
        EXPECT_TRUE(typed.isEmpty()) << typed.join(u'\n').toStdString();
        {
            ScriptedResponder responder;
            responder.expect(QString::fromUtf8(c.refusal));
            altKey(Qt::Key_S);
        }
        EXPECT_EQ(rows(QString::fromUtf8(c.count)), before) << "a record was stored";
        ui::Forms::destroyAll();
    }
}

// The program's own boxes standing open, other than `dialog`.
QStringList otherBoxesOpen(const QDialog* dialog)
{
    QStringList open;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<QDialog*>(top);
        if (other && other != dialog && other->isVisible() && other->isModal())
            open << (qobject_cast<QMessageBox*>(other) ? qobject_cast<QMessageBox*>(other)->text() : other->objectName());
    }
    return open;
}

// With a new customer typed into the sales entry's cell, Alt+E runs the main menu's 원격지원서비스: the
// cell's change is settled first, its question alone (No puts the cell back), and the command's own
// question follows, alone too.
TEST_F(DesktopKeysTest, AMainMenuCommandAsksAfterTheCellBeingTypedIsSettled)
{
    shell::setToday(QDate(2026, 3, 15));
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '진영민')") });
    frmMain* main = openFromMenu(QStringLiteral("mnuOrvix"));
    auto* sales = qobject_cast<frmTrade*>(activeChild(main));
    ASSERT_NE(sales, nullptr);
    const int line = sales->grdList->maxRows();
    SpreadGoCell(sales->grdList, ColCustomer, line);
    QApplication::processEvents();
    drive::typeText(QStringLiteral("ab"));
    auto* cell = qobject_cast<QLineEdit*>(drive::focused());
    ASSERT_NE(cell, nullptr) << drive::focusName().toStdString();
    const ui::Responder scripted = ui::setResponder({});
    QStringList shown;
    QStringList together;
    ModalScript script([&](QDialog* dialog) {
        QStringList strips;
        if (drive::takeStrip(dialog, strips)) return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        shown << (box ? box->text() : dialog->objectName());
        if (const QStringList others = otherBoxesOpen(dialog); !others.isEmpty())
            together << shown.last() + QStringLiteral(" over ") + others.join(u',');
        QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr;
        if (no) no->click();
        else dialog->reject();
    });
    QTest::keyClick(cell, Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    ui::setResponder(scripted);
    EXPECT_EQ(shown.join(u'|').toStdString(), "거래처를 변경하시겠습니까?|원격지원서비스를 실행하시겠습니까?");
    EXPECT_TRUE(together.isEmpty()) << together.join(u'\n').toStdString();
    EXPECT_EQ(sales->grdList->shownText(ColCustomer, line), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade")), QStringList { QStringLiteral("0") });
}

// A dialog's own command answers its letter with Shift as without, the window in front deciding.
TEST(DesktopKeysInADialog, ShiftAltRunsTheDialogsCommand)
{
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    auto* save = new QPushButton(QStringLiteral("저장(&S)"), &dialog);
    save->move(0, 30);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&saves] { ++saves; });
    drive::showActive(&dialog);
    field->setFocus();
    for (const Qt::KeyboardModifiers modifiers : { Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier }) {
        QTest::keyClick(field, Qt::Key_S, modifiers);
        QApplication::processEvents();
    }
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
}

// Whether the focused control is drawn with the keyboard's mark: it looks different from itself
// when the focus is elsewhere in its window.
bool drawnMarked(QWidget* focused)
{
    const QImage withFocus = focused->grab().toImage();
    QWidget* other = focused->nextInFocusChain();
    while (other != focused && (!other->isVisible() || !other->isEnabled() || other->focusPolicy() == Qt::NoFocus))
        other = other->nextInFocusChain();
    other->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QImage without = focused->grab().toImage();
    focused->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return withFocus != without;
}

// The focused control shows its mark from the moment its window opens, not only after a Tab: the exit
// dialog's buttons as Tab reaches them, and 환경 설정's first field as it opens.
TEST_F(DesktopKeysTest, TheFocusedControlCarriesItsMarkFromTheStart)
{
    {
        frmMsgBackUp exitDialog;
        drive::showActive(&exitDialog);
        QStringList unmarked;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(drive::focused(), Qt::Key_Tab);
            QApplication::processEvents();
            auto* button = qobject_cast<QPushButton*>(drive::focused());
            ASSERT_NE(button, nullptr) << "Tab reached " << drive::focusName().toStdString();
            if (!drawnMarked(button)) unmarked << button->text();
        }
        EXPECT_TRUE(unmarked.isEmpty()) << "no mark on " << unmarked.join(u',').toStdString();
    }
    bool checked = false;
    ModalScript script([&](QDialog* dialog) {
        if (dialog->objectName() != QStringLiteral("frmEnvironment")) return;
        QWidget* first = drive::focused();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(drawnMarked(first)) << drive::focusName().toStdString() << " shows no mark";
        checked = true;
        dialog->reject();
    });
    ShowEnvironment(nullptr);
    EXPECT_TRUE(checked);
}

// Of two buttons sharing a letter, one that cannot be pressed now takes no turn: the letter presses
// the other at once, as when it alone carried the letter.
TEST(DesktopKeysInAChild, ALetterSharedWithADisabledButtonPressesTheEnabledOne)
{
    QMdiArea area;
    auto* form = new QWidget;
    auto* field = new QLineEdit(form);
    auto* save = new QPushButton(QStringLiteral("저장(&S)"), form);
    auto* sort = new QPushButton(QStringLiteral("정렬(&S)"), form);
    save->move(0, 30);
    sort->move(100, 30);
    sort->setEnabled(false);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&saves] { ++saves; });
    area.addSubWindow(form)->show();
    drive::showActive(&area);
    field->setFocus();
    QApplication::processEvents();
    QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(saves, 1) << "focus went to " << drive::focusName().toStdString();
    EXPECT_TRUE(field->text().isEmpty());
}

TEST(MessageBoxTexts, TheButtonsSpeakKorean)
{
    const struct
    {
        ui::Buttons buttons;
        QStringList texts;
    } cases[] = {
        { ui::Buttons::Ok, { QStringLiteral("확인") } },
        { ui::Buttons::OkCancel, { QStringLiteral("확인"), QStringLiteral("취소") } },
        { ui::Buttons::YesNo, { QStringLiteral("예"), QStringLiteral("아니오") } },
        { ui::Buttons::YesNoCancel, { QStringLiteral("예"), QStringLiteral("아니오"), QStringLiteral("취소") } },
    };
    const ui::Responder scripted = ui::setResponder({});
    for (const auto& c : cases) {
        QStringList seen;
        QTimer::singleShot(10, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* button : box->buttons())
                seen << button->text();
            box->reject();
        });
        ui::showMessage(QStringLiteral("자료를 저장하시겠습니까?"), QStringLiteral("Orvane"), c.buttons);
        seen.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
    ui::setResponder(scripted);
}

} // namespace

} // namespace desktop_keys_test
