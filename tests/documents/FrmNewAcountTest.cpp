// The manual tax-invoice entry driven by keys: opened by F2 from the tax-invoice window, a buyer found,
// lines split and saved, the close question, and the inputs it refuses without losing the lines.
#include "TaxFixture.h"

#include "app/frmMain.h"
#include "core/FrmMsg.h"
#include "documents/FrmNewAcount.h"
#include "documents/FrmTax.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace frm_new_acount_test {

namespace {

// Expected after every save that stores lines, whether from Alt+S or from Yes to the close
// question. The scripted answer is Ok where a value is given.
const QString kSaved = QStringLiteral(
    "내역을 저장하였습니다.\r\n출력을 원하시면 닫기 버튼을 누르신 후\r\n세금계산서 재발행에서 출력하세요.");
// Expected when the register refuses an insert during a save, as the trigger in the
// halfway-refusal test forces.
const QString kSaveError = QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.");
// Expected when a date box is left holding an impossible date, such as 20260230 (February 30).
const QString kBadDate = QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요.");
// Expected when the grid takes the focus before a buyer is chosen, and again after a buyer search
// ends without a buyer.
const QString kNoBuyer = QStringLiteral("거래처를 먼저 선택하여 주십시요.");
// The close question and, on the next line, its title. The tests expect them only while
// hasUnsavedLines() is true; with nothing unsaved, Alt+Q closes without asking.
const QString kAskSave = QStringLiteral("세금계산서 내역을 저장하시겠습니까?");
const QString kAskSaveTitle = QStringLiteral("세금계산서 내역 저장");

// The button's Alt+letter; the button is pressed with a short animation, then clicks.
void alt(FrmNewAcount* w, Qt::Key key)
{
    // Only Alt+S and Alt+Q are used, so any key other than S is taken to mean the quit button.
    QPushButton* button = key == Qt::Key_S ? w->btnSave : w->btnQuit;
    QTest::keyClick(drive::focused(), key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
    // Lets the click's handler run, and any message or window it opens, before the caller checks
    // its next expectation.
    QApplication::processEvents();
}

} // namespace

// Drives FrmNewAcount against TaxFixture's register at taxPath. Each helper leaves the focus where
// the next key press in a test expects it.
class FrmNewAcountTest : public TaxFixture
{
protected:
    FrmNewAcount* open()
    {
        FrmNewAcount* w = ui::Forms::get<FrmNewAcount>();
        // Both dates are 2026-03-20, so every saved row in these tests carries that issue and deal
        // date.
        w->InitForm(QString(), QStringLiteral("2026-03-20"), QStringLiteral("2026-03-20"), QString(), 1, true);
        // Shown and active so that key presses sent to the focused widget reach this window.
        drive::showActive(w);
        return w;
    }
    // The buyer found by the text, the focus then in the grid.
    static void chooseBuyer(FrmNewAcount* w, const QString& text)
    {
        w->txtInput->setFocus();
        // Lets the focus change finish before typing; otherwise the keys could land in the widget
        // focused before.
        QApplication::processEvents();
        w->txtInput->clear();
        drive::typeText(text);
        // Return runs the search. With exactly one match the name and code are filled and the
        // focus moves to the grid's total column.
        drive::press(Qt::Key_Return);
    }
    // Types the total and, when given, the item of the grid's active row.
    static void typeLine(const QString& total, const QString& item = {})
    {
        drive::typeText(total);
        drive::press(Qt::Key_Return);
        // Without an item the focus is left on ColItem and the line stays incomplete, which the
        // refusal tests rely on.
        if (item.isEmpty()) return;
        drive::typeText(item);
        drive::press(Qt::Key_Return);
    }
    static void nextRow(FrmNewAcount* w)
    {
        // Column first, then row: this moves to the total cell of the row below the active one.
        w->grdList->setActiveCell(FrmNewAcount::ColTotal, w->grdList->activeRow() + 1);
        QApplication::processEvents();
    }
    static QStringList line(FrmNewAcount* w, int row)
    {
        QStringList cells;
        // Gathers the columns from ColSupply through ColItem. The expectations read them as
        // supply, VAT, total and item.
        for (int c = FrmNewAcount::ColSupply; c <= FrmNewAcount::ColItem; ++c)
            cells << w->grdList->cellText(c, row);
        return cells;
    }
    QStringList saved()
    {
        // One string per register row, ordered by serial, with the columns joined by '|' as the
        // expectations show.
        return rowsOf(taxPath,
            QStringLiteral("SELECT DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, SumKum, DealList "
                           "FROM 세금계산서 ORDER BY SeqNum"));
    }
};

TEST_F(FrmNewAcountTest, F2InTheTaxWindowOpensTheEntryWhoseLinesAreSavedAndCloseReturnsToTheCandidates)
{
    FrmTax* tax = ui::Forms::get<FrmTax>();
    tax->InitForm(1);
    drive::showActive(tax);
    // Tab 1 is the register list; the test later checks that closing the entry brings the window
    // back to tab 0.
    tax->tabSection->setCurrentIndex(1);
    tax->grdList->setFocus();
    QApplication::processEvents();

    ScriptedResponder messages;
    messages.expect(kSaved, ui::Answer::Ok);
    bool opened = false;
    // The whole entry session runs inside this callback, which is called when the modal window
    // opens from F2. ASSERT_NE leaves only the callback.
    ModalScript script([&](QDialog* d) {
        auto* w = qobject_cast<FrmNewAcount*>(d);
        ASSERT_NE(nullptr, w);
        opened = true;
        EXPECT_EQ("세금계산서 등록", w->windowTitle());
        EXPECT_EQ("txtDate_0", drive::focusName());
        EXPECT_EQ("작성일자를 입력하세요.", w->pnlCaption->text());
        EXPECT_EQ("2026-03-20", w->txtDate[1]->text());
        // The first Return moves from the issue date to the deal date, and the second moves to the
        // name box.
        drive::press(Qt::Key_Return);
        EXPECT_EQ("거래일자를 입력하세요.", w->pnlCaption->text());
        drive::press(Qt::Key_Return);
        EXPECT_EQ("txtInput", drive::focusName());
        EXPECT_EQ("매출처명을 선택하여 주십시요.  [검색:Enter]", w->pnlCaption->text());
        drive::typeText(QStringLiteral("가나"));
        drive::press(Qt::Key_Return); // exactly one ordinary customer
        EXPECT_EQ("가나상회", w->txtInput->text());
        EXPECT_EQ("1", w->txtCCode->text());
        EXPECT_TRUE(drive::focused() == w->grdList || w->grdList->isAncestorOf(drive::focused()));
        EXPECT_EQ(FrmNewAcount::ColTotal, w->grdList->activeCol());
        drive::typeText(QStringLiteral("11000"));
        // Return on a total splits it and moves to ColItem. For example, 11000 becomes 10,000
        // supply and 1,000 VAT.
        drive::press(Qt::Key_Return);
        EXPECT_EQ(FrmNewAcount::ColItem, w->grdList->activeCol());
        EXPECT_EQ("품목을 입력하세요", w->pnlCaption->text());
        drive::typeText(QStringLiteral("등유"));
        drive::press(Qt::Key_Return);
        nextRow(w);
        typeLine(QStringLiteral("25"), QStringLiteral("경유"));
        EXPECT_EQ(QStringList({ "10,000", "1,000", "11,000", "등유" }), line(w, 1));
        // The values fit supply = total / 1.1 rounded, with VAT as the rest: 25 / 1.1 = 22.7, so
        // 23 and 2.
        EXPECT_EQ(QStringList({ "23", "2", "25", "경유" }), line(w, 2));
        // A successful save clears the grid, the name and the code, and puts the focus back on the
        // issue date, ready for another buyer.
        alt(w, Qt::Key_S);
        EXPECT_EQ(QStringList({ "", "", "", "" }), line(w, 1));
        EXPECT_EQ("", w->txtInput->text());
        EXPECT_EQ("", w->txtCCode->text());
        EXPECT_EQ("txtDate_0", drive::focusName());
        EXPECT_FALSE(w->hasUnsavedLines());
        alt(w, Qt::Key_Q); // nothing unsaved: no question
    });
    // F2 opens the entry modally, so keyClick returns only after the script has closed it.
    QTest::keyClick(tax->grdList, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    // Each grid line is stored as its own register row, numbered with consecutive serials.
    EXPECT_EQ(QStringList({ "1|2603-001|2026-03-20|2026-03-20|1|가나상회|10000|1000|11000|등유",
                  "1|2603-002|2026-03-20|2026-03-20|1|가나상회|23|2|25|경유" }),
        saved());
    EXPECT_EQ(0, tax->currentTab()) << "back on the candidate list";
    EXPECT_EQ(4, tax->CandidateCount());
    EXPECT_FALSE(ui::Forms::isLoaded<FrmNewAcount>());
}

TEST_F(FrmNewAcountTest, ClosingWithUnsavedLinesAsks)
{
    // The title bar (Esc likewise) asks, and No closes without saving and without the tax window.
    FrmNewAcount* w = open();
    chooseBuyer(w, QStringLiteral("가나"));
    typeLine(QStringLiteral("11"), QStringLiteral("등유"));
    EXPECT_TRUE(w->hasUnsavedLines());
    {
        ScriptedResponder messages;
        messages.expect(kAskSave, kAskSaveTitle, ui::Answer::No);
        // close() goes through the same close handling as the title bar.
        w->close();
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(saved().isEmpty());
    // Answering No does not open the tax window; contrast the Yes answer on the close button
    // below.
    EXPECT_FALSE(ui::Forms::isLoaded<FrmTax>());
    // Unloaded so the next open() builds a fresh form rather than reusing this one.
    ui::Forms::unload<FrmNewAcount>();

    // Yes with a line that cannot be saved keeps the window and the line.
    w = open();
    chooseBuyer(w, QStringLiteral("가나"));
    typeLine(QStringLiteral("11"));
    {
        ScriptedResponder messages;
        messages.expect(kAskSave, kAskSaveTitle, ui::Answer::Yes);
        // The refusal names row 1, whose total is filled but whose item is empty. Being refused,
        // the close is called off.
        messages.expect(QStringLiteral("1번째 줄의 합계액과 품목을 모두 입력하세요."));
        // Esc is sent from a date box, so the close is asked for by the form itself.
        w->txtDate[0]->setFocus();
        QApplication::processEvents();
        drive::press(Qt::Key_Escape);
    }
    EXPECT_TRUE(w->isVisible());
    // The total 11 was split into 10 and 1 before the refusal, and the split survives it.
    EXPECT_EQ(QStringList({ "10", "1", "11", "" }), line(w, 1));

    // The close button: Yes saves, then the tax window opens on its candidates.
    w->grdList->setFocus();
    QApplication::processEvents();
    w->grdList->setActiveCell(FrmNewAcount::ColItem, 1);
    drive::typeText(QStringLiteral("등유"));
    drive::press(Qt::Key_Return);
    {
        ScriptedResponder messages;
        messages.expect(kAskSave, kAskSaveTitle, ui::Answer::Yes);
        messages.expect(kSaved);
        // With unsaved lines, Yes saves first and then the tax window opens.
        alt(w, Qt::Key_Q);
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(QStringList({ "1|2603-001|2026-03-20|2026-03-20|1|가나상회|10|1|11|등유" }), saved());
    ASSERT_TRUE(ui::Forms::isLoaded<FrmTax>());
    EXPECT_TRUE(ui::Forms::get<FrmTax>()->isVisible());
}

TEST_F(FrmNewAcountTest, RefusedInputsKeepWhatWasTyped)
{
    FrmNewAcount* w = open();
    // A date that is no date cannot be left.
    w->txtDate[0]->clear();
    drive::typeText(QStringLiteral("20260230"));
    {
        ScriptedResponder messages;
        messages.expect(kBadDate);
        // The refusal keeps the focus in the date box; the line after checks this.
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ("txtDate_0", drive::focusName());
    // A valid date is restored so that the rest of the test is not blocked by it.
    w->txtDate[0]->setText(QStringLiteral("2026-03-20"));

    // The grid without a buyer sends the operator back to the name box.
    {
        ScriptedResponder messages;
        messages.expect(kNoBuyer);
        w->grdList->setFocus();
        // Focus alone triggers the check; no key is pressed in the grid.
        QApplication::processEvents();
    }
    EXPECT_EQ("txtInput", drive::focusName());

    chooseBuyer(w, QStringLiteral("가나"));
    struct Case
    {
        const char* typed;
        const char* message;
    };
    // Each text is refused by the total cell: empty, not digits, not whole won, and 2147483648,
    // which is one more than 2,147,483,647, the top of the range the message names.
    const Case cases[] = {
        { "", "합계금액을 입력해주세요" },
        { "abc", "합계금액은 원 단위의 숫자로 입력해주세요" },
        { "12.5", "합계금액은 원 단위의 숫자로 입력해주세요" },
        { "2147483648", "합계금액이 너무 큽니다.\r\n-2,147,483,648에서 2,147,483,647 사이로 입력해주세요" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->grdList->setActiveCell(FrmNewAcount::ColTotal, 1);
        // Cleared each time so that the text refused in the previous case is not typed onto.
        w->grdList->setCellText(FrmNewAcount::ColTotal, 1, {});
        ScriptedResponder messages;
        messages.expect(QString::fromUtf8(c.message));
        typeLine(QString::fromUtf8(c.typed));
        EXPECT_EQ(FrmNewAcount::ColTotal, w->grdList->activeCol());
        // The refused text stays as typed, and no split is made, so the supply column stays empty.
        EXPECT_EQ(QString::fromUtf8(c.typed), w->grdList->cellText(FrmNewAcount::ColTotal, 1));
        EXPECT_EQ("", w->grdList->cellText(FrmNewAcount::ColSupply, 1));
    }

    // A total changed and left without Enter is split all the same.
    w->grdList->setCellText(FrmNewAcount::ColTotal, 1, {});
    drive::typeText(QStringLiteral("110"));
    // Leaving by Right instead of Enter still splits the total: 110 becomes 100 and 10.
    drive::press(Qt::Key_Right);
    EXPECT_EQ(QStringList({ "100", "10", "110", "" }), line(w, 1));

    // Saving: a line without its item, then no complete line at all; nothing is saved and the grid stays.
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("1번째 줄의 합계액과 품목을 모두 입력하세요."));
        // The save stops at the incomplete row and moves the active column to its item cell.
        alt(w, Qt::Key_S);
    }
    EXPECT_EQ(FrmNewAcount::ColItem, w->grdList->activeCol());
    EXPECT_EQ(QStringList({ "100", "10", "110", "" }), line(w, 1));
    w->grdList->setCellText(FrmNewAcount::ColTotal, 1, {});
    w->grdList->setCellText(FrmNewAcount::ColSupply, 1, {});
    // With every cell of row 1 empty, no line has content, so the next save reports that there is
    // nothing to save.
    w->grdList->setCellText(FrmNewAcount::ColVat, 1, {});
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("저장할 내역이 없습니다."));
        w->btnSave->click();
    }
    EXPECT_EQ("가나상회", w->txtInput->text());
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(FrmNewAcountTest, ASaveTheRegisterRefusesHalfwayStoresNothingAndKeepsTheLines)
{
    // The trigger aborts only the insert of the second serial, so the first line's insert succeeds
    // before the failure.
    execTax({ QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 세금계산서 WHEN NEW.SeqNum = '2603-002' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    FrmNewAcount* w = open();
    chooseBuyer(w, QStringLiteral("가나"));
    typeLine(QStringLiteral("11000"), QStringLiteral("등유"));
    nextRow(w);
    typeLine(QStringLiteral("35"), QStringLiteral("경유"));
    {
        ScriptedResponder messages;
        messages.expect(kSaveError);
        alt(w, Qt::Key_S);
    }
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(QStringList({ "10,000", "1,000", "11,000", "등유" }), line(w, 1));
    EXPECT_EQ(QStringList({ "32", "3", "35", "경유" }), line(w, 2));
    EXPECT_EQ("가나상회", w->txtInput->text());
    EXPECT_TRUE(w->hasUnsavedLines());

    // With the trigger gone, the same lines save under serials 2603-001 and 2603-002, so the
    // failed attempt used up no serial.
    execTax({ QStringLiteral("DROP TRIGGER refuse") });
    {
        ScriptedResponder messages;
        messages.expect(kSaved);
        alt(w, Qt::Key_S);
    }
    EXPECT_EQ(QStringList({ "1|2603-001|2026-03-20|2026-03-20|1|가나상회|10000|1000|11000|등유",
                  "1|2603-002|2026-03-20|2026-03-20|1|가나상회|32|3|35|경유" }),
        saved());
}

TEST_F(FrmNewAcountTest, TheBuyerSearchOffersOnlyOrdinaryCustomersAndRemembersTheInputMode)
{
    FrmNewAcount* w = open();
    // A wholesale customer is not found; declining the quick-add leaves the name box empty.
    w->txtInput->setFocus();
    QApplication::processEvents();
    // The name box starts in Hangul input mode.
    EXPECT_TRUE(w->txtInput->property("hangulMode").toBool());
    drive::typeText(QStringLiteral("도매"));
    {
        ScriptedResponder messages;
        // No match leads to the quick-add question. Declining it is followed by kNoBuyer, because
        // the buyer is still unset.
        messages.expect(QStringLiteral("검색한 매출처가 없습니다.\r\n매출처를 등록하시겠습니까?"), QStringLiteral("매출처 검색"),
            ui::Answer::No);
        messages.expect(kNoBuyer);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ("", w->txtInput->text());
    EXPECT_EQ("", w->txtCCode->text());
    EXPECT_EQ("txtInput", drive::focusName());

    // Accepting it opens the quick-add with the typed name, for a customer.
    drive::typeText(QStringLiteral("새상회"));
    QString quickAdd;
    {
        ModalScript script([&](QDialog* d) {
            quickAdd = d->objectName() + QLatin1Char(' ') + d->windowTitle();
            // While the quick-add is rejected, any message it raises is answered Yes, and the
            // previous responder is restored afterwards.
            const ui::Responder asked = ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Yes; });
            d->reject();
            ui::setResponder(asked);
        });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("검색한 매출처가 없습니다.\r\n매출처를 등록하시겠습니까?"), QStringLiteral("매출처 검색"),
            ui::Answer::Yes);
        messages.expect(kNoBuyer);
        drive::press(Qt::Key_Return);
        // The grid takes the focus once the window is active again after the quick-add.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // Waits until both scripted messages have been shown. The second one comes only after the
        // window is active again.
        EXPECT_TRUE(QTest::qWaitFor([&messages] { return !messages.pending(); }));
    }
    EXPECT_TRUE(quickAdd.startsWith(QStringLiteral("frmNewClient"))) << quickAdd.toStdString();

    // The Hangul/Latin key: the box comes back in the mode used last.
    QTest::sendKeyEvent(QTest::Click, w->txtInput, Qt::Key_Hangul, QString(), Qt::NoModifier);
    EXPECT_FALSE(w->hangulInput());
    w->txtDate[1]->setFocus();
    QApplication::processEvents();
    w->txtInput->setFocus();
    QApplication::processEvents();
    // Leaving and re-entering the box keeps Latin mode rather than resetting to Hangul.
    EXPECT_FALSE(w->txtInput->property("hangulMode").toBool());

    // The name emptied by the operator takes the code with it.
    chooseBuyer(w, QStringLiteral("가나"));
    EXPECT_EQ("1", w->txtCCode->text());
    w->txtInput->setFocus();
    QApplication::processEvents();
    w->txtInput->clear();
    w->txtDate[0]->setFocus();
    QApplication::processEvents();
    // Leaving the emptied box also clears the customer code, so no code stays without a name.
    EXPECT_EQ("", w->txtCCode->text());
}

TEST_F(FrmNewAcountTest, TheMenusNewEntryChoiceOpensTheEntryForTodayAndItsCloseButtonTheTaxWindow)
{
    frmMain* main = ui::Forms::get<frmMain>();
    drive::showActive(main);
    QStringList opened;
    // Records every modal window in the order it opens: the choice box first, then the entry.
    ModalScript script([&](QDialog* d) {
        opened << d->objectName();
        if (auto* msg = qobject_cast<FrmMsg*>(d)) {
            // btnLabel is the choice whose caption holds &N; clicking it opens the entry.
            auto* second = msg->findChild<QPushButton*>(QStringLiteral("btnLabel"));
            ASSERT_NE(nullptr, second);
            EXPECT_EQ("신규등록(&N)", second->text());
            second->click();
        } else if (auto* w = qobject_cast<FrmNewAcount*>(d)) {
            EXPECT_EQ("2026-03-20", w->txtDate[0]->text());
            EXPECT_EQ("2026-03-20", w->txtDate[1]->text());
            EXPECT_EQ("txtDate_0", drive::focusName());
            EXPECT_EQ("작성일자를 입력하세요.", w->pnlCaption->text());
            // With nothing unsaved, Alt+Q closes without the question. The tax window is then
            // checked to be loaded with its candidates.
            alt(w, Qt::Key_Q);
        }
    });
    main->MenuClick(QStringLiteral("mnu세금계산서"));
    EXPECT_EQ(QStringList({ "FrmMsg", "FrmNewAcount" }), opened);
    ASSERT_TRUE(ui::Forms::isLoaded<FrmTax>());
    EXPECT_EQ(4, ui::Forms::get<FrmTax>()->CandidateCount());
    EXPECT_FALSE(ui::Forms::isLoaded<FrmNewAcount>());
}

} // namespace frm_new_acount_test
