/*
 * Drives the shown application as the operator would: keys and text go to whichever widget
 * QApplication reports as focused, windows are shown and waited on until active, and a line edit
 * receives text by each paste route the desktop supports. press, showActive and paste end by
 * processing pending events, so the test sees what their input queued. The menu route relies on
 * KeepFocusThroughMenu to keep the box's focus while the popup closes.
 */
#include "support/WindowDriver.h"

#include "platform/ui/PasteAction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace drive {

namespace {

// Keeps from the box the focus it loses to its window's deactivation.
class KeepFocusThroughMenu : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only a focus-out caused by the window's deactivation is swallowed; every other event,
        // including focus-outs for other reasons, passes through.
        return event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
    }
};

} // namespace

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString focusName()
{
    return focused() ? focused()->objectName() : QString();
}

void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
    // Lets what the key posted, such as a focus move, run before press returns.
    QApplication::processEvents();
}

void typeText(const QString& text)
{
    // Each character goes as a click with Key_unknown and the character as its text, so a widget
    // sees it only through text(); nothing is processed afterwards.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    // EXPECT rather than ASSERT: a window that never becomes active fails the test, but the
    // function still goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
}

bool takeStrip(QDialog* dialog, QStringList& texts)
{
    // A dialog with any other name is left untouched and false tells the script so.
    if (dialog->objectName() != QStringLiteral("frmMsgBox")) return false;
    texts << dialog->findChild<QLabel*>(QStringLiteral("pnlComment"))->text();
    dialog->close();
    return true;
}

QList<Paste> pasteWays()
{
    QList<Paste> ways { Paste::CtrlV, Paste::ShiftInsert, Paste::Menu, Paste::Drop, Paste::InputMethod };
    // Middle-button paste uses the selection clipboard, so it is offered only where the desktop
    // keeps one; otherwise the list has five ways.
    if (QGuiApplication::clipboard()->supportsSelection()) ways.append(Paste::MiddleButton);
    return ways;
}

const char* nameOf(Paste way)
{
    switch (way) {
    case Paste::CtrlV:
        return "Ctrl+V";
    case Paste::ShiftInsert:
        return "Shift+Insert";
    case Paste::Menu:
        return "the box's menu";
    case Paste::MiddleButton:
        return "the middle button";
    case Paste::Drop:
        return "a drop";
    case Paste::InputMethod:
        return "an input method";
    }
    return "";
}

void paste(QLineEdit* box, const QString& text, Paste way)
{
    box->setFocus();
    // Selecting all makes the key and menu routes replace the text; the mouse routes clear the box
    // instead, since the pointer decides where text lands.
    box->selectAll();
    switch (way) {
    case Paste::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Paste::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Paste::Menu: {
        // A right click, then a click on the menu's paste: the menu closes itself and gives the
        // focus back, as it does under the operator's mouse. The offscreen desktop leaves no window
        // active as the menu closes, which the operator's desktop does not: the box does not hear of
        // that loss (a cell's edit would end on it), and its window is made active again.
        QGuiApplication::clipboard()->setText(text);
        KeepFocusThroughMenu keep;
        box->installEventFilter(&keep);
        const QPoint at(4, box->height() / 2);
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &right);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The context-menu event is delivered at once, so its menu must already be the active
        // popup; otherwise ASSERT leaves paste early.
        ASSERT_NE(menu, nullptr) << "no menu";
        QAction* action = ui::pasteActionOf(menu, box);
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
        // The box's window is made active again only when closing the menu left no window active.
        if (!QApplication::activeWindow()) {
            box->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(box->window()));
        }
        box->removeEventFilter(&keep);
        // Focus is given back only when the box is still visible and lost it.
        if (box->isVisible() && QApplication::focusWidget() != box) box->setFocus(Qt::ActiveWindowFocusReason);
        break;
    }
    case Paste::MiddleButton:
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        // With "abc" in the box and "12" in the selection, the click leaves "12" and not a mix
        // placed by the pointer.
        box->clear();
        QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        break;
    case Paste::Drop: {
        box->clear();
        QMimeData data;
        data.setText(text);
        const QPointF at(4, box->height() / 2.0);
        // Enter, move, then drop, the order a real drag delivers them, all carrying the same local
        // mime data.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    case Paste::InputMethod: {
        QInputMethodEvent commit;
        // The clipboard is left untouched; the text arrives only as the commit string.
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
    // Lets whatever the paste queued in the box settle before the test looks at it.
    QApplication::processEvents();
}

} // namespace drive
