#include "platform/ui/DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

namespace ui {

namespace {

bool isEnterKey(const QKeyEvent* key)
{
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool isAltLetter(const QKeyEvent* key)
{
    return key->modifiers() == Qt::AltModifier
        && ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
}

// Check boxes and option buttons keep Enter for the window's own field moves; only the buttons
// that act are pressed by it.
bool isPressButton(QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button && !qobject_cast<QCheckBox*>(object) && !qobject_cast<QRadioButton*>(object);
}

QWidget* childWindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget();
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// The controls inside the child window whose captions carry this Alt+letter, in the order Tab visits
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
        if (!focus || !isAltLetter(key)) return false;
        QWidget* child = childWindowOf(focus);
        if (!child) return false;
        const QList<QWidget*> targets = mnemonicTargets(child, QKeySequence(key->key() | Qt::AltModifier));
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
        if (isAltLetter(key) && key->key() == m_pendingKey) {
            QPointer<QWidget> target = m_pending;
            m_pending.clear();
            m_pendingKey = 0;
            if (m_pendingShared) mark(target);
            else activate(target);
            return true;
        }
        // No control and no menu took the letter: an Alt key types nothing into a box or a cell.
        if (isAltLetter(key) && childWindowOf(qobject_cast<QWidget*>(watched))) return true;
        if (isEnterKey(key) && isPressButton(watched)) {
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
