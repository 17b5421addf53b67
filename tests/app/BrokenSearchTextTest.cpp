// A search box holding a broken pasted character (half of a surrogate pair): every search the
// operator can start with it says once, in plain words, that the text holds a character that cannot
// be used, and then stops: no engine frame, no second box, no "nothing found" and no offer to
// register what could not even be looked for.
#include "app/frmMain.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "customers/CustomerFixture.h"
#include "customers/FrmClient.h"
#include "customers/frmAddressList.h"
#include "documents/FrmDealList.h"
#include "documents/FrmNewAcount.h"
#include "ledger/frmReserve.h"
#include "ledger/frmTermDel.h"
#include "ledger/frmTrade.h"
#include "ledger/frmTradeReserve.h"
#include "ledger/frmVDeci.h"
#include "links/FrmSMS.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/FrmCharge.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace broken_search_text_test {

namespace {

// Each search box of the program gets a pasted text that ends in a lone high surrogate, and then
// the case's search key is pressed. Helpers open each window from the main menu, from ui::Forms
// directly, or from a window found by object name, then focus a box and paste into it. A table of
// SearchCase rows pairs each box with its opener and its key. For each row a ModalScript records
// stray dialogs, a ScriptedResponder must see exactly the refusal, and every message is checked
// for database error text. All forms are destroyed after each row, so every opener starts from
// fresh windows.
const QString kRefusal
    = QStringLiteral("저장할 수 없는 글자가 들어 있습니다. 붙여 넣은 글에 깨진 글자가 없는지 확인해 주십시오.");

// A Korean syllable and the first half of a pair whose second half was lost on the way.
const QString kBroken = QStringLiteral("가") + QChar(char16_t(0xD800));

// Such a character cannot be typed, only pasted: through the clipboard and Ctrl+V into the box or
// cell that has the focus.
void paste(const QString& text)
{
    // The clipboard is global, so each paste replaces whatever an earlier case left on it.
    QApplication::clipboard()->setText(text);
    // Ctrl+V goes to whichever widget holds the focus now, so every caller sets the focus before
    // pasting.
    QTest::keyClick(drive::focused(), Qt::Key_V, Qt::ControlModifier);
    // Processing events lets the paste reach the box before the caller presses the search key.
    QApplication::processEvents();
}

// One of the statement window's search boxes, the window opened as its menu opens it.
void pasteInStatementBox(QLineEdit* FrmDealList::*box)
{
    // box is a pointer to a QLineEdit* member, so the three statement cases share this opener and
    // differ only in which member (w->*box) reads.
    FrmDealList* w = ui::Forms::get<FrmDealList>();
    w->InitForm();
    drive::showActive(w);
    (w->*box)->setFocus();
    paste(kBroken);
}

// The main window is shown and made active first, so the child opened by MenuClick lands in it the
// way the operator's click would place it.
void menu(const char* name)
{
    frmMain* main = ui::Forms::get<frmMain>();
    drive::showActive(main);
    main->MenuClick(QString::fromUtf8(name));
    QApplication::processEvents();
}

// Finds a window that a menu entry has already opened, by object name. EXPECT rather than ASSERT
// lets the missing name be reported and null returned, which focusOn then turns into its own
// failure.
template <class Window> Window* shownWindow(const char* name)
{
    auto* w = qobject_cast<Window*>(ui::Forms::find(QString::fromUtf8(name)));
    EXPECT_NE(w, nullptr) << name;
    if (w) drive::showActive(w);
    return w;
}

// Used for windows that the test opens directly rather than through a menu entry.
template <class Window> Window* dialog()
{
    Window* w = ui::Forms::get<Window>();
    drive::showActive(w);
    return w;
}

void focusOn(QWidget* window, const char* name)
{
    // window is null when shownWindow found nothing, and box is then null too.
    auto* box = window ? window->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
    // A fatal assertion in this void helper leaves only focusOn. The failure is recorded, but the
    // calling opener goes on to paste.
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    QApplication::processEvents();
}

struct SearchCase
{
    // This text also serves as the SCOPED_TRACE label that names the failing case.
    const char* box; // where the operator pastes
    // Opens the window, puts the focus in the box and pastes; the search key comes after.
    std::function<void()> open;
    // Return by default. Cases override it with F12 for the register's name box, or with Space
    // when the focus has been moved onto a search button.
    Qt::Key key = Qt::Key_Return;
};

class BrokenSearchTextTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        shell::setToday(QDate(2026, 3, 15));
        // Both stored customers of section 0 have names that begin with the same syllable as
        // kBroken, so the readable part of the text alone would match rows.
        exec({
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Post, Addr1, Addr2) VALUES "
                           "(1, 0, '가나상회', '02-111-2222', '135080', '서울 강남구 개포동 12', '12'), "
                           "(2, 0, '가람상사', '02-333-4444', '135080', '서울 강남구 개포동 34', '34'), "
                           "(3, 1, '한빛정유', '02-555-6666', '135080', '서울 강남구 개포동 56', '56')"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '등유', 900, 1000, 100, 1, 1), (2, '경유', 1100, 1200, 50, 1, 1)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사'), (2, '김배달')"),
        });
    }
    void TearDown() override
    {
        // Windows are destroyed before the fixed day is cleared and the fixture's own teardown
        // runs, so no open form outlives the data it shows.
        ui::Forms::destroyAll();
        shell::setToday({});
        CustomerFixture::TearDown();
    }
};

