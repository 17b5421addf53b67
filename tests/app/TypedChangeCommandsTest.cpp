// The sales entry in the real main window, a change typed into a cell of a written line, and every way
// the operator reaches the main window's commands: opening, walking and closing a menu leaves the cell
// open as it stood; a command chosen anywhere (a menu entry by keys or mouse, a toolbar button, the
// entry's close box, the main window's close and 종료) first settles the change as leaving the cell
// would (the column's question, then the write, or nothing on No) and then runs. On the dealer's folder
// while another desk, a process of its own, holds the year file: the refused write holds every one of
// those commands, the entry's function keys and Enter, the typed figure waiting in its open cell over
// the stored one; the same command once the desk let go writes it, then runs.
#include "app/frmMain.h"

#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/GridHelpers.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerFixture.h"
#include "ledger/frmTrade.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <optional>

namespace typed_change_commands_test {

namespace {

// The sale month of the fixture in list order; the line typed into is code 2: 가나상회, 등유 10.5 L at
// 1,000, D/C 500, nothing collected, no staff.
constexpr int kLine = 3;
constexpr int kListed = 5;

// What the operator types over each editable cell of the line and the question leaving the cell asks
// ("" none). The kind is chosen from its list, which keeps a choice as it is made.
struct Column
{
    int col;
    const char* typed;
    const char* question;
};
const Column kColumns[] = {
    { ColDate, "0320", "입력하신 일자로 변경하시겠습니까?" },
    { ColCustomer, "잔액", "거래처를 변경하시겠습니까?" },
    { ColOil, "경유", "석유명을 변경하시겠습니까?" },
    { ColQuantity, "15", "" },
    { ColPrice, "1100", "판매단가를 변경하시겠습니까?" },
    { ColAmount, "50000", "판매금액를 변경하시겠습니까?" },
    { ColDC, "100", "D/C금액을 변경하시겠습니까?" },
    { ColCollect, "4000", "수금금액을 변경하시겠습니까?" },
    { ColUnpaid, "999", "" },
    { ColCharge, "5톤", "차번호를 변경하시겠습니까?" },
};

// A key as the window system delivers it: a press of Alt itself carries Alt, its release does not.
void altDown(QWidget* to)
{
    QTest::sendKeyEvent(QTest::Press, to, Qt::Key_Alt, QString(), Qt::AltModifier);
}
void altUp(QWidget* to)
{
    QTest::sendKeyEvent(QTest::Release, to, Qt::Key_Alt, QString(), Qt::NoModifier);
    QApplication::processEvents();
}
void altTap()
{
    QWidget* to = drive::focused();
    ASSERT_NE(to, nullptr);
    altDown(to);
    altUp(drive::focused());
}
// Alt held while a letter goes down and up.
void altLetter(Qt::Key key)
{
    QWidget* to = drive::focused();
    ASSERT_NE(to, nullptr);
    altDown(to);
    const QString text = QString(QChar(u'a' + (key - Qt::Key_A)));
    if (QPointer<QWidget> at = drive::focused()) QTest::sendKeyEvent(QTest::Press, at, key, text, Qt::AltModifier);
    if (QPointer<QWidget> at = drive::focused()) QTest::sendKeyEvent(QTest::Release, at, key, text, Qt::AltModifier);
    QApplication::processEvents();
    if (QWidget* at = drive::focused()) altUp(at);
}
// A key to whatever has the keyboard now: the menu dropped down, else the focus widget.
void key(Qt::Key k)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = drive::focused();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, k);
    QApplication::processEvents();
}

QMenuBar* menuBarOf(frmMain* main)
{
    return main->menuBar();
}
QAction* entry(frmMain* main, const char* name)
{
    return main->findChild<QAction*>(QString::fromUtf8(name));
}
void clickMenuEntry(const char* name);
// The mouse on a menu bar title or on a menu's entry. A title the bar has no room for (the test's
// screen is narrow) is reached as the operator reaches it: through the bar's » button.
void clickMenuBar(frmMain* main, const char* name)
{
    QMenuBar* bar = menuBarOf(main);
    const QRect title = bar->actionGeometry(entry(main, name));
    if (title.isValid() && bar->rect().contains(title)) {
        QTest::mouseMove(bar, title.center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        QApplication::processEvents();
        return;
    }
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_TRUE(more && more->isVisible()) << name << " is neither on the bar nor behind its » button";
    // The button drops its list in a loop of its own: the entry is clicked from within it.
    const QByteArray wanted(name);
    QTimer::singleShot(0, bar, [wanted] { clickMenuEntry(wanted.constData()); });
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    QApplication::processEvents();
}
void clickMenuEntry(const char* name)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu dropped down";
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QString::fromUtf8(name)) action = a;
    ASSERT_NE(action, nullptr) << name;
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}
QString dropped()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->objectName() : QString();
}

