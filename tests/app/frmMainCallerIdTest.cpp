// Caller ID on the main window: the switch and its menu, the devices opened at activation and closed
// at the end, calls from a modem (a pseudo-terminal as COM7) routed into the sales entry or onto the
// waiting list, and the simulated call.
#include "app/frmMain.h"

#include "core/GridHelpers.h"
#include "core/frmSplash.h"
#include "ledger/LedgerFixture.h"
#include "ledger/frmTrade.h"
#include "links/CallerQueue.h"
#include "links/FrmSeeIDStanbyList.h"
#include "links/SeeIDSwitch.h"
#include "platform/callerid/Device.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/PseudoTerminal.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace frm_main_caller_id_test {

namespace {

// Settings section name shared by the two port keys and by the waiting list's saved position that
// the last test reads back.
const QString kSetup = QStringLiteral("환경설정");
// Tail of the failure message; the tests put the port name in front of it, as in "포트 COM3"
// followed by this text.
const QString kOpenFailed = QStringLiteral("으로 SEE ID OPEN에 실패했습니다.");

// Every test starts with an empty waiting list and the switch off, because both are singletons
// that outlive a test and would otherwise carry over from the previous one.
class frmMainCallerIdTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Pins the shell clock so that date-dependent code, such as the month choices in the sales
        // entry, sees the same day on every run.
        shell::setToday(QDate(2026, 3, 15));
        // The queue and the switch are reset here as well as in TearDown, so a test that failed
        // midway cannot leave state behind for the next one.
        CallerQueue::instance().clear();
        SeeIDSwitch::instance().setOn(false);
    }
    void TearDown() override
    {
        // Windows are destroyed first, and only then are the singletons and the installed hooks
        // reset.
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
        SeeIDSwitch::instance().setOn(false);
        // Clears the log-in load step that TheLogInRestoresTheSwitchAndTheMenuMirrorsIt installs.
        SetLogInLoadStep({});
        ui::setInputResponder({});
        // Passing a null date clears the day that SetUp pinned.
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    // Port numbers are stored as text. "0" stands for no device, and a missing key makes the
    // program fall back to COM1 or COM2, as
    // AFailingPortIsNamedOncePerActivationAndTheOtherStillOpens shows.
    void ports(const char* port1, const char* port2)
    {
        settings::setValue(AppTitle, kSetup, QStringLiteral("OpenSeeIDPort1"), QString::fromLatin1(port1));
        settings::setValue(AppTitle, kSetup, QStringLiteral("OpenSeeIDPort2"), QString::fromLatin1(port2));
    }
    // Maps a port name such as "COM7" to a device path, which lets a test route a COM port to a
    // pseudo-terminal.
    void device(const char* port, const QString& path)
    {
        settings::setValue(AppTitle, QStringLiteral("SeeIDDevice"), QString::fromLatin1(port), path);
    }
    // A path inside the temporary app folder that does not exist, so opening a port mapped to it
    // fails.
    QString missingDevice() const { return app.path() + QStringLiteral("/no-such-tty"); }

    frmMain* activeMain()
    {
        // Activating the main window is the point at which the devices are opened when the switch
        // is on.
        frmMain* main = ui::Forms::get<frmMain>();
        drive::showActive(main);
        return main;
    }
    // The main window active, the switch on and device 0 on this modem (COM7), device 1 unused.
    frmMain* listeningOn(const PseudoTerminal& modem)
    {
        ports("7", "0");
        device("COM7", modem.devicePath());
        // The switch is set before activation; otherwise activation would open nothing.
        SeeIDSwitch::instance().setOn(true);
        return activeMain();
    }
    // Another window of the program comes to the front, then the main window again.
    static void backFromAnotherWindow(frmMain* main)
    {
        // The waiting list serves as the other window of the program.
        drive::showActive(ui::Forms::get<FrmSeeIDStanbyList>());
        drive::showActive(main);
    }
    static QAction* menu(frmMain* main, const char* name)
    {
        // findChild returns nullptr when no action carries that object name.
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Each queue item starts with the number, and anything after the first space is cut off. For
    // example, "0311112222 x" becomes "0311112222". An empty item stays "", which the routing test
    // relies on.
    static QStringList waiting()
    {
        QStringList numbers;
        for (const QString& item : CallerQueue::instance().items())
            numbers << item.section(u' ', 0, 0);
        return numbers;
    }
};

TEST_F(frmMainCallerIdTest, TheSwitchOpensAndClosesTheConfiguredDevicesAndIsKept)
{
    PseudoTerminal modem;
    ASSERT_TRUE(modem.isValid());
    ports("7", "0");
    device("COM7", modem.devicePath());
    ScriptedResponder boxes; // none: port "0" is no device, and nothing fails

    // Switch off: activation opens nothing.
    frmMain* main = activeMain();
    // With the switch off, activation leaves device 0 closed.
    EXPECT_FALSE(menu(main, "mnu_SeeIDEnabled")->isChecked());
    EXPECT_FALSE(main->seeid(0)->isOpen());

    // Triggering the menu flips the switch and opens the devices at once. Only device 0 opens,
    // because port 2 is "0". The choice is saved as "1" under Registration/SeeIDUse.
    menu(main, "mnu_SeeIDEnabled")->trigger();
    EXPECT_TRUE(menu(main, "mnu_SeeIDEnabled")->isChecked());
    EXPECT_TRUE(main->seeid(0)->isOpen());
    EXPECT_FALSE(main->seeid(1)->isOpen());
    EXPECT_EQ(settings::value(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse")), QStringLiteral("1"));

    // A call on the line waits in the list while no sales entry is open.
    ASSERT_TRUE(modem.write("RING\r\nNMBR=0311112222\r\n"));
    // The device reads asynchronously, so the test polls for up to 2000 ms instead of checking
    // straight away.
    EXPECT_TRUE(QTest::qWaitFor([] { return !CallerQueue::instance().items().isEmpty(); }, 2000));
    EXPECT_EQ(waiting(), QStringList { "0311112222" });

    // MenuClick by name takes the same path as triggering the action. It switches off, closes
    // device 0 and stores "0".
    main->MenuClick(QStringLiteral("mnu_SeeIDEnabled"));
    EXPECT_FALSE(menu(main, "mnu_SeeIDEnabled")->isChecked());
    EXPECT_FALSE(main->seeid(0)->isOpen());
    EXPECT_EQ(settings::value(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse")), QStringLiteral("0"));
}

TEST_F(frmMainCallerIdTest, TheLogInRestoresTheSwitchAndTheMenuMirrorsIt)
{
    // With SetCallerIdMenus installed as the log-in load step, loading the splash window runs it.
    SetLogInLoadStep(SetCallerIdMenus);
    // Only the exact text "1" turns the switch on. An empty value, "yes" and a missing key all
    // turn it off.
    const std::pair<const char*, bool> uses[] = { { "1", true }, { "0", false }, { "", false }, { "yes", false },
        { nullptr, false } };
    for (const auto& [use, on] : uses) {
        SCOPED_TRACE(use ? use : "missing");
        if (use) {
            settings::setValue(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse"), QString::fromLatin1(use));
        } else {
            settings::remove(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse"));
        }
        // The switch is set to the opposite of the expected result first, so each case proves the
        // value was written rather than left over.
        SeeIDSwitch::instance().setOn(!on);
        ui::Forms::get<frmSplash>();
        EXPECT_EQ(SeeIDSwitch::instance().isOn(), on);
        // Unloading lets the next case load the splash window, and so run the step, again.
        ui::Forms::unload<frmSplash>();
    }

    // With the main window already shown, the log-in opens the devices at once; its check mark follows.
    PseudoTerminal modem;
    ports("7", "0");
    device("COM7", modem.devicePath());
    frmMain* main = activeMain();
    // The last case above left the switch off, so the check mark is clear.
    EXPECT_FALSE(menu(main, "mnu_SeeIDEnabled")->isChecked());
    settings::setValue(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse"), QStringLiteral("1"));
    // Called directly while the main window is already active, the step opens the devices without
    // waiting for another activation.
    SetCallerIdMenus();
    EXPECT_TRUE(menu(main, "mnu_SeeIDEnabled")->isChecked());
    EXPECT_TRUE(main->seeid(0)->isOpen());
}

TEST_F(frmMainCallerIdTest, AFailingPortIsNamedOncePerActivationAndTheOtherStillOpens)
{
    PseudoTerminal modem;
    // Port 1 is COM3, which is mapped to a missing path, while port 2 is COM7 on the modem.
    ports("3", "7");
    device("COM3", missingDevice());
    device("COM7", modem.devicePath());
    SeeIDSwitch::instance().setOn(true);

    ScriptedResponder boxes;
    // Exactly one failure box is expected for COM3, with the settings' app title as its caption.
    // COM7 still opens.
    boxes.expect(QStringLiteral("포트 COM3") + kOpenFailed, QStringLiteral("Orvane"));
    frmMain* main = activeMain();
    EXPECT_FALSE(boxes.pending());
    EXPECT_FALSE(main->seeid(0)->isOpen());
    EXPECT_TRUE(main->seeid(1)->isOpen());

    // Back from another window of the program: tried again, named again.
    boxes.expect(QStringLiteral("포트 COM3") + kOpenFailed, QStringLiteral("Orvane"));
    // Each activation from another window of the program retries the failing port and shows the
    // message again.
    backFromAnotherWindow(main);
    EXPECT_FALSE(boxes.pending());

    // Back from a box of ours (a real one here: the simulated call's input box, cancelled): no new try.
    int boxesShown = 0;
    // Cancels the simulated call's input box and checks that it really became the active window.
    ModalScript cancel([&](QDialog* dialog) {
        ++boxesShown;
        EXPECT_TRUE(dialog->isActiveWindow());
        dialog->reject();
    });
    // A right press with Ctrl and Shift opens that input box, as
    // TheSimulatedCallNeedsTheRightButtonWithExactlyCtrlAndShift covers.
    QTest::mousePress(main->mdiArea()->viewport(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(50, 50));
    EXPECT_EQ(boxesShown, 1);
    // Returning from our own box triggers no new try, so the count of shown boxes stays at two.
    drive::showActive(main);
    EXPECT_EQ(boxes.shown().size(), 2);
    // A cancelled simulated call queues nothing.
    EXPECT_TRUE(CallerQueue::instance().items().isEmpty());

    // Both ports missing from the settings: COM1 and COM2.
    settings::remove(AppTitle, kSetup, QStringLiteral("OpenSeeIDPort1"));
    settings::remove(AppTitle, kSetup, QStringLiteral("OpenSeeIDPort2"));
    device("COM1", missingDevice());
    device("COM2", missingDevice());
    // Closing first makes OpenSeeID try both ports afresh; both now fall back to COM1 and COM2,
    // and both fail.
    main->CloseSeeID();
    boxes.expect(QStringLiteral("포트 COM1") + kOpenFailed).expect(QStringLiteral("포트 COM2") + kOpenFailed);
    main->OpenSeeID();
    EXPECT_FALSE(boxes.pending());
}

TEST_F(frmMainCallerIdTest, AVanishedModemIsOpenedAgainAtTheNextActivation)
{
    // Held by pointer so that the modem can be replaced after it hangs up.
    auto modem = std::make_unique<PseudoTerminal>();
    ports("7", "0");
    device("COM7", modem->devicePath());
    SeeIDSwitch::instance().setOn(true);
    frmMain* main = activeMain();
    ASSERT_TRUE(main->seeid(0)->isOpen());

    modem->hangUp();
    // The device notices the hang-up by itself and closes; the test waits for up to 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->seeid(0)->isOpen(); }, 2000));

    // The new pseudo-terminal gets its own device path, so the COM7 mapping is written again
    // before reactivating.
    modem = std::make_unique<PseudoTerminal>();
    device("COM7", modem->devicePath());
    backFromAnotherWindow(main);
    ASSERT_TRUE(main->seeid(0)->isOpen());
    // A bare number without RING is also taken as a call.
    ASSERT_TRUE(modem->write("0317778888\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !CallerQueue::instance().items().isEmpty(); }, 2000));
    EXPECT_EQ(waiting(), QStringList { "0317778888" });
}

// A modem that prints its lines bare: its dates are no callers, a service number is one.
TEST_F(frmMainCallerIdTest, BareLinesOfTheModemAreCallsOnlyWhenTheyAreTelephoneNumbers)
{
    PseudoTerminal modem;
    frmMain* main = listeningOn(modem);
    ASSERT_TRUE(main->seeid(0)->isOpen());
    // The dotted and slashed dates must be ignored. The numbers with hyphens are queued with the
    // hyphens removed, so "1588-1234" becomes "15881234".
    ASSERT_TRUE(modem.write("RING\r\n01.02.2026\r\n05/12/2026\r\n1588-1234\r\n15.08.2026\r\n010-1234-5678\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([] { return CallerQueue::instance().items().size() >= 2; }, 2000));
    // The short extra wait lets any later, wrongly accepted line arrive, so the exact comparison
    // below catches extras.
    QTest::qWait(50);
    EXPECT_EQ(waiting(), (QStringList { "15881234", "01012345678" }));
}

// Where a call goes: into the sales entry's empty customer cell when the entry is the active window
// and not minimised, else onto the waiting list.
TEST_F(frmMainCallerIdTest, ACallGoesIntoTheEntrysEmptyCustomerCellOrWaits)
{
    enum Place { NoEntry, EmptyCustomerCell, NamedCustomerCell, OilCell, EntryMinimised, ListActive };
    // kind is passed to seeid_IncomingNumber. Only kinds 1 and 2 count as calls; 0 and 3 are
    // ignored.
    struct Case
    {
        const char* label;
        Place place;
        qint16 kind;
        const char* number;
        bool intoEntry;
        QStringList waitingAfter;
    };
    const Case cases[] = {
        { "entry waits in an empty customer cell", EmptyCustomerCell, 1, "021234567", true, {} },
        { "kind 2 as well", EmptyCustomerCell, 2, "021234567", true, {} },
        { "customer cell with a name", NamedCustomerCell, 1, "021234567", false, { "021234567" } },
        { "oil cell", OilCell, 1, "021234567", false, { "021234567" } },
        { "entry minimised", EntryMinimised, 1, "021234567", false, { "021234567" } },
        { "waiting list in front", ListActive, 2, "021234567", false, { "021234567" } },
        { "no entry open", NoEntry, 1, "021234567", false, { "021234567" } },
        { "an empty number with nothing waiting waits itself", EmptyCustomerCell, 1, "", false, { "" } },
        { "another kind is no call", EmptyCustomerCell, 3, "021234567", false, {} },
        { "kind 0 is no call", NoEntry, 0, "021234567", false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frmMain* main = activeMain();
        frmTrade* trade = nullptr;
        int emptyRow = 0;
        if (c.place != NoEntry) {
            main->OpenTrade(1);
            trade = ui::Forms::get<frmTrade>();
            QApplication::processEvents();
            // The first row after the listed lines is the empty entry row.
            emptyRow = trade->ListedRows + 1;
            // The named and oil cases use row 1, a listed line that already has a customer. The
            // oil case then moves on to the oil column of that row.
            const int row = c.place == EmptyCustomerCell || c.place == EntryMinimised || c.place == ListActive ? emptyRow : 1;
            SpreadGoCell(trade->grdList, ColCustomer, row);
            if (c.place == OilCell) SpreadGoCell(trade->grdList, ColOil, row);
            QApplication::processEvents();
            // The parent widget is the sub-window frame, so this minimises the whole entry.
            if (c.place == EntryMinimised) trade->parentWidget()->showMinimized();
            if (c.place == ListActive) drive::showActive(ui::Forms::get<FrmSeeIDStanbyList>());
            QApplication::processEvents();
        }
        // A call that goes into the entry saves a line, so the Trade count rises by exactly one.
        const qint64 rowsBefore = ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong();

        main->seeid_IncomingNumber(1, c.kind, QString::fromLatin1(c.number));

        EXPECT_EQ(waiting(), c.waitingAfter);
        const qint64 rowsAfter = ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong();
        EXPECT_EQ(rowsAfter, rowsBefore + (c.intoEntry ? 1 : 0));
        if (c.intoEntry) {
            // The entry row is expected to hold the customer name found for the number.
            EXPECT_EQ(GetCellText(trade->grdList, ColCustomer, trade->EntryRow), QStringLiteral("가나상회"));
        } else if (trade) {
            // A call that is not taken leaves the empty row's customer cell blank.
            EXPECT_EQ(GetCellText(trade->grdList, ColCustomer, emptyRow), QString());
        }
        // Each case starts with fresh windows and an empty list.
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
    }
}

// After a search that found nobody only the waiting list waits for the operator to move; a caller on
// the line while the cursor stands in the empty customer cell goes into it and is searched. The hold
// ends when the operator clicks into the cell or changes the month. The entry lists a month without
// lines, so the cursor stays in the very cell it stood in when the month changes.
TEST_F(frmMainCallerIdTest, AfterASearchThatFoundNobodyOnlyTheWaitingListWaits)
{
    enum Then { LiveCall, ClickIntoTheCell, MonthChange };
    const struct
    {
        const char* label;
        Then then;
    } cases[] = {
        { "a caller on the line", LiveCall },
        { "a click into the cell", ClickIntoTheCell },
        { "a month change", MonthChange },
    };
    const QString known = QStringLiteral("021234567");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The line the case before wrote goes: the months listed have no line.
        exec({ QStringLiteral("DELETE FROM Trade WHERE DealDate >= '2026-04-01'") });
        PseudoTerminal modem;
        frmMain* main = listeningOn(modem);
        ASSERT_TRUE(main->seeid(0)->isOpen());
        main->OpenTrade(1);
        auto* trade = ui::Forms::get<frmTrade>();
        QApplication::processEvents();
        trade->CmbMM->setFocus();
        // Down in the month box moves to the next month.
        drive::press(Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(trade->CmbMM->currentText(), QStringLiteral("04"));
        // With no lines listed, focusing the grid puts the cursor in the customer cell of row 1.
        trade->grdList->setFocus();
        QTest::qWait(50);
        ASSERT_EQ(trade->grdList->activeRow(), 1);
        ASSERT_EQ(trade->grdList->activeCol(), int(ColCustomer));
        const auto lines = [] { return ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toLongLong(); };
        const qint64 before = lines();

        // A caller nobody has: searched, and No to registering.
        QStringList asked;
        // Answers No to every message and records its text. The previous responder is kept so it
        // can be restored.
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            asked << request.text;
            return ui::Answer::No;
        });
        // A number nobody has, sent with hyphens.
        ASSERT_TRUE(modem.write("031-999-0000\r\n"));
        // On a timeout, the message prints the waiting list, the active window and the cursor cell
        // to help diagnosis.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 3000)) << waiting().join(u' ').toStdString()
            << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "")
            << " cell " << trade->grdList->activeCol() << "," << trade->grdList->activeRow();
        // The wait gives any second question or queued item time to appear before the exact
        // checks.
        QTest::qWait(100);
        EXPECT_EQ(asked, QStringList { QStringLiteral("검색된 고객이 없습니다.\r\n고객을 등록하시겠습니까?") });
        EXPECT_EQ(GetCellText(trade->grdList, ColCustomer, 1), QString());
        EXPECT_EQ(waiting(), QStringList {});

        // A live call goes straight into the empty cell even during the hold that follows the
        // failed search.
        if (c.then == LiveCall) {
            ASSERT_TRUE(modem.write("02-123-4567\r\n"));
        } else {
            // A known caller waits in the list while the cursor is only put back.
            EnqueueCallerNumber(known);
            QTest::qWait(100);
            EXPECT_EQ(waiting(), QStringList { known });
            if (c.then == ClickIntoTheCell) {
                const QRect cell = trade->grdList->visualRect(trade->grdList->currentIndex());
                // An open cell editor covers the cell, so the click goes to the editor when there
                // is one and to the viewport otherwise.
                QWidget* editor = trade->grdList->indexWidget(trade->grdList->currentIndex());
                if (editor)
                    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
                else
                    QTest::mouseClick(trade->grdList->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                // Moving to another empty month keeps the cursor in the same cell and ends the
                // hold.
                trade->CmbMM->setFocus();
                drive::press(Qt::Key_Down);
                QApplication::processEvents();
                ASSERT_EQ(trade->CmbMM->currentText(), QStringLiteral("05"));
            }
        }
        // Each path ends with the known caller searched and saved as one new line.
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines() == before + 1; }, 3000));
        // The responder is restored before the remaining checks so nothing else is answered by it.
        ui::setResponder(previous);
        EXPECT_EQ(asked.size(), 1) << "the known caller is found without a question";
        EXPECT_EQ(waiting(), QStringList {});
        EXPECT_EQ(GetCellText(trade->grdList, ColCustomer, trade->EntryRow), QStringLiteral("가나상회"));
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
        SeeIDSwitch::instance().setOn(false);
    }
}

TEST_F(frmMainCallerIdTest, TheSimulatedCallNeedsTheRightButtonWithExactlyCtrlAndShift)
{
    struct Case
    {
        const char* label;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        // nullopt cancels the input box, while an empty QString answers it with nothing.
        std::optional<QString> answer;
        bool asked;
        QStringList waitingAfter;
    };
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        { "a number typed", Qt::RightButton, ctrlShift, QStringLiteral("0212345678"), true, { "0212345678" } },
        { "an empty answer", Qt::RightButton, ctrlShift, QString(), true, {} },
        { "cancelled", Qt::RightButton, ctrlShift, std::nullopt, true, {} },
        { "with Alt too", Qt::RightButton, ctrlShift | Qt::AltModifier, QStringLiteral("1"), false, {} },
        { "Ctrl alone", Qt::RightButton, Qt::ControlModifier, QStringLiteral("1"), false, {} },
        { "left button", Qt::LeftButton, ctrlShift, QStringLiteral("1"), false, {} },
    };
    frmMain* main = activeMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QList<ui::InputRequest> asked;
        // The lambda captures c by reference, so it is removed again before the next case.
        ui::setInputResponder([&](const ui::InputRequest& request) {
            asked << request;
            return c.answer;
        });
        // Both the press and the release are sent; the earlier test shows that the press alone
        // opens the box.
        QTest::mousePress(main->mdiArea()->viewport(), c.button, c.modifiers, QPoint(40, 40));
        QTest::mouseRelease(main->mdiArea()->viewport(), c.button, c.modifiers, QPoint(40, 40));
        ui::setInputResponder({});
        ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(asked.at(0).prompt, QStringLiteral("발신번호 테스트! 테스트할 전화번호 입력( '-' 없이 숫자만 입력)"));
            EXPECT_EQ(asked.at(0).title, QStringLiteral("발신번호 테스트"));
            EXPECT_EQ(asked.at(0).defaultText, QString());
        }
        EXPECT_EQ(waiting(), c.waitingAfter);
        CallerQueue::instance().clear();
    }
}

TEST_F(frmMainCallerIdTest, TheWaitingListFromTheEntryButtonAndTheHiddenMenu)
{
    frmMain* main = activeMain();
    // Hidden, the entry cannot be chosen; its action is there all the same.
    EXPECT_FALSE(menu(main, "mnu_SeeIDStanbyList")->isVisible());
    main->MenuClick(QStringLiteral("mnu_SeeIDStanbyList"));
    auto* waitingList = ui::Forms::get<FrmSeeIDStanbyList>();
    EXPECT_TRUE(QTest::qWaitForWindowActive(waitingList));
    // The list is hidden so that the button can be seen to show it again.
    waitingList->hide();

    main->OpenTrade(1);
    auto* button = ui::Forms::get<frmTrade>()->findChild<QPushButton*>(QStringLiteral("btnCIDList"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_TRUE(waitingList->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(waitingList));

    // A sales entry opened afresh has its button working too.
    main->OpenTrade(0);
    waitingList->hide();
    ui::Forms::get<frmTrade>()->findChild<QPushButton*>(QStringLiteral("btnCIDList"))->click();
    EXPECT_TRUE(waitingList->isVisible());
}

TEST_F(frmMainCallerIdTest, TheEndClosesTheDevicesAndTheWaitingListWhichKeepsItsPlace)
{
    PseudoTerminal modem;
    frmMain* main = listeningOn(modem);
    ASSERT_TRUE(main->seeid(0)->isOpen());
    FrmSeeIDStanbyList* waitingList = ui::Forms::get<FrmSeeIDStanbyList>();
    waitingList->show();
    // The saved position is fifteen times the pixel position: 120 becomes 1800 and 90 becomes
    // 1350.
    waitingList->move(120, 90);

    // No messages are expected during the exit.
    ScriptedResponder noMessages;
    // Turns the program's end into a ui::ProgramTerminated exception, which the close below
    // expects.
    TerminateCatcher ended;
    ModalScript exitWithoutBackup(
        [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnResult_2"))->click(); });
    EXPECT_THROW(main->close(), ui::ProgramTerminated);
    // The end closes device 0 and unloads the waiting list after writing its position.
    EXPECT_FALSE(main->seeid(0)->isOpen());
    EXPECT_FALSE(ui::Forms::isLoaded<FrmSeeIDStanbyList>());
    EXPECT_EQ(settings::value(AppTitle, kSetup, QStringLiteral("발신번호대기창x")), QStringLiteral("1800"));
    EXPECT_EQ(settings::value(AppTitle, kSetup, QStringLiteral("발신번호대기창y")), QStringLiteral("1350"));
}

} // namespace

} // namespace frm_main_caller_id_test
