// The oil register driven as the operator drives it on a real year file: the first oil typed into an
// empty file, a change and a removal of a listed oil, Esc while browsing and while entering, and F5
// to the removed oils and back.
#include "stock/frmOil.h"

#include "app/frmMain.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/frmDelOil.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace frm_oil_test {

namespace {

using drive::focused;

// ASSERT_NE can only return from this helper, not from the test; the events processed afterwards
// let focus moves and dialogs settle before the next check.
void press(Qt::Key key)
{
    ASSERT_NE(focused(), nullptr) << "no widget has the focus";
    QTest::keyClick(focused(), key);
    QApplication::processEvents();
}

// Replaces the focused field's text as typed keys would, Hangul included.
void typeText(const QString& text)
{
    // The whole text is selected first so the typed characters replace it.
    if (auto* box = qobject_cast<QLineEdit*>(focused())) box->selectAll();
    // Each character is sent as text with Key_unknown, since Hangul has no key code of its own.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Fixture for the oil register on the base fixture's year file, with today fixed so that the saved
// DealDate is predictable.
class frmOilTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        shell::setToday(QDate(2026, 3, 5));
    }

    // InitForm(0, 0) fills the list before the form is shown and made active.
    frmOil* open()
    {
        frmOil* w = ui::Forms::get<frmOil>();
        w->InitForm(0, 0);
        drive::showActive(w);
        return w;
    }

    // The message strip after a save takes the activation with it when it closes offscreen.
    static void reactivate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Oils 1 and 2 are in use, and oil 3 is removed but still has Disp 1; each has a Section 2
    // opening row, and Trade 13 is a Section 1 line of oil 1.
    void twoOils()
    {
        exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                              "(1, '등유', 1000, 1100, 300, 1, 1), (2, '경유', 1200, 1300, 500, 1, 1), "
                              "(3, '폐유', 0, 0, 0, 0, 1)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES "
                           "(10, 2, 1, '등유', 100), (11, 2, 2, '경유', 200), (12, 2, 3, '폐유', 0), "
                           "(13, 1, 1, '등유', 5)") });
    }
};

TEST_F(frmOilTest, FirstOilTypedIntoAnEmptyFile)
{
    // A Trade row with code 7, so the opening row written by the save takes code 8.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuCode) VALUES (7, 4, 1)") });
    frmOil* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("석유명 등록 (2026년)"));
    EXPECT_EQ(w->listCount(), 0);
    // With no oils, the active row is 1, the empty row where a new oil is entered.
    EXPECT_EQ(w->grdList->activeRow(), 1);
    EXPECT_EQ(w->state(), ModeNew);

    w->txtInput[0]->setFocus();
    QApplication::processEvents();
    // Giving a box the focus while entering enables Save and puts the box's hint in pnlComment.
    EXPECT_TRUE(w->btnSave->isEnabled()) << "a field's focus enables Save while entering";
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("등록할 석유 이름을 입력하세요."));
    typeText(QStringLiteral("실내등유"));
    EXPECT_EQ(w->state(), ModeNew) << "changes on an empty list leave the state";
    // Enter walks the boxes name, purchase price (2), sale price (3), opening quantity (4), stock
    // (1), then Save.
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[2]);
    typeText(QStringLiteral("1,050.5"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[3]);
    typeText(QStringLiteral("1150"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[4]);
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("기초 재고량을 입력하세요."));
    typeText(QStringLiteral("800"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->txtInput[1]);
    typeText(QStringLiteral("750"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->btnSave);
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        // Enter on Save asks the save question; Yes writes.
        press(Qt::Key_Return);
    }
    // The stock 750 and the opening quantity 800 are stored apart: the first in Oil, the second in
    // the Trade row.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Cost, Sale, Stock, Used, Disp FROM Oil")),
        QStringList { QStringLiteral("1|실내등유|1050.5|1150|750|1|1") });
    // The opening row takes CuSection 9, CuCode -1 and today's date.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate "
                            "FROM Trade WHERE Section = 2")),
        QStringList { QStringLiteral("8|2|9|-1|1|실내등유|800|2026-03-05") });
    EXPECT_EQ(w->listCount(), 1);
    EXPECT_EQ(w->grdList->cellText(1, 1), QStringLiteral("실내등유"));
    EXPECT_EQ(w->grdList->cellValue(2, 1), 1050.5);
    // After the save the active row is 2, the empty row after the single oil, with the name box
    // focused and empty.
    EXPECT_EQ(w->grdList->activeRow(), 2) << "ready for the next oil";
    EXPECT_EQ(w->state(), ModeBrowse);
    EXPECT_EQ(focused(), w->txtInput[0]);
    EXPECT_TRUE(w->txtInput[0]->text().isEmpty());
}