// The toolbar's button at that position (1-based), pressed by the mouse on its face.
void clickToolButton(frmMain* main, int position)
{
    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
    QWidget* button = toolbar->widgetForAction(toolbar->actions().at(position - 1));
    ASSERT_NE(button, nullptr);
    // Left of a drop-down's arrow.
    const QPoint at(button->width() / 3, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The close box in a child window's title bar, pressed by the mouse.
void clickCloseBox(QMdiSubWindow* frame)
{
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
    option.rect = QRect(0, 0, frame->width(), height);
    option.titleBarFlags = frame->windowFlags();
    option.titleBarState = frame->windowState() | Qt::WindowActive;
    option.subControls = QStyle::SC_All;
    option.state |= QStyle::State_Active;
    const QPoint at = frame->style()
                          ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, frame)
                          .center();
    QMouseEvent move(QEvent::MouseMove, at, frame->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QTest::mouseClick(frame, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

class TypedChangeCommandsTest : public EntryWindowFixture<LedgerFixture>
{
protected:
    void SetUp() override
    {
        EntryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char* table : kTables)
            ActiveDB->execute(QStringLiteral("CREATE TEMP TABLE kept%1 AS SELECT * FROM %1").arg(QLatin1String(table)));
        m_initial = everything();
        m_main = ui::Forms::get<frmMain>();
        drive::showActive(m_main);
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        EntryWindowFixture::TearDown();
    }

    // The sales entry, the main window's only child, opened from its menu when it is not open.
    frmTrade* entryWindow()
    {
        for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList()) {
            QWidget* child = sub->widget();
            if (child && !qobject_cast<frmTrade*>(child)) ui::Forms::unload(child->objectName());
        }
        auto* trade = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
        if (!trade || trade->TradeMode != SectionSale) {
            ScriptedResponder none;
            m_main->MenuClick(QStringLiteral("mnuOrvix"));
            QApplication::processEvents();
            trade = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
        }
        drive::showActive(m_main);
        return trade;
    }

    // The rows as the fixture wrote them and the entry back at the month's list over them, as Esc
    // brings it.
    frmTrade* reset()
    {
        {
            dao::Transaction restore(*ActiveDB);
            for (const char* table : kTables) {
                ActiveDB->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
                ActiveDB->execute(QStringLiteral("INSERT INTO %1 SELECT * FROM kept%1").arg(QLatin1String(table)));
            }
            EXPECT_TRUE(restore.commit());
        }
        frmTrade* w = entryWindow();
        if (!w) return nullptr;
        if (!w->grdList->isAncestorOf(drive::focused()) && drive::focused() != w->grdList) w->grdList->setFocus();
        {
            ScriptedResponder nothingAsked;
            drive::press(Qt::Key_Escape);
        }
        EXPECT_EQ(w->ListedRows, kListed);
        EXPECT_EQ(cell(w, ColCode, kLine), QStringLiteral("2"));
        return w;
    }

    // The column's text typed over the line's cell, the cursor brought there as the operator does.
    static void typeInto(frmTrade* w, const Column& c)
    {
        SpreadGoCell(w->grdList, ColCustomer, kLine);
        SpreadGoCell(w->grdList, c.col, kLine);
        QApplication::processEvents();
        ASSERT_EQ(cursor(w), QPoint(c.col, kLine));
        ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        ASSERT_TRUE(w->grdList->isEditing());
        ASSERT_EQ(w->grdList->shownText(c.col, kLine), QString::fromUtf8(c.typed));
    }

    // What leaving the cell with the change kept leaves stored: the way a change is settled without
    // a command.
    QStringList byLeaving(const Column& c)
    {
        if (const auto it = m_leaving.find(c.col); it != m_leaving.end()) return it->second;
        frmTrade* w = reset();
        if (!w) return {};
        typeInto(w, c);
        ScriptedResponder responder;
        if (*c.question) responder.expect(QString::fromUtf8(c.question), ui::Answer::Yes);
        drive::press(Qt::Key_Down);
        return m_leaving[c.col] = everything();
    }

    QStringList m_initial;
    frmMain* m_main = nullptr;
    std::map<int, QStringList> m_leaving; // by column
    static constexpr const char* kTables[] = { "Trade", "Customer", "Oil", "Charge" };
};

// ---- walking the menus --------------------------------------------------------------------------

struct Walk
{
    const char* name;
    std::function<void(frmMain*)> walk;
};

const Walk kWalks[] = {
    { "AltTapThenEsc", [](frmMain*) { altTap(); key(Qt::Key_Escape); } },
    { "AltTapThenTThenEscEsc",
        [](frmMain*) {
            altTap();
            key(Qt::Key_T);
            EXPECT_EQ(dropped(), QStringLiteral("mnu판매관리")) << "Alt, then T opens the menu 판매관리(&T)";
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);
        } },
    { "AltWithADeadKey",
        [](frmMain*) {
            // The dead key itself goes to the input method and never reaches the window.
            altTap();
            if (qobject_cast<QMenuBar*>(drive::focused())) key(Qt::Key_Escape);
        } },
    { "AltLetterOfEachMenuThenEscEsc",
        [](frmMain*) {
            // Alt+S belongs to the entry's own buttons (정렬, 재고현황), which win over the main menu's
            // 판매 현황; Alt+H is shared by 보조관리 and the command 홈페이지.
            const std::pair<Qt::Key, const char*> menus[] = { { Qt::Key_B, "mnu기초등록" }, { Qt::Key_T, "mnu판매관리" },
                { Qt::Key_P, "mnu현황조회" }, { Qt::Key_I, "mnu_Enter" } };
            for (const auto& [letter, menu] : menus) {
                altLetter(letter);
                EXPECT_EQ(dropped(), QString::fromUtf8(menu));
                key(Qt::Key_Escape);
                key(Qt::Key_Escape);
            }
        } },
    { "MouseOpensAMenuEscCloses",
        [](frmMain* main) {
            clickMenuBar(main, "mnu판매관리");
            EXPECT_EQ(dropped(), QStringLiteral("mnu판매관리"));
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);
        } },
    { "MouseOpensAMenuAndClosesIt",
        [](frmMain* main) {
            clickMenuBar(main, "mnu기초등록");
            EXPECT_EQ(dropped(), QStringLiteral("mnu기초등록"));
            clickMenuBar(main, "mnu기초등록");
            EXPECT_EQ(dropped(), QString());
        } },
};

