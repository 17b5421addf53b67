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

// The control inside the child window whose caption carries this Alt+letter: a button, or a label
// that hands the focus to its field. A hidden control does not answer; a disabled one does, and then
// does nothing, so that its letter never falls through to a main menu the operator did not mean.
QWidget* mnemonicTarget(QWidget* child, const QKeySequence& pressed)
{
    const auto shown = [child](QWidget* w) { return w->isVisibleTo(child); };
    for (QAbstractButton* button : child->findChildren<QAbstractButton*>()) {
        if (shown(button) && QKeySequence::mnemonic(button->text()) == pressed) return button;
    }
    for (QLabel* label : child->findChildren<QLabel*>()) {
        if (label->buddy() && shown(label) && shown(label->buddy()) && label->buddy()->isEnabled()
            && QKeySequence::mnemonic(label->text()) == pressed)
            return label;
    }
    return nullptr;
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
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || !isAltLetter(key)) return false;
        QWidget* child = childWindowOf(focus);
        if (!child) return false;
        QWidget* target = mnemonicTarget(child, QKeySequence(key->key() | Qt::AltModifier));
        if (!target) return false;
        m_pending = target;
        m_pendingKey = key->key();
        key->accept();
        return true;
    }

    bool keyPress(QObject* watched, QKeyEvent* key)
    {
        if (m_pending && isAltLetter(key) && key->key() == m_pendingKey) {
            QPointer<QWidget> target = m_pending;
            m_pending.clear();
            activate(target);
            return true;
        }
        if (isEnterKey(key) && isPressButton(watched)) {
            auto* button = static_cast<QAbstractButton*>(watched);
            if (button->isEnabled() && button->hasFocus()) {
                button->click();
                return true;
            }
        }
        return false;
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