TEST_F(frmOilTest, EmptyNameIsRefused)
{
    frmOil* w = open();
    w->txtInput[0]->setFocus();
    // A name of blanks only counts as empty and is refused.
    w->txtInput[0]->setText(QStringLiteral("   "));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("석유명을 입력하여 주십시요."), AppTitle);
        w->btnSave->click();
    }
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Oil")).isEmpty());
}

TEST_F(frmOilTest, ListedOilChangedThenRemoved)
{
    twoOils();
    frmOil* w = open();
    // Oil 3 has Used 0, so it is not listed even though its Disp is 1.
    ASSERT_EQ(w->listCount(), 2) << "a removed oil is not listed";
    EXPECT_EQ(w->grdList->cellText(1, 2), QStringLiteral("경유"));
    // The active row starts on the empty row after the two listed oils.
    EXPECT_EQ(w->grdList->activeRow(), 3);

    // The cursor onto the first oil shows it.
    w->grdList->setFocus();
    w->grdList->setActiveCell(1, 2);
    // The row is set one below and moved with Up so that loading the row goes through the grid's
    // key handling.
    press(Qt::Key_Up);
    ASSERT_EQ(w->grdList->activeRow(), 1);
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("등유"));
    // The purchase price is shown with two decimals; box 4 shows the opening 100 from Trade row
    // 10, and box 1 the stock 300.
    EXPECT_EQ(w->txtInput[2]->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(w->txtInput[4]->text(), QStringLiteral("100"));
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("300"));
    EXPECT_EQ(w->state(), ModeBrowse);
    EXPECT_TRUE(w->btnDel->isEnabled());

    // A change: both figures are written as typed.
    w->txtInput[1]->setFocus();
    typeText(QStringLiteral("280"));
    // A change to a listed oil switches the state to ModeEdit.
    EXPECT_EQ(w->state(), ModeEdit);
    w->txtInput[4]->setFocus();
    typeText(QStringLiteral("90"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        w->btnSave->click();
    }
    // The stock and the opening row's quantity each take the value typed.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Stock FROM Oil WHERE Code = 1")), QStringList { QStringLiteral("280") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity FROM Trade WHERE Code = 10")),
        QStringList { QStringLiteral("90") });
    EXPECT_EQ(w->grdList->activeRow(), 1) << "the edited row is shown again";
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("280"));

    // Delete in the list: No to the first question changes nothing and the row turns white again.
    reactivate(w);
    w->grdList->setFocus();
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::No);
        press(Qt::Key_Delete);
    }
    // After No, the row is back to a white background and the oil stays in use.
    EXPECT_EQ(w->grdList->cellBackColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Used FROM Oil WHERE Code = 1")), QStringList { QStringLiteral("1") });
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Answer::Yes);
        responder.expect(QStringLiteral("삭제후 재고현황을 계속보시겠습니까?   "),
            QStringLiteral("석유 삭제"), ui::Answer::No);
        press(Qt::Key_Delete);
        ASSERT_EQ(responder.requests().size(), 2);
        // The second question defaults to No.
        EXPECT_EQ(responder.requests()[1].defaultAnswer, ui::Answer::No);
    }
    // Removal sets Used and Disp both to 0, so the oil is neither listed nor shown, unlike oil 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT Used, Disp FROM Oil WHERE Code = 1")),
        QStringList { QStringLiteral("0|0") });
    // Trade rows 10 and 13 of oil 1 are kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade WHERE OCode = 1")),
        QStringList { QStringLiteral("2") })
        << "its opening row and ledger line stay";
    EXPECT_EQ(w->listCount(), 1);
    EXPECT_EQ(w->grdList->cellText(1, 1), QStringLiteral("경유"));
    EXPECT_EQ(focused(), w->txtInput[0]);
}

