/*
 * Runs the window helpers against real, shown Qt widgets: focus moves by Enter and arrow keys,
 * select-all in the focus field, the input-mode request, the timed message strip, the status
 * panel, pop-up placement, bringing a window to the front, unloading registered windows and
 * closing another program by its title. Windows the helpers look up by name are registered through
 * ui::Forms under each class's windowName. ModalScript callbacks run while a strip is up, so a
 * test records state inside the callback and compares it with the state after ShowTimedMessage has
 * returned. Each test waits for its window to be active or exposed before sending input, since
 * focus and activation only hold for such windows.
 */
#include "core/WindowHelpers.h"

#include "core/frmMsgBox.h"
#include "platform/shell/Processes.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

namespace window_helpers_test {

namespace {

// Stands in for the main window: registered as "frmMain", with the status-bar panel and one field.
class StandInMain : public QMainWindow
{
public:
    // ui::Forms registers the class under this name, and UnloadFormsExcept and the tests find it
    // by it.
    static QString windowName() { return QStringLiteral("frmMain"); }
    StandInMain()
    {
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
        setCentralWidget(field);
        spStatus = new QLabel(this);
        spStatus->setObjectName(QStringLiteral("spStatus"));
        // Stretch 1 lets spStatus fill the whole status bar.
        statusBar()->addWidget(spStatus, 1);
    }
    QLineEdit* field;
    QLabel* spStatus;
};

class CustomerList : public QDialog
{
public:
    static QString windowName() { return QStringLiteral("frmClientList"); }
};

class OilRegister : public QWidget
{
public:
    static QString windowName() { return QStringLiteral("frmOil"); }
};

// Gets the registered main window, creating it if needed, makes it active and puts focus in its
// field, so later checks can see the focus come back.
StandInMain* showMain()
{
    auto* main = ui::Forms::get<StandInMain>();
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    main->field->setFocus();
    return main;
}

// The strip counts as loaded while ui::Forms still finds "frmMsgBox", so the tests check it is
// unloaded and not only hidden.
bool stripLoaded()
{
    return ui::Forms::find(QStringLiteral("frmMsgBox")) != nullptr;
}

// Three fields whose tab order is not their creation order; every key typed in a field goes to the
// handler first, as a window's key-down handler sees it.
class SmallForm : public QWidget
{
public:
    SmallForm()
    {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("txtInput_%1").arg(i));
            edit->installEventFilter(this);
            layout->addWidget(edit);
            fields << edit;
        }
        // Tab order 0 → 2 → 1 differs from creation order, so a helper that moved by creation
        // order would fail the cases.
        setTabOrder(fields[0], fields[2]);
        setTabOrder(fields[2], fields[1]);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses reach the handler, and only once one is set; the filter still returns
        // the base result, so the key goes on to the field.
        if (event->type() == QEvent::KeyPress && onKey) {
            const QWidget* before = QApplication::focusWidget();
            onKey(static_cast<QKeyEvent*>(event)->key());
            // Queued: the focus must not move while the handler is still running.
            EXPECT_EQ(QApplication::focusWidget(), before);
        }
        return QWidget::eventFilter(watched, event);
    }
    QList<QLineEdit*> fields;
    std::function<void(int)> onKey;
};

// Maps Return, Enter and Down to MoveFocus(0) and Up to MoveFocus(1), so MoveFocus can share
// KeyToTab's case table.
void typeMoveFocus(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) MoveFocus(0);
    if (key == Qt::Key_Up) MoveFocus(1);
}

} // namespace

TEST(WindowHelpers, EnterAndArrowsMoveThroughTheTabOrder)
{
    SmallForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct
    {
        const char* helper;
        std::function<void(int)> handler;
    } helpers[] = { { "KeyToTab", [](int key) { KeyToTab(key); } }, { "MoveFocus", typeMoveFocus } };
    // Tab order: 0 → 2 → 1.
    const struct
    {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        { 0, Qt::Key_Return, 2 }, { 2, Qt::Key_Down, 1 }, { 0, Qt::Key_Enter, 2 }, { 1, Qt::Key_Up, 2 },
        { 2, Qt::Key_Up, 0 }, { 2, Qt::Key_Escape, 2 },
        { 0, Qt::Key_ParenLeft, 0 }, // shares its code with the Down arrow's code on other systems
    };
    // Both helpers run the same table of cases.
    for (const auto& helper : helpers) {
        form.onKey = helper.handler;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << helper.helper << " from " << c.from << " key " << c.key);
            form.fields[c.from]->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), form.fields[c.from]);
            QTest::keyClick(form.fields[c.from], c.key);
            // processEvents lets the queued focus move happen before the focus is checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), form.fields[c.to]);
        }
    }
}