// The sales entry's new line, its customer taken, the cursor on to the next cell.
frmTrade* entryAfterCustomer(int col)
{
    // Types a stored customer name and presses Return to take it, then SpreadGoCell moves to col
    // in the active row. The paste therefore lands in the oil or staff cell of a line that already
    // has its customer.
    frmTrade* w = ui::Forms::get<frmTrade>();
    w->InitForm(1);
    drive::showActive(w);
    drive::typeText(QStringLiteral("가나상회"));
    drive::press(Qt::Key_Return);
    SpreadGoCell(w->grdList, col, w->grdList->activeRow());
    QApplication::processEvents();
    return w;
}

TEST_F(BrokenSearchTextTest, EverySearchSaysItOnceInPlainWordsAndGoesNoFurther)
{
    const SearchCase cases[] = {
        { "sales entry: customer cell",
            [] {
                frmTrade* w = ui::Forms::get<frmTrade>();
                w->InitForm(1);
                drive::showActive(w);
                paste(kBroken);
            } },
        { "sales entry: oil cell",
            [] {
                entryAfterCustomer(ColOil);
                paste(kBroken);
            } },
        { "sales entry: staff cell",
            [] {
                entryAfterCustomer(ColCharge);
                paste(kBroken);
            } },
        { "customer register: name, F12",
            [] {
                menu("mnu고객등록");
                paste(kBroken);
            },
            Qt::Key_F12 },
        { "customer register: search mode (F3)",
            [] {
                menu("mnu고객등록");
                // F3 is pressed before the paste, so the text goes into the box that the
                // register's search mode focuses, not into its name box.
                drive::press(Qt::Key_F3);
                paste(kBroken);
            } },
        { "customer register: postal box",
            [] {
                menu("mnu고객등록");
                focusOn(ui::Forms::find(QStringLiteral("FrmClient")), "txtInput_3");
                paste(kBroken);
            } },
        { "staff register: company box",
            [] {
                menu("mnu배달자등록");
                auto* w = qobject_cast<FrmCharge*>(ui::Forms::find(QStringLiteral("FrmCharge")));
                ASSERT_NE(w, nullptr);
                // A new entry is begun before the company box takes the focus.
                w->btnNew_Click();
                w->txtInput[FrmCharge::InCompany]->setFocus();
                paste(kBroken);
            } },
        { "unpaid sales report: counterpart box",
            [] {
                menu("mnu판매미수금");
                focusOn(shownWindow<QWidget>("frmAmount"), "txtInput_0");
                paste(kBroken);
            } },
        { "deletion by period: counterpart box",
            [] {
                focusOn(dialog<frmTermDel>(), "txtInput_0");
                paste(kBroken);
            } },
        { "payments: counterpart box",
            [] {
                frmVDeci* w = ui::Forms::get<frmVDeci>();
                w->InitForm(1);
                drive::showActive(w);
                w->txtInput->setFocus();
                paste(kBroken);
            } },
        { "reservation entry: search box",
            [] {
                frmTradeReserve* w = ui::Forms::get<frmTradeReserve>();
                w->InitForm();
                drive::showActive(w);
                w->txtInput[frmTradeReserve::InSearch]->setFocus();
                paste(kBroken);
            } },
        { "staff report: staff box",
            [] {
                menu("mnu판매담당별");
                focusOn(shownWindow<QWidget>("frmVCharge"), "txtInput_0");
                paste(kBroken);
            } },
        { "staff report: oil box",
            [] {
                menu("mnu판매담당별");
                focusOn(shownWindow<QWidget>("frmVCharge"), "txtInput_3");
                paste(kBroken);
            } },
        { "staff report: staff box, then the search button",
            [] {
                menu("mnu판매담당별");
                QWidget* w = shownWindow<QWidget>("frmVCharge");
                focusOn(w, "txtInput_0");
                paste(kBroken);
                // The focus moves to the search button after the paste, and the case's Space
                // presses it. The button must refuse as well, not only the key pressed in the box.
                focusOn(w, "btnSearch");
            },
            Qt::Key_Space },
        { "district report: district box, then the search button",
            [] {
                menu("mnu지역별");
                focusOn(shownWindow<QWidget>("frmVillage"), "txtInput_2");
                paste(kBroken);
                // This Return is pressed inside the opener, before the responder starts counting
                // messages. The case's Space then acts on wherever Return left the focus.
                drive::press(Qt::Key_Return);
            },
            Qt::Key_Space },
        { "statement: customer box",
            [] { pasteInStatementBox(&FrmDealList::txtName); } },
        { "statement: oil box",
            [] { pasteInStatementBox(&FrmDealList::txtOil); } },
        { "statement: staff box",
            [] { pasteInStatementBox(&FrmDealList::txtCarNum); } },
        { "new invoice: buyer box",
            [] {
                FrmNewAcount* w = ui::Forms::get<FrmNewAcount>();
                // The same day is given as both ends of the invoice's range, matching the day
                // fixed in SetUp.
                w->InitForm(QString(), QStringLiteral("2026-03-15"), QStringLiteral("2026-03-15"), QString(), 1, true);
                drive::showActive(w);
                w->txtInput->setFocus();
                paste(kBroken);
            } },
        { "address list: district box, then the search button",
            [] {
                frmAddressList* w = ui::Forms::get<frmAddressList>();
                w->InitForm();
                drive::showActive(w);
                focusOn(w, "txtInput_0");
                paste(kBroken);
                focusOn(w, "btnSearch");
            },
            Qt::Key_Space },
        { "reservation list: search box",
            [] {
                frmReserve* w = ui::Forms::get<frmReserve>();
                w->InitForm();
                drive::showActive(w);
                focusOn(w, "txtInput_0");
                paste(kBroken);
            } },
        { "reservation list: search box, then the search button",
            [] {
                frmReserve* w = ui::Forms::get<frmReserve>();
                w->InitForm();
                drive::showActive(w);
                focusOn(w, "txtInput_0");
                paste(kBroken);
                focusOn(w, "btnSearch");
            },
            Qt::Key_Space },
        { "text messages: name box",
            [] {
                FrmSMS* w = ui::Forms::get<FrmSMS>();
                drive::showActive(w);
                QTest::qWait(50);
                w->txtName->setFocus();
                paste(kBroken);
                w->btnSearch->setFocus();
            },
            Qt::Key_Space },
    };
    // Each case runs in the same test body, and the trace names the box in any failure.
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.box);
        QStringList windows;
        {
            // Opening the window may show its own strips; they are none of the search's.
            ModalScript script([&](QDialog* d) {
                // The script answers every modal dialog shown during the case. Strips are taken
                // and ignored, and any other dialog has its class recorded and is rejected so the
                // run does not block.
                QStringList strips;
                if (drive::takeStrip(d, strips)) return;
                windows << QString::fromUtf8(d->metaObject()->className());
                d->reject();
            });
            // The script is already active while the window opens, so windows also collects
            // dialogs raised by opening, and any such dialog fails the case.
            c.open();
            // A fatal assertion here ends the whole test, not just this case, because it sits in
            // the test body.
            ASSERT_NE(drive::focused(), nullptr);
            QWidget* box = drive::focused();
            // The responder is created only after opening, so messages shown while a window opened
            // are not counted against the search.
            ScriptedResponder responder;
            responder.expect(kRefusal);
            drive::press(c.key);
            QApplication::processEvents();
            // No message may carry an error number, a DAO.Database name or SQL text, the signs
            // that an engine failure reached the operator.
            for (const ui::MessageRequest& shown : responder.requests()) {
                EXPECT_FALSE(shown.text.contains(QStringLiteral("오류 번호"))) << shown.text.toStdString();
                EXPECT_FALSE(shown.text.contains(QStringLiteral("DAO.Database"))) << shown.text.toStdString();
                EXPECT_FALSE(shown.text.contains(QStringLiteral("SELECT"))) << shown.text.toStdString();
            }
            // Exactly one message: a second refusal, a nothing-found notice or a registration
            // offer would each raise the count.
            EXPECT_EQ(responder.requests().size(), 1);
            (void)box;
        }
        EXPECT_TRUE(windows.isEmpty()) << "opened after the refusal: " << windows.join(u',').toStdString();
        // Destroying all forms here makes the next case's ui::Forms::get return a freshly built
        // window.
        ui::Forms::destroyAll();
        QApplication::processEvents();
    }
}

} // namespace

} // namespace broken_search_text_test