class WalkingTheMenus : public TypedChangeCommandsTest, public testing::WithParamInterface<Walk>
{
};

TEST_P(WalkingTheMenus, LeavesTheTypedChangeOpenAsItStood)
{
    const Walk& walk = GetParam();
    for (const Column& c : kColumns) {
        SCOPED_TRACE(testing::Message() << walk.name << " column " << c.col);
        const QStringList leaving = byLeaving(c);
        frmTrade* w = reset();
        ASSERT_NE(w, nullptr);
        typeInto(w, c);
        if (HasFatalFailure()) return;
        QWidget* editor = drive::focused();
        {
            ScriptedResponder nothingAsked;
            ModalScript noWindow([](QDialog* d) {
                ADD_FAILURE() << "a window " << d->objectName().toStdString();
                d->close();
            });
            walk.walk(m_main);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(dropped(), QString()) << "a menu is still open";
        EXPECT_EQ(everything(), m_initial) << "nothing is written while the menus are walked";
        ASSERT_TRUE(w->grdList->isEditing()) << "the cell is open still";
        EXPECT_EQ(drive::focused(), editor) << "the keys go back to the cell: " << drive::focusName().toStdString();
        EXPECT_EQ(cursor(w), QPoint(c.col, kLine));
        EXPECT_EQ(w->grdList->shownText(c.col, kLine), QString::fromUtf8(c.typed));

        // The operator goes on as if nothing had happened: leaving the cell settles the change.
        ScriptedResponder responder;
        if (*c.question) responder.expect(QString::fromUtf8(c.question), ui::Answer::Yes);
        drive::press(Qt::Key_Down);
        EXPECT_FALSE(responder.pending());
        EXPECT_EQ(everything(), leaving);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WalkingTheMenus, testing::ValuesIn(kWalks),
    [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// ---- choosing a command ------------------------------------------------------------------------

// What a command showed: boxes by their text, windows of their own by their name, and what was stored
// when the first of them appeared.
struct Shown
{
    QStringList things;
    std::optional<QStringList> storedAtFirst;
};

struct Command
{
    const char* name;
    std::function<void(frmMain*, frmTrade*)> choose;
    // The box, window of its own or child window that shows the command ran.
    const char* sign;
};

const Command kCommands[] = {
    { "MenuEntryByKeys",
        [](frmMain*, frmTrade*) {
            altLetter(Qt::Key_B);
            key(Qt::Key_O);
        },
        "frmOil" },
    { "MenuEntryByMouse",
        [](frmMain* main, frmTrade*) {
            clickMenuBar(main, "mnu기초등록");
            clickMenuEntry("mnu석유등록");
        },
        "frmOil" },
    { "MenuBarEntryByAltLetter", [](frmMain*, frmTrade*) { altLetter(Qt::Key_E); }, "원격지원서비스를 실행하시겠습니까?" },
    { "MenuBarEntryByMouse", [](frmMain* main, frmTrade*) { clickMenuBar(main, "mnu_Teminal"); },
        "원격지원서비스를 실행하시겠습니까?" },
    { "MenuBarExitByMouse", [](frmMain* main, frmTrade*) { clickMenuBar(main, "mnu종료"); }, "frmMsgBackUp" },
    { "ToolbarNewCustomer", [](frmMain* main, frmTrade*) { clickToolButton(main, 1); }, "FrmClient" },
    { "ToolbarPurchases", [](frmMain* main, frmTrade*) { clickToolButton(main, 3); }, "frmTrade" },
    { "ToolbarSales", [](frmMain* main, frmTrade*) { clickToolButton(main, 4); }, "frmTrade" },
    { "ToolbarDispensers", [](frmMain* main, frmTrade*) { clickToolButton(main, 5); }, "frmOiler" },
    { "ToolbarPurchaseLedgers", [](frmMain* main, frmTrade*) { clickToolButton(main, 7); }, "frmMutuality" },
    { "ToolbarSaleLedgers", [](frmMain* main, frmTrade*) { clickToolButton(main, 8); }, "frmMutuality" },
    { "ToolbarCashBook", [](frmMain* main, frmTrade*) { clickToolButton(main, 10); }, "" },
    { "ToolbarSchedule", [](frmMain* main, frmTrade*) { clickToolButton(main, 12); }, "" },
    { "ToolbarTextMessages", [](frmMain* main, frmTrade*) { clickToolButton(main, 13); }, "FrmSMS" },
    { "ToolbarBackUp", [](frmMain* main, frmTrade*) { clickToolButton(main, 14); }, "" },
    { "ToolbarExit", [](frmMain* main, frmTrade*) { clickToolButton(main, 15); }, "frmMsgBackUp" },
    { "EntrysCloseBox",
        [](frmMain*, frmTrade* w) {
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            ASSERT_NE(frame, nullptr);
            clickCloseBox(frame);
        },
        "" },
    { "MainWindowsClose", [](frmMain* main, frmTrade*) { main->close(); }, "frmMsgBackUp" },
};

class ChoosingACommand : public TypedChangeCommandsTest, public testing::WithParamInterface<Command>
{
};

TEST_P(ChoosingACommand, SettlesTheTypedChangeFirstThenRuns)
{
    const Command& command = GetParam();
    for (const Column& c : kColumns) {
        for (const ui::Answer answer : { ui::Answer::Yes, ui::Answer::No }) {
            if (answer == ui::Answer::No && !*c.question) continue;
            SCOPED_TRACE(testing::Message() << command.name << " column " << c.col << " answered "
                                            << (answer == ui::Answer::Yes ? "Yes" : "No"));
            const QStringList settled = answer == ui::Answer::Yes ? byLeaving(c) : m_initial;
            frmTrade* w = reset();
            ASSERT_NE(w, nullptr);
            typeInto(w, c);
            if (HasFatalFailure()) return;

            QStringList asked;
            Shown shown;
            const auto sign = [&](const QString& what) {
                if (!shown.storedAtFirst) shown.storedAtFirst = everything();
                shown.things << what;
            };
            // What of the command was already there when the column asked: nothing may be, neither
            // its own box nor a window it opened.
            QStringList openAtQuestion;
            const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
                if (shown.things.isEmpty() && asked.isEmpty() && request.text == QString::fromUtf8(c.question)) {
                    asked << request.text;
                    if (QWidget* box = QApplication::activeModalWidget()) openAtQuestion << box->objectName();
                    for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList())
                        if (sub->widget() && sub->widget() != w) openAtQuestion << sub->widget()->objectName();
                    return answer;
                }
                sign(request.text);
                if (request.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
                return request.buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel : ui::Answer::No;
            });
            ModalScript script([&](QDialog* dialog) {
                QStringList strips;
                if (drive::takeStrip(dialog, strips)) {
                    sign(strips.value(0));
                    return;
                }
                sign(dialog->objectName());
                dialog->reject();
            });
            TerminateCatcher noEnd;
            try {
                command.choose(m_main, w);
            } catch (const ui::ProgramTerminated&) {
                ADD_FAILURE() << "the program ended";
            }
            ui::setResponder(previous);
            if (HasFatalFailure()) return;

            if (*c.question) {
                EXPECT_EQ(asked, QStringList { QString::fromUtf8(c.question) }) << "the column's question first";
                EXPECT_EQ(openAtQuestion, QStringList()) << "the command ran before the change was settled";
            }
            if (command.name == std::string("EntrysCloseBox")) {
                EXPECT_EQ(ui::Forms::find(QStringLiteral("frmTrade")), nullptr) << "the entry is open still";
            }
            if (!shown.storedAtFirst) shown.storedAtFirst = everything();
            EXPECT_EQ(*shown.storedAtFirst, settled) << "the change is settled before the command shows anything";
            EXPECT_EQ(everything(), settled);
            if (*command.sign) {
                QStringList children;
                if (QMdiSubWindow* sub = m_main->mdiArea()->activeSubWindow(); sub && sub->widget())
                    children << sub->widget()->objectName();
                EXPECT_TRUE(shown.things.contains(QString::fromUtf8(command.sign))
                    || children.contains(QString::fromUtf8(command.sign)))
                    << "the command ran: shown " << shown.things.join(u'|').toStdString() << "; in front "
                    << children.join(u'|').toStdString();
            }
            drive::showActive(m_main);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ChoosingACommand, testing::ValuesIn(kCommands),
    [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

// The program ended one way with a change typed into 판매량 (which asks nothing): the exit's own box
// comes with the change written already, its 종료 ends the program and the file keeps the change.
class EndingTheProgram : public TypedChangeCommandsTest
{
protected:
    void endsWithTheChangeWritten(const std::function<void(frmMain*)>& end)
    {
        const Column& quantity = kColumns[3];
        ASSERT_EQ(quantity.col, ColQuantity);
        const QStringList settled = byLeaving(quantity);
        ASSERT_NE(settled, m_initial);
        frmTrade* w = reset();
        ASSERT_NE(w, nullptr);
        typeInto(w, quantity);
        if (HasFatalFailure()) return;
        ScriptedResponder noWord;
        TerminateCatcher ended;
        std::optional<QStringList> storedAtExit;
        ModalScript exit([&](QDialog* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("frmMsgBackUp"));
            storedAtExit = everything();
            dialog->findChild<QPushButton*>(QStringLiteral("btnResult_2"))->click(); // 종료
        });
        EXPECT_THROW(end(m_main), ui::ProgramTerminated);
        EXPECT_EQ(ended.codes(), QList<int> { 0 });
        ASSERT_TRUE(storedAtExit.has_value());
        EXPECT_EQ(*storedAtExit, settled);
        // The end closed the shared connection: what the file holds, read afresh.
        ASSERT_TRUE(OpenYearDB(yearPath));
        EXPECT_EQ(everything(), settled);
    }
};

TEST_F(EndingTheProgram, TheToolbarsExitWritesTheTypedChangeFirst)
{
    endsWithTheChangeWritten([](frmMain* main) {
        auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrMenu"));
        // click(), not a mouse event: the end leaves by an exception in tests, and one thrown through
        // mouse delivery strands the event's data.
        qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().at(14)))->click();
    });
}

TEST_F(EndingTheProgram, TheMainWindowsCloseWritesTheTypedChangeFirst)
{
    endsWithTheChangeWritten([](frmMain* main) { main->close(); });
}

TEST_F(EndingTheProgram, TheMenusExitWritesTheTypedChangeFirst)
{
    endsWithTheChangeWritten([](frmMain* main) { main->findChild<QAction*>(QStringLiteral("mnu종료"))->trigger(); });
}

// ---- a write the file refuses ------------------------------------------------------------------

// A copy of the dealer's folder, the program not yet started.
class DealersFolder : public dealer_folder::Test
{
};

// The dealer's folder with the program started on 2027-01-06 and its sales entry open over January,
// the cursor in the 판매량 of the one line there (한빛상회, 50 L of 실내등유 at 1,200).
class EntryOnTheDealersFolder : public EntryWindowFixture<DealersFolder>
{
protected:
    void SetUp() override
    {
        EntryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, dealer_folder::kNextYearStart.addDays(1)));
        ASSERT_EQ(CurYear, QStringLiteral("2027"));
        m_main = ui::Forms::get<frmMain>();
        drive::showActive(m_main);
        {
            ScriptedResponder noBox;
            m_main->OpenTrade(SectionSale);
        }
        m_entry = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
        ASSERT_NE(m_entry, nullptr);
        drive::showActive(m_main);
        ASSERT_EQ(m_entry->ListedRows, 1);
        m_code = cell(m_entry, ColCode, 1);
        ASSERT_FALSE(m_code.isEmpty());
        m_before = stored();
        ASSERT_EQ(m_before, QStringLiteral("50|60000"));
        m_shown = cell(m_entry, ColQuantity, 1);

        SpreadGoCell(m_entry->grdList, ColCustomer, 1);
        SpreadGoCell(m_entry->grdList, ColQuantity, 1);
        QApplication::processEvents();
        ASSERT_EQ(cursor(m_entry), QPoint(ColQuantity, 1));
    }
    void TearDown() override
    {
        m_otherDesk.reset();
        EntryWindowFixture::TearDown();
    }

    QString yearFile() const { return QDir(m_app.dbFolder()).filePath(dealer_folder::kNewYearFile); }
    // The line's litres and amount as the file holds them, read afresh.
    QString stored() const
    {
        return rowsOf(yearFile(), QStringLiteral("SELECT Quantity, SaleAll FROM Trade WHERE Code = %1").arg(m_code)).join(u'/');
    }
    void otherDeskLetsGo()
    {
        m_otherDesk->release();
        m_otherDesk->finish();
        m_otherDesk.reset();
    }

    frmMain* m_main = nullptr;
    frmTrade* m_entry = nullptr;
    QString m_code;
    QString m_before;
    QString m_shown;
    std::unique_ptr<DbPeer> m_otherDesk;
};

// 700 typed over the 판매량 while another desk, a process of its own, holds the year file.
class RefusedWrite : public EntryOnTheDealersFolder
{
protected:
    void SetUp() override
    {
        EntryOnTheDealersFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(retype(QStringLiteral("700")));
        ASSERT_EQ(m_entry->grdList->shownText(ColQuantity, 1), QStringLiteral("700"));

        m_otherDesk = std::make_unique<DbPeer>(QStringList { QStringLiteral("exclusive"), yearFile() }, m_app.settingsFolder());
        ASSERT_TRUE(m_otherDesk->waitReady()) << m_otherDesk->errors().toStdString();
    }
    // The entry as the refusal left it: open and in front, nothing else open, the change still typed
    // into the open cell over the figure the file holds.
    void entryWaitsWithTheTypedChange(const QPointer<frmTrade>& w)
    {
        ASSERT_FALSE(w.isNull()) << "the entry was closed";
        EXPECT_EQ(ui::Forms::find(QStringLiteral("frmTrade")), w.data()) << "the entry was opened anew";
        EXPECT_EQ(w->TradeMode, SectionSale);
        QStringList children;
        for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList())
            if (sub->widget()) children << sub->widget()->objectName();
        EXPECT_EQ(children, QStringList { QStringLiteral("frmTrade") });
        EXPECT_EQ(cursor(w), QPoint(ColQuantity, 1));
        EXPECT_TRUE(w->grdList->isEditing()) << "the cell's edit was closed";
        EXPECT_EQ(w->grdList->shownText(ColQuantity, 1), QStringLiteral("700"));
        EXPECT_EQ(cell(w, ColQuantity, 1), m_shown) << "the cell shows a figure the file does not hold";
        EXPECT_EQ(cell(w, ColAmount, 1), QStringLiteral("60000"));
    }
};