// Only directions 0 and 1 move focus; -1, 2 and 9 leave it on field 0.
TEST(WindowHelpers, MoveFocusIgnoresOtherDirections)
{
    SmallForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.fields[0]->setFocus();
    for (const int direction : { -1, 2, 9 })
        MoveFocus(direction);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.fields[0]);
}

// The cursor is set to 3 before each case, so a pass shows the helper made the selection;
// afterwards the cursor sits at the end of the text, 6 for "가나다abc" and 10 for the masked date,
// while an empty masked field has no selection (start -1) and cursor 0.
TEST(WindowHelpers, SelectAllTextSelectsTheWholeTextOfTheFocusField)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* plain = new QLineEdit(QStringLiteral("가나다abc"), &form);
    auto* date = new QLineEdit(&form);
    date->setInputMask(QStringLiteral("9999-99-99"));
    date->setText(QStringLiteral("2024-01-31"));
    auto* emptyDate = new QLineEdit(&form);
    emptyDate->setInputMask(QStringLiteral("9999-99-99"));
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("경유"));
    auto* button = new QPushButton(QStringLiteral("확인"), &form);
    for (QWidget* w : std::initializer_list<QWidget*> { plain, date, emptyDate, combo, button })
        layout->addWidget(w);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct
    {
        QWidget* focus;
        QLineEdit* edit;
        QString selected;
        int cursor;
    } cases[] = {
        { plain, plain, QStringLiteral("가나다abc"), 6 },
        { date, date, QStringLiteral("2024-01-31"), 10 },
        { emptyDate, emptyDate, QString(), 0 },
        { combo, combo->lineEdit(), QStringLiteral("경유"), 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->metaObject()->className());
        c.focus->setFocus();
        c.edit->setCursorPosition(3);
        SelectAllText();
        EXPECT_EQ(c.edit->selectedText(), c.selected);
        EXPECT_EQ(c.edit->selectionStart(), c.selected.isEmpty() ? -1 : 0);
        EXPECT_EQ(c.edit->cursorPosition(), c.cursor);
    }

    // A control without text selection is left alone.
    plain->deselect();
    // A push button has no text to select; plain was deselected first, so any selection here would
    // come from the helper.
    button->setFocus();
    SelectAllText();
    EXPECT_FALSE(plain->hasSelectedText());
}

// The request is stored as a "hangulMode" property on the focus field only: false sets
// Qt::ImhPreferLatin and true clears it again, while the unfocused field gets no property.
TEST(WindowHelpers, SetHangulModeLeavesTheRequestOnTheFocusField)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    layout->addWidget(name);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    name->setFocus();

    SetHangulMode(true);
    EXPECT_EQ(name->property("hangulMode"), QVariant(true));
    EXPECT_FALSE(name->inputMethodHints() & Qt::ImhPreferLatin);
    SetHangulMode(false);
    EXPECT_EQ(name->property("hangulMode"), QVariant(false));
    EXPECT_TRUE(name->inputMethodHints() & Qt::ImhPreferLatin);
    SetHangulMode(true);
    EXPECT_FALSE(name->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_FALSE(other->property("hangulMode").isValid());
}

// ShowTimedMessage returns only once the strip's lifetime is over: with 200 ms the elapsed time
// must be at least 190, leaving 10 ms for timer slack, and the main window is disabled only while
// the strip is up.
TEST(WindowHelpers, TimedMessageDisablesTheMainWindowWhileItShows)
{
    StandInMain* main = showMain();
    bool mainEnabled = true;
    QString shownText;
    QSize shownSize;
    ModalScript script([&](QDialog* strip) {
        mainEnabled = main->isEnabled();
        shownText = strip->findChild<QLabel*>(QStringLiteral("pnlComment"))->text();
        shownSize = strip->size();
    });
    QElapsedTimer shown;
    shown.start();
    ShowTimedMessage(QStringLiteral("저장되었습니다!"), 200);

    EXPECT_GE(shown.elapsed(), 190);
    EXPECT_FALSE(mainEnabled);
    EXPECT_EQ(shownText, QStringLiteral("저장되었습니다!"));
    // The strip always shows at 330 by 29.
    EXPECT_EQ(shownSize, QSize(330, 29));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(stripLoaded());
    // The field the operator was in takes keys again.
    EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::focusWidget() == main->field; }));
}