// After a removal the fields stand empty with the name field ready, so what is typed there is a new
// oil, whichever oil was removed and whichever is left beside it.
TEST_F(frmOilTest, NameTypedAfterARemovalAddsANewOil)
{
    // Each round removes one listed oil, either the first row or the last, and then types a new
    // name.
    struct Case
    {
        const char* label;
        int removedRow;
        int removedCode;
    };
    const Case cases[]
        = { { "the first listed oil removed", 1, 1 }, { "the last listed oil removed", 2, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a file that never had a ledger row.
        exec({ QStringLiteral("DELETE FROM Oil"), QStringLiteral("DELETE FROM Trade"),
            QStringLiteral("UPDATE TradeCodeMark SET LastCode = NULL"), QStringLiteral("UPDATE OilCodeMark SET LastCode = NULL") });
        // Oil, Trade and both LastCode marks were emptied above, so each round starts from the
        // same rows and the same next codes.
        twoOils();
        frmOil* w = open();
        ASSERT_EQ(w->listCount(), 2);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, c.removedRow + 1);
        press(Qt::Key_Up);
        ASSERT_EQ(w->grdList->activeRow(), c.removedRow);
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "),
                QStringLiteral("자료삭제확인"), ui::Answer::Yes);
            responder.expect(QStringLiteral("삭제후 재고현황을 계속보시겠습니까?   "),
                QStringLiteral("석유 삭제"), ui::Answer::No);
            press(Qt::Key_Delete);
        }
        ASSERT_EQ(w->listCount(), 1);
        // The active row is the empty row after the one oil left, in ModeNew, so the typed name
        // cannot change the oil beside it.
        EXPECT_EQ(w->grdList->activeRow(), 2) << "the empty row after the list";
        EXPECT_EQ(w->state(), ModeNew);
        ASSERT_EQ(focused(), w->txtInput[0]);
        EXPECT_TRUE(w->txtInput[0]->text().isEmpty());

        typeText(QStringLiteral("휘발유"));
        EXPECT_EQ(w->state(), ModeNew);
        {
            ScriptedResponder responder;
            responder.expect(
                QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
            w->btnSave->click();
        }
        QStringList oils { QStringLiteral("1|등유|1000|1100|300|1|1"),
            QStringLiteral("2|경유|1200|1300|500|1|1"), QStringLiteral("3|폐유|0|0|0|0|1"),
            QStringLiteral("4|휘발유|0|0|0|1|1") };
        // The removed oil's Used and Disp turn from 1|1 to 0|0; the new oil takes code 4 after the
        // highest 3, and its opening row code 14 after 13.
        oils[c.removedCode - 1].replace(QStringLiteral("|1|1"), QStringLiteral("|0|0"));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT Code, Name, Cost, Sale, Stock, Used, Disp FROM Oil ORDER BY Code")),
            oils);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT Code, OCode, OilName, Quantity, ifnull(DealDate, '') FROM Trade "
                                "WHERE Section = 2 ORDER BY Code")),
            (QStringList { QStringLiteral("10|1|등유|100|"), QStringLiteral("11|2|경유|200|"),
                QStringLiteral("12|3|폐유|0|"), QStringLiteral("14|4|휘발유|0|2026-03-05") }));
        EXPECT_EQ(w->listCount(), 2);
        // The window is closed so that the next round opens a new one.
        w->closeWindow();
        QApplication::processEvents();
    }
}

TEST_F(frmOilTest, NewEntryUnderARemovedOilsNameRevivesIt)
{
    twoOils();
    frmOil* w = open();
    w->txtInput[0]->setFocus();
    // Insert starts a new entry.
    press(Qt::Key_Insert);
    EXPECT_EQ(w->state(), ModeNew);
    // The leading blank is dropped, so the name matches the removed oil 3.
    typeText(QStringLiteral(" 폐유"));
    w->txtInput[1]->setFocus();
    typeText(QStringLiteral("40"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        w->btnSave->click();
    }
    // The removed oil is revived under its own code 3 with the new stock 40, and no second row is
    // added.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Stock, Used, Disp FROM Oil WHERE Name LIKE '*폐유*'")),
        QStringList { QStringLiteral("3|폐유|40|1|1") });
    EXPECT_EQ(w->listCount(), 3);
    EXPECT_EQ(w->grdList->cellText(1, 3), QStringLiteral("폐유"));
}

