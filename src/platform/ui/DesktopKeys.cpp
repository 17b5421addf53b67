#include "platform/ui/DesktopKeys.h"

#include "platform/ui/OneLineText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

namespace ui {

namespace {

bool isPlainEnter(const QKeyEvent* key)
{
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return isEnterKey(key->key()) && modifiers == Qt::NoModifier;
}

bool isLetterOrDigit(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

// Alt, with or without Shift or Ctrl, and a letter or a digit: the keys that can name a command.
bool isAltLetter(const QKeyEvent* key)
{
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (modifiers & Qt::AltModifier) && !(modifiers & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier))
        && isLetterOrDigit(key->key());
}

// Whether a box would take the key as a character: a key of the printable range, or a key whose text
// holds a character that prints (a layout's own, for which Qt may have no key code at all).
bool bringsText(const QKeyEvent* key)
{
    if (key->key() >= Qt::Key_Space && key->key() < Qt::Key_Escape) return true;
    const QString text = key->text();
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

// Any key pressed with Alt, whatever else is held with it. AltGr, with which a layout types its third
// level, comes without Alt on this desktop (by itself or as the group switch), and types.
bool isAltTyping(const QKeyEvent* key)
{
    return (key->modifiers() & Qt::AltModifier) && bringsText(key);
}

// The Alt letters that name a command: Alt alone, or with Shift, as the desktop's mnemonics take them.
// With Ctrl the key is the desktop's third level of the keyboard, never a command's letter.
bool isMnemonicKey(const QKeyEvent* key)
{
    return isAltLetter(key) && !(key->modifiers() & Qt::ControlModifier);
}

// Menus take their own letters, without Alt, and give Alt keys back to the menu bar.
bool isMenu(QObject* object)
{
    return qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object);
}

// Check boxes and option buttons keep Enter for the window's own field moves; only the buttons
// that act are pressed by it.
bool isPressButton(QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button && !qobject_cast<QCheckBox*>(object) && !qobject_cast<QRadioButton*>(object);
}

// The window in front whose commands an Alt letter names: the child window of the main window the
// widget sits in, or the dialog or pop-up it sits in. The main window itself answers through its
// menus, as Qt has it.
QWidget* frontWindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget();
        if (w->isWindow()) return qobject_cast<QMainWindow*>(w) ? nullptr : w;
    }
    return nullptr;
}

// The controls inside the window in front whose captions carry this Alt+letter, in the order Tab visits
// them: buttons, and labels that hand the focus to their field. A hidden control does not answer; a
// disabled button does, and then does nothing, so that its letter never falls through to a main menu
// the operator did not mean.
QList<QWidget*> mnemonicTargets(QWidget* child, const QKeySequence& pressed)
{
    const auto shown = [child](QWidget* w) { return w->isVisibleTo(child); };
    const auto answers = [&](QWidget* w) {
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return shown(button) && QKeySequence::mnemonic(button->text()) == pressed;
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->buddy() && shown(label) && shown(label->buddy()) && label->buddy()->isEnabled()
                && QKeySequence::mnemonic(label->text()) == pressed;
        return false;
    };
    QList<QWidget*> found;
    // The focus chain gives Tab's order; a label, which takes no focus, stands where it was made.
    for (QWidget* w = child->nextInFocusChain(); w && w != child; w = w->nextInFocusChain()) {
        if (child->isAncestorOf(w) && answers(w) && !found.contains(w)) found.append(w);
    }
    for (QWidget* w : child->findChildren<QWidget*>()) {
        if (answers(w) && !found.contains(w)) found.append(w);
    }
    return found;
}

// The control a mnemonic target hands the focus to: a label its field, a button itself.
QWidget* takerOf(QWidget* target)
{
    auto* label = qobject_cast<QLabel*>(target);
    return label ? label->buddy() : target;
}