// The ways of the sweep above, the entry's own function keys, and Enter.
std::vector<Command> waysToAct()
{
    std::vector<Command> ways(std::begin(kCommands), std::end(kCommands));
    for (const auto& [name, key] : { std::pair("F2", Qt::Key_F2), std::pair("F4", Qt::Key_F4),
             std::pair("F5", Qt::Key_F5), std::pair("F8", Qt::Key_F8), std::pair("Enter", Qt::Key_Return) })
        ways.push_back({ name, [key](frmMain*, frmTrade*) { drive::press(key); }, "" });
    return ways;
}

class ARefusedWrite : public RefusedWrite, public testing::WithParamInterface<Command>
{
};

// The command waits for the refused write, saying why; the same command tries the write again once
// the other desk has let go, and then runs on what is stored.
TEST_P(ARefusedWrite, HoldsTheCommandUntilItStores)
{
    const Command& command = GetParam();
    QPointer<frmTrade> w = m_entry;
    {
        ScriptedResponder refusal;
        refusal.expectContains(MsgQuantityWrite);
        QStringList windows;
        ModalScript script([&](QDialog* d) {
            windows << d->objectName();
            d->reject();
        });
        TerminateCatcher noEnd;
        try {
            command.choose(m_main, w);
        } catch (const ui::ProgramTerminated&) {
            ADD_FAILURE() << "the program ended";
        }
        QApplication::processEvents();
        EXPECT_FALSE(refusal.pending()) << "the refusal was not told";
        EXPECT_EQ(refusal.shown().size(), 1) << refusal.shown().join(u'|').toStdString();
        EXPECT_EQ(windows, QStringList()) << "the command ran";
        EXPECT_EQ(noEnd.codes(), QList<int>());
        entryWaitsWithTheTypedChange(w);
        if (HasFailure()) return;
    }
    otherDeskLetsGo();
    ASSERT_EQ(stored(), m_before);

    std::optional<QString> storedAtFirst;
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
        if (!storedAtFirst) storedAtFirst = stored();
        if (request.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
        return request.buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel : ui::Answer::No;
    });
    ModalScript script([&](QDialog* d) {
        if (!storedAtFirst) storedAtFirst = stored();
        QStringList strips;
        if (!drive::takeStrip(d, strips)) d->reject();
    });
    TerminateCatcher noEnd;
    try {
        command.choose(m_main, w);
    } catch (const ui::ProgramTerminated&) {
        ADD_FAILURE() << "the program ended";
    }
    QApplication::processEvents();
    ui::setResponder(previous);
    if (storedAtFirst) {
        EXPECT_EQ(*storedAtFirst, QStringLiteral("700|840000")) << "the command ran before the write";
    }
    EXPECT_EQ(stored(), QStringLiteral("700|840000"));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ARefusedWrite, testing::ValuesIn(waysToAct()),
    [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

// The other desk in the middle of a write of its own (not holding the file exclusively): this desk's
// Enter waits for it a moment, then says why; the typed figure waits in its cell, and the 종료 on the
// toolbar waits with it; once the other desk has finished, Enter writes it.
TEST_F(EntryOnTheDealersFolder, AWriteBesideAnotherDesksWriteWaitsTypedUntilItStores)
{
    ASSERT_TRUE(retype(QStringLiteral("700")));
    m_otherDesk = std::make_unique<DbPeer>(QStringList { QStringLiteral("reserve"), yearFile() }, m_app.settingsFolder());
    ASSERT_TRUE(m_otherDesk->waitReady()) << m_otherDesk->errors().toStdString();
    {
        ScriptedResponder refusal;
        refusal.expectContains(MsgQuantityWrite);
        refusal.expectContains(MsgQuantityWrite);
        QStringList windows;
        ModalScript script([&](QDialog* d) {
            windows << d->objectName();
            d->reject();
        });
        TerminateCatcher noEnd;
        drive::press(Qt::Key_Return);
        clickToolButton(m_main, 15);
        EXPECT_FALSE(refusal.pending());
        EXPECT_EQ(windows, QStringList()) << "the exit ran";
        EXPECT_EQ(noEnd.codes(), QList<int>());
    }
    EXPECT_EQ(cursor(m_entry), QPoint(ColQuantity, 1));
    ASSERT_TRUE(m_entry->grdList->isEditing());
    EXPECT_EQ(m_entry->grdList->shownText(ColQuantity, 1), QStringLiteral("700"));
    EXPECT_EQ(cell(m_entry, ColQuantity, 1), m_shown);
    otherDeskLetsGo();
    EXPECT_EQ(stored(), m_before);
    {
        ScriptedResponder noWord;
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(stored(), QStringLiteral("700|840000"));
    EXPECT_EQ(cell(m_entry, ColQuantity, 1), QStringLiteral("700"));
}

// ---- two desks, one cell ------------------------------------------------------------------------

// Two desks on the same line's 판매량 within the same second: this one, and another, a process of its
// own, that read the line before either wrote.
class TwoDesksOneCell : public EntryOnTheDealersFolder
{
protected:
    void otherDeskTypes(const QString& litres)
    {
        m_otherDesk = std::make_unique<DbPeer>(
            QStringList { QStringLiteral("retype"), yearFile(), m_code, litres }, m_app.settingsFolder());
        ASSERT_TRUE(m_otherDesk->waitReady()) << m_otherDesk->errors().toStdString();
    }
    QString otherDeskEnters()
    {
        m_otherDesk->release();
        const QString said = m_otherDesk->finish();
        m_otherDesk.reset();
        return said;
    }
};

// This desk enters first: the other desk's Enter a moment later is refused, saying so, and this
// desk's screen shows what the file holds.
TEST_F(TwoDesksOneCell, TheLaterEnterIsRefusedAndSaysWhy)
{
    ASSERT_TRUE(retype(QStringLiteral("500")));
    otherDeskTypes(QStringLiteral("600"));
    {
        ScriptedResponder noWord;
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(stored(), QStringLiteral("500|600000"));
    EXPECT_EQ(otherDeskEnters(), QStringLiteral("ready\nrefused ") + MsgChangedElsewhere + u'\n');
    EXPECT_EQ(stored(), QStringLiteral("500|600000"));
    EXPECT_EQ(cell(m_entry, ColQuantity, 1), QStringLiteral("500"));
    EXPECT_EQ(cell(m_entry, ColAmount, 1), QStringLiteral("600000"));
}

// The other desk enters first: this desk's Enter is refused, saying so; the line shows what the file
// holds and the typed figure waits in its open cell, for the next Enter to write over what is now
// shown.
TEST_F(TwoDesksOneCell, TheRefusedDeskKeepsItsTypedFigure)
{
    ASSERT_TRUE(retype(QStringLiteral("495")));
    otherDeskTypes(QStringLiteral("500"));
    EXPECT_EQ(otherDeskEnters(), QStringLiteral("ready\nstored\n"));
    EXPECT_EQ(stored(), QStringLiteral("500|600000"));
    {
        ScriptedResponder told;
        told.expect(MsgChangedElsewhere, AppTitle);
        drive::press(Qt::Key_Return);
        EXPECT_FALSE(told.pending());
    }
    EXPECT_EQ(stored(), QStringLiteral("500|600000"));
    EXPECT_EQ(cell(m_entry, ColQuantity, 1), QStringLiteral("500"));
    EXPECT_EQ(cell(m_entry, ColAmount, 1), QStringLiteral("600000"));
    EXPECT_EQ(cursor(m_entry), QPoint(ColQuantity, 1));
    ASSERT_TRUE(m_entry->grdList->isEditing());
    EXPECT_EQ(m_entry->grdList->shownText(ColQuantity, 1), QStringLiteral("495"));
    {
        ScriptedResponder noWord;
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(stored(), QStringLiteral("495|594000"));
    EXPECT_EQ(cell(m_entry, ColQuantity, 1), QStringLiteral("495"));
}

} // namespace

} // namespace typed_change_commands_test