TEST_F(frmOilTest, EscClosesWhileBrowsingAndAsksWhileEntering)
{
    twoOils();
    frmOil* w = open();
    w->txtInput[0]->setFocus();
    typeText(QStringLiteral("새석유"));
    ASSERT_EQ(w->state(), ModeNew);
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("작업을 취소하시겠습니까?   "), QStringLiteral("석유 등록"), ui::Answer::No);
        // While entering, Esc asks first; No keeps the typed name.
        press(Qt::Key_Escape);
    }
    EXPECT_EQ(w->txtInput[0]->text(), QStringLiteral("새석유"));
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral("작업을 취소하시겠습니까?   "), QStringLiteral("석유 등록"), ui::Answer::Yes);
        // Yes drops the entry and returns to browsing on the empty row 3.
        press(Qt::Key_Escape);
    }
    EXPECT_EQ(w->state(), ModeBrowse);
    EXPECT_TRUE(w->txtInput[0]->text().isEmpty());
    EXPECT_EQ(w->grdList->activeRow(), 3);

    // Enter in the current-stock field while browsing moves on, not to Save.
    w->txtInput[1]->setFocus();
    // While browsing, Enter in the stock box does not go to Save, unlike while entering.
    press(Qt::Key_Return);
    EXPECT_NE(focused(), w->btnSave);

    w->txtInput[0]->setFocus();
    // Esc while browsing closes and unloads the form without a question, and nothing is saved.
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui::Forms::isLoaded<frmOil>());
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Oil WHERE Name = '새석유'")).isEmpty());
}

TEST_F(frmOilTest, F5RestoresAnOilThatTheListThenShows)
{
    twoOils();
    frmOil* w = open();
    w->txtInput[0]->setFocus();
    bool shown = false;
    // Dialogs that are not frmDelOil are rejected; the removed-oil list shows its one oil, and
    // reusing it empties that list before Esc closes it.
    ModalScript script([&](QDialog* dialog) {
        auto* removed = qobject_cast<frmDelOil*>(dialog);
        if (!removed) {
            dialog->reject(); // the message strip
            return;
        }
        shown = true;
        EXPECT_EQ(removed->windowTitle(), QStringLiteral("삭제된 석유 리스트 (2026년)"));
        EXPECT_EQ(removed->listCount(), 1);
        ScriptedResponder responder;
        responder.expect(QStringLiteral("현재 선택하신 '폐유' 제품을 다시 사용하시겠습니까?   "),
            QStringLiteral("석유 재사용"), ui::Answer::Yes);
        removed->btnReverse->click();
        EXPECT_EQ(removed->listCount(), 0);
        QTest::keyClick(removed->grdList, Qt::Key_Escape);
    });
    press(Qt::Key_F5);
    EXPECT_TRUE(shown);
    // The removed-oil list is not left loaded after it closes.
    EXPECT_FALSE(ui::Forms::isLoaded<frmDelOil>()) << "made afresh for each F5";
    // The reused oil comes back into the register's list as its third row.
    EXPECT_EQ(w->listCount(), 3);
    EXPECT_EQ(w->grdList->cellText(1, 3), QStringLiteral("폐유"));
}

TEST_F(frmOilTest, MenuOpensTheRegisterAsAChildWithItsKeyHelp)
{
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->MenuClick(QStringLiteral("mnu석유등록"));
    auto* w = qobject_cast<frmOil*>(ui::Forms::find(QStringLiteral("frmOil")));
    ASSERT_NE(w, nullptr);
    // The register opens as the only MDI child, and that child holds the form itself.
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().first()->widget(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("석유명 등록 (2026년)"));
    auto* status = main->findChild<QLabel*>(QStringLiteral("spStatus"));
    ASSERT_NE(status, nullptr);
    // The status bar shows the register's key help while it is open and is emptied when it closes.
    EXPECT_EQ(status->text(), QStringLiteral("[신규등록 : INSERT]      [삭제된 석유 리스트 출력:F5]"));
    w->btnExit->click();
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmOil>());
    EXPECT_TRUE(status->text().isEmpty());
}