// A disabled button keeps its letter but takes no turn with the controls that share it.
QList<QWidget*> enabledAmong(const QList<QWidget*>& targets)
{
    QList<QWidget*> reachable;
    for (QWidget* w : targets)
        if (takerOf(w)->isEnabled()) reachable.append(w);
    return reachable;
}

// Where two controls of the window share a letter, the letter moves the focus between them and
// presses neither; Enter then presses the one marked. A control Tab passes by is marked all the same,
// as the desktop's own mnemonics do.
QWidget* nextSharingTheLetter(const QList<QWidget*>& reachable, QWidget* focus)
{
    for (int i = 0; i < reachable.size(); ++i)
        if (takerOf(reachable[i]) == focus) return reachable[(i + 1) % reachable.size()];
    return reachable.constFirst();
}

class DesktopKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            return overrideShortcut(watched, static_cast<QKeyEvent*>(event));
        case QEvent::KeyPress:
            return keyPress(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::DragEnter:
            // Before anything can be typed, pasted or dropped into it, whenever a window made it or
            // last changed its checks.
            if (auto* box = qobject_cast<QLineEdit*>(watched)) keepOneLine(box);
            return false;
        case QEvent::Show:
            // The focused control carries its mark from the moment its window opens, not only after
            // the first Tab: an operator working by keys must see where Enter and typing go.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        default:
            return false;
        }
    }

private:
    // Qt asks the focus widget first whether it wants the key before any shortcut runs; claiming it
    // here keeps the main menu's entry from running, and the key press that follows acts on the
    // child's own control.
    bool overrideShortcut(QObject* watched, QKeyEvent* key)
    {
        m_pending.clear();
        m_pendingKey = 0;
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || isMenu(focus) || !isMnemonicKey(key)) return false;
        QWidget* front = frontWindowOf(focus);
        if (!front) return false;
        const QList<QWidget*> targets = mnemonicTargets(front, QKeySequence(key->key() | Qt::AltModifier));
        if (targets.isEmpty()) return false;
        // One enabled control among those carrying the letter is pressed as if it alone carried it.
        const QList<QWidget*> reachable = enabledAmong(targets);
        m_pendingShared = reachable.size() > 1;
        m_pending = m_pendingShared ? nextSharingTheLetter(reachable, focus)
                                    : (reachable.isEmpty() ? targets : reachable).constFirst();
        m_pendingKey = key->key();
        key->accept();
        return true;
    }

    bool keyPress(QObject* watched, QKeyEvent* key)
    {
        if (isMnemonicKey(key) && key->key() == m_pendingKey) {
            QPointer<QWidget> target = m_pending;
            m_pending.clear();
            m_pendingKey = 0;
            if (m_pendingShared) mark(target);
            else activate(target);
            return true;
        }
        // No control and no menu took the key: a key pressed with Alt types nothing into a box or a
        // cell, in whatever window it stands.
        if (isAltTyping(key) && watched->isWidgetType() && !isMenu(watched)) return true;
        if (isPlainEnter(key) && isPressButton(watched)) {
            auto* button = static_cast<QAbstractButton*>(watched);
            if (button->isEnabled() && button->hasFocus()) {
                button->click();
                return true;
            }
        }
        return false;
    }

    static void mark(QWidget* target)
    {
        if (!target) return;
        takerOf(target)->setFocus(Qt::ShortcutFocusReason);
    }

    static void activate(QWidget* target)
    {
        if (!target || !target->isEnabled()) return;
        if (auto* label = qobject_cast<QLabel*>(target)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        auto* button = static_cast<QAbstractButton*>(target);
        if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    }

    QPointer<QWidget> m_pending;
    bool m_pendingShared = false;
    int m_pendingKey = 0;
};

} // namespace

void installDesktopKeys(QApplication& app)
{
    static const char* const kInstalled = "orvaneDesktopKeys";
    if (app.property(kInstalled).toBool()) return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new DesktopKeys(&app));
}

} // namespace ui