// The main window takes nothing while the strip shows; a window of its own in front (a dialog that
// called the strip) keeps the active window, the focus and its clicks.
TEST(WindowHelpers, TheStripTakesNoInputFromOtherWindows)
{
    // A dialog of the program's own is active in front of the main window with focus in its field
    // when the strip comes up.
    StandInMain* main = showMain();
    QDialog dialog;
    auto* box = new QCheckBox(QStringLiteral("매입"), &dialog);
    auto* field = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(field);
    drive::showActive(&dialog);
    field->setFocus();

    bool ticked = false;
    bool mainTookClick = false;
    QWidget* activeDuring = nullptr;
    QWidget* focusDuring = nullptr;
    ModalScript script([&](QDialog* strip) {
        activeDuring = QApplication::activeWindow();
        focusDuring = QApplication::focusWidget();
        // The click at x = 6, half-way down, lands on the check box's left end, where its
        // indicator sits.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ticked = box->isChecked();
        QLineEdit* mainField = main->field;
        mainField->clear();
        // mainTookClick stays false only if the main window was still disabled and refused the
        // click.
        QTest::mouseClick(mainField, Qt::LeftButton);
        mainTookClick = mainField->hasFocus();
        // Closing the strip ends the call at once rather than after 2000 ms.
        strip->close();
    });
    ShowTimedMessage(QStringLiteral("3건의 전표를 삭제했습니다."), 2000);
    EXPECT_TRUE(ticked) << "the click on the dialog's check box was swallowed";
    EXPECT_FALSE(mainTookClick);
    EXPECT_EQ(activeDuring, &dialog);
    EXPECT_EQ(focusDuring, field);
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// InitForm keeps the lifetime between 1 and 65000 ms: 0 and -5 become 1, and 100000 becomes 65000;
// the timer is already running once InitForm returns.
TEST(WindowHelpers, StripLifetimeIsKeptWithinItsBounds)
{
    const struct
    {
        int asked;
        int kept;
    } cases[] = { { 0, 1 }, { -5, 1 }, { 200, 200 }, { 65000, 65000 }, { 100000, 65000 } };
    for (const auto& c : cases) {
        frmMsgBox strip;
        strip.InitForm(QStringLiteral("x"), c.asked);
        const auto* timer = strip.findChild<QTimer*>(QStringLiteral("RunTimer"));
        EXPECT_EQ(timer->interval(), c.kept) << c.asked;
        EXPECT_TRUE(timer->isActive());
    }
}

TEST(WindowHelpers, TimedMessageAlwaysGivesTheMainWindowBack)
{
    StandInMain* main = showMain();

    // A lifetime of 0 would never elapse as asked.
    ShowTimedMessage(QStringLiteral("0"), 0);
    // Lifetime 0 is kept as 1 ms, so the call returns almost at once and still gives the main
    // window back.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(stripLoaded());

    // A strip closed before its time (here: a too long lifetime cut short).
    {
        int interval = 0;
        ModalScript script([&](QDialog* strip) {
            interval = strip->findChild<QTimer*>(QStringLiteral("RunTimer"))->interval();
            strip->close();
        });
        ShowTimedMessage(QStringLiteral("long"), 100000);
        // MaxLifetimeMs is the 65000 upper bound from the test above.
        EXPECT_EQ(interval, frmMsgBox::MaxLifetimeMs);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(stripLoaded());
    }

    // The program ending while the strip shows.
    {
        // An exception thrown while the strip shows must still re-enable the main window and
        // unload the strip as it unwinds.
        ModalScript script([](QDialog*) { throw ui::ProgramTerminated { 0 }; });
        EXPECT_THROW(ShowTimedMessage(QStringLiteral("end"), 5000), ui::ProgramTerminated);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(stripLoaded());
    }
}

// A second call made while a strip shows reuses that strip: it returns within 50 ms, puts its text
// in the same label, and the main window stays disabled until the first call ends.
TEST(WindowHelpers, TimedMessageAskedWhileOneShowsTakesItsPlace)
{
    StandInMain* main = showMain();
    bool returnedAtOnce = false;
    bool stillDisabled = false;
    QString shownText;
    ModalScript script([&](QDialog* strip) {
        QElapsedTimer call;
        call.start();
        ShowTimedMessage(QStringLiteral("두번째"), 100);
        returnedAtOnce = call.elapsed() < 50;
        stillDisabled = !main->isEnabled();
        shownText = strip->findChild<QLabel*>(QStringLiteral("pnlComment"))->text();
    });
    ShowTimedMessage(QStringLiteral("첫번째"), 200);
    EXPECT_TRUE(returnedAtOnce);
    EXPECT_TRUE(stillDisabled);
    EXPECT_EQ(shownText, QStringLiteral("두번째"));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(stripLoaded());
}

// With no main window registered, the strip still shows and is unloaded.
TEST(WindowHelpers, TimedMessageWithoutAMainWindow)
{
    ShowTimedMessage(QStringLiteral("저장되었습니다!"), 50);
    EXPECT_FALSE(stripLoaded());
}

// Before any main window exists SetStatus does nothing; an empty string clears the panel.
TEST(WindowHelpers, SetStatusWritesTheMainWindowsStatusPanel)
{
    SetStatus(QStringLiteral("no main window yet"));
    StandInMain* main = showMain();
    SetStatus(QStringLiteral("[신규등록 : INSERT]      [삭제된 석유 리스트 출력:F5]"));
    EXPECT_EQ(
        main->spStatus->text(), QStringLiteral("[신규등록 : INSERT]      [삭제된 석유 리스트 출력:F5]"));
    SetStatus(QString());
    EXPECT_EQ(main->spStatus->text(), QString());
}

// The pop-up's frame top-left goes to the field's global top-left plus the 22-pixel field height,
// and its size is unchanged.
TEST(WindowHelpers, PlaceUnderPutsThePopupBelowTheField)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget form;
    form.resize(300, 200);
    auto* field = new QLineEdit(&form);
    field->setGeometry(30, 40, 120, 22);
    QDialog popup;
    popup.resize(250, 180);

    // Anywhere on the screen, and at its bottom edge, where the pop-up goes partly off the screen.
    for (const QPoint at : { QPoint(100, 120), QPoint(200, screen.bottom() - 62) }) {
        form.move(at);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        PlaceUnder(&popup, field);
        popup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        const QPoint fieldTopLeft = field->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(popup.frameGeometry().topLeft(), fieldTopLeft + QPoint(0, 22));
        EXPECT_EQ(popup.size(), QSize(250, 180));
        popup.hide();
    }
    EXPECT_GT(popup.frameGeometry().bottom(), screen.bottom());
}