// Figures pasted with blanks or a line break around them are read as the numbers they are; a
// figure that is no number, or one beyond what the ledger takes, is refused with the field's message.
TEST_F(frmOilTest, PastedFiguresAreReadSoundlyOrRefusedAloud)
{
    struct Case
    {
        const char* cost; // pasted into the purchase price
        const char* sale; // typed
        const char* initQty; // typed
        const char* refusal; // nullptr: saved
        const char* stored; // Cost|Sale (the opening quantity is 800)
        int refusedBox; // the box the operator is put back in after the refusal
        // Defaults to false so cases that leave it out expect the paste to be accepted.
        bool pasteRefused = false; // the paste itself is refused, the box left empty
    };
    // " 1,200\n" is read as 1200 and full-width digits as 1200 too, while "1,2" and "1e5" are
    // refused at the paste, leaving cost 0; a cost of 99,999,999,999 or an opening of 100,000,000
    // is refused only at the save.
    const Case cases[] = {
        { " 1,200\n", "1300 ", "800", nullptr, "1200|1300", -1 },
        { "1,2", "1300", "800", nullptr, "0|1300", -1, true }, // no figure: separators stand between groups of three
        { "99,999,999,999", "1300", "800", "구입가를 확인하십시오.", nullptr, 2 },
        { "1200", "1300", "100,000,000", "기초유량을 확인하십시오.", nullptr, 4 },
        // Full-width figures, as a Korean input method's full-width mode types them.
        { "１,２００", "1300", "800", nullptr, "1200|1300", -1 },
        // No figure at all: said at once, not saved as a price the operator never saw go missing.
        { "1e5", "1300", "800", nullptr, "0|1300", -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        exec({ QStringLiteral("DELETE FROM Oil"), QStringLiteral("DELETE FROM Trade") });
        // Rows and forms are both cleared so that open() builds a fresh form on an empty file.
        ui::Forms::destroyAll();
        frmOil* w = open();
        w->txtInput[0]->setFocus();
        typeText(QStringLiteral("실내등유"));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->txtInput[2]);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.cost));
        ScriptedResponder responder;
        // The digits-only message is expected only when the paste itself is refused.
        if (c.pasteRefused) responder.expect(QStringLiteral("숫자만 입력하십시오!"));
        const QString shownBefore = w->txtInput[2]->text();
        QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
        // No expected message is left unshown.
        EXPECT_FALSE(responder.pending());
        // The box text stays unchanged exactly when the paste is refused.
        EXPECT_EQ(w->txtInput[2]->text() == shownBefore, c.pasteRefused) << w->txtInput[2]->text().toStdString();
        press(Qt::Key_Return);
        typeText(QString::fromLatin1(c.sale));
        press(Qt::Key_Return);
        typeText(QString::fromLatin1(c.initQty));
        press(Qt::Key_Return);
        // The first Enter moves from the opening quantity to the stock box, and the second moves
        // on to Save.
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w->btnSave);
        responder.expect(QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        // A refusal message follows the save question, and the save does not happen.
        if (c.refusal) responder.expect(QString::fromUtf8(c.refusal));
        press(Qt::Key_Return);
        EXPECT_FALSE(responder.pending());
        if (c.refusedBox >= 0) {
            EXPECT_EQ(focused(), w->txtInput[size_t(c.refusedBox)]) << "the focus is on " << drive::focusName().toStdString();
            // The focus returns to the refused box with its whole text selected, so the next
            // typing replaces it.
            EXPECT_EQ(w->txtInput[size_t(c.refusedBox)]->selectedText(), w->txtInput[size_t(c.refusedBox)]->text())
                << "the refused figure is typed over";
        }
        const QStringList stored = rows(QStringLiteral("SELECT Cost, Sale FROM Oil"))
            + rows(QStringLiteral("SELECT Quantity FROM Trade WHERE Section = 2"));
        // Cost|Sale then the opening quantity 800; nothing at all is stored when the save was
        // refused.
        const QStringList expected = c.stored ? QStringList { QString::fromLatin1(c.stored), QStringLiteral("800") } : QStringList();
        EXPECT_EQ(stored, expected);
    }
}

} // namespace

} // namespace frm_oil_test