// The form starts minimized and behind another active window, with focus last in its second field.
TEST(WindowHelpers, ShowFormFrontRestoresAndActivates)
{
    QWidget other;
    other.show();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    second->setFocus();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.showMinimized();

    ShowFormFront(&form);
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus goes back to the field that had it before, not to the first field.
    EXPECT_TRUE(QTest::qWaitFor([second] { return QApplication::focusWidget() == second; }));
}

TEST(WindowHelpers, UnloadFormsExceptKeepsOnlyTheNamedWindow)
{
    // The name is matched ignoring case, so "FRMMAIN" keeps frmMain as well; destroyAll clears the
    // registry before the next pass.
    for (const QString& keep : { QStringLiteral("frmMain"), QStringLiteral("FRMMAIN") }) {
        SCOPED_TRACE(keep.toStdString());
        StandInMain* main = showMain();
        ui::Forms::get<CustomerList>()->show();
        ui::Forms::get<OilRegister>()->show();
        ASSERT_EQ(ui::Forms::loaded().size(), 3);

        UnloadFormsExcept(keep);
        EXPECT_EQ(ui::Forms::loaded(), QStringList { QStringLiteral("frmMain") });
        EXPECT_EQ(ui::Forms::find(QStringLiteral("frmMain")), main);
        EXPECT_TRUE(main->isVisible());
        ui::Forms::destroyAll();
    }
}

// The sleep process is started under the title "Sketcher" and serves as the program to close.
TEST(WindowHelpers, CloseWindowByTitleClosesOnlyTheProgramOfThatTitle)
{
    ASSERT_TRUE(shell::startProgram(
        QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("Sketcher")));

    for (const QString& other : { QStringLiteral("Sketcher - map1"), QStringLiteral("sketcher"), QString() })
        CloseWindowByTitle(other);
    QTest::qWait(100);
    EXPECT_TRUE(shell::isRunning(QStringLiteral("Sketcher")));

    CloseWindowByTitle(QStringLiteral("Sketcher"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !shell::isRunning(QStringLiteral("Sketcher")); }));
}

} // namespace window_helpers_test
