#include "core/WindowHelpers.h"

#include "core/EntryLimits.h"
#include "core/Global.h"
#include "core/frmMsgBox.h"
#include "platform/shell/Processes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>

namespace {

const QString kMainWindow = QStringLiteral("frmMain");

// Queued, not sent: the calling key handler finishes first, as with a key typed by the operator.
void postTab(bool back)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    auto* key = back ? new QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier)
                     : new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::postEvent(target, key);
}

const char* const kFixedSize = "orvaneFixedSize";
const char* const kFormSize = "orvaneFormSize";
const char* const kMinimisable = "orvaneMinimisable";
constexpr int kTwipsPerPixel = 15;

// A window of its own is given its size when it is first shown, from what it holds then; from then
// on it keeps that size. A child of the main window is left alone: its frame keeps the size.
class FixSizeWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow())
            window->setFixedSize(window->size());
        return QObject::eventFilter(watched, event);
    }
};

// Tab into a group of option buttons lands on the chosen one, wherever it stands in the group.
QWidget* chosenOption(QWidget* w)
{
    auto* option = qobject_cast<QRadioButton*>(w);
    if (!option || option->isChecked()) return w;
    if (const QButtonGroup* group = option->group())
        return group->exclusive() && group->checkedButton() ? group->checkedButton() : w;
    if (!option->autoExclusive() || !option->parentWidget()) return w;
    const auto siblings
        = option->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QRadioButton* other : siblings)
        if (other->autoExclusive() && other->isChecked() && other->isVisible() && other->isEnabled())
            return other;
    return w;
}

// The first control in the window's tab order that takes the focus by keyboard.
QWidget* firstField(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return chosenOption(w);
    }
    return nullptr;
}

// A masked field shows its literals ("    -  -  ") even when nothing has been typed into it.
bool isEmptyMasked(const QLineEdit* edit)
{
    QLineEdit blank;
    blank.setInputMask(edit->inputMask());
    return edit->text() == blank.text();
}

// A line edit (or an editable list's) gets its whole text selected; an empty masked field only its
// cursor at the start.
void selectWholeText(QWidget* w)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit) {
        if (const auto* combo = qobject_cast<QComboBox*>(w)) edit = combo->lineEdit();
    }
    if (!edit) return;
    if (!edit->inputMask().isEmpty() && isEmptyMasked(edit)) {
        edit->deselect();
        edit->setCursorPosition(0);
        return;
    }
    edit->selectAll();
}

// The order in which the main window's children were last active. Closing the active one hands the
// focus on along the area's focus chain, which activates whichever window comes next there; the one
// the operator came from is brought back afterwards, with the focus where the operator left it.
class ChildActivation : public QObject
{
public:
    explicit ChildActivation(QMdiArea* area)
        : QObject(area)
        , m_area(area)
    {
        setObjectName(QStringLiteral("orvaneChildActivation"));
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (!sub) return;
            m_order.removeAll(sub);
            m_order.prepend(sub);
        });
    }

    static ChildActivation* of(QMdiArea* area)
    {
        auto* watcher = area->findChild<ChildActivation*>(QStringLiteral("orvaneChildActivation"),
            Qt::FindDirectChildrenOnly);
        return watcher ? watcher : new ChildActivation(area);
    }

    void watch(QMdiSubWindow* sub) { sub->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close) return false;
        auto* closing = static_cast<QMdiSubWindow*>(watched);
        if (m_area->activeSubWindow() != closing) return false;
        QPointer<QMdiSubWindow> back;
        for (const QPointer<QMdiSubWindow>& sub : std::as_const(m_order)) {
            if (sub && sub != closing && sub->isVisible()) {
                back = sub;
                break;
            }
        }
        if (!back) return false;
        const QPointer<QMdiSubWindow> gone(closing);
        QMetaObject::invokeMethod(this, [this, gone, back] {
            // A window that refused to close stays where it is.
            if ((gone && gone->isVisible()) || !back || !back->isVisible()) return;
            if (back->isMinimized()) back->showNormal();
            m_area->setActiveSubWindow(back);
        }, Qt::QueuedConnection);
        return false;
    }

private:
    QMdiArea* m_area;
    QList<QPointer<QMdiSubWindow>> m_order;
};

bool isShowing(const QWidget* w)
{
    return w && w->isVisible() && w->window()->isVisible();
}

// The field of the window that asks for the strip. Right after a dialog of its own has closed (the
// choice before a print) the activation may still be on its way back, and the focus widget be none
// or the closed dialog's: then it is the field that the active window, or else the main window (with
// its child windows), last had.
QWidget* callerField(QWidget* mainWindow)
{
    if (QWidget* focus = QApplication::focusWidget(); isShowing(focus)) return focus;
    if (QWidget* active = QApplication::activeWindow(); isShowing(active) && isShowing(active->focusWidget()))
        return active->focusWidget();
    return mainWindow && isShowing(mainWindow->focusWidget()) ? mainWindow->focusWidget() : nullptr;
}

// Puts things back when the strip has gone, however it went (its timer, a close, an exception
// passing through): the strip unloaded, the main window enabled, and the window that asked for the
// strip active again with the focus in the field it was in, never the main window's first child
// window (the sales entry) that an activation would otherwise give it to.
class StripEnd
{
public:
    StripEnd(QWidget* mainWindow)
        : m_main(mainWindow)
        , m_active(QApplication::activeWindow())
        , m_focus(callerField(mainWindow))
    {
    }
    ~StripEnd()
    {
        ui::Forms::unload(ui::Forms::windowName<frmMsgBox>());
        if (m_main) m_main->setEnabled(true);
        // Disabling the main window took the focus from its field; a caller that moves it goes after.
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled()) m_focus->setFocus(Qt::OtherFocusReason);
        // The operator may have clicked another window meanwhile: that one stays in front.
        QWidget* caller = m_focus ? m_focus->window() : m_active.data();
        const QWidget* active = QApplication::activeWindow();
        if (isShowing(caller) && active != caller && !isShowing(active)) caller->activateWindow();
    }
    StripEnd(const StripEnd&) = delete;
    StripEnd& operator=(const StripEnd&) = delete;

private:
    QPointer<QWidget> m_main;
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_focus;
};

} // namespace

void MoveFocus(int direction)
{
    if (direction == 0 || direction == 1) postTab(direction == 1);
}

void KeyToTab(int keyCode)
{
    switch (keyCode) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        postTab(false);
        break;
    case Qt::Key_Up:
        postTab(true);
        break;
    default:
        break;
    }
}

bool IsNewRecordKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Insert && !(key->modifiers() & ~Qt::KeypadModifier);
}

void SelectAllText()
{
    selectWholeText(QApplication::focusWidget());
}

void FocusField(QWidget* field)
{
    if (!field) return;
    field->setFocus(Qt::TabFocusReason);
    // A field that had the focus already gets no focus event, and so no selection from it.
    selectWholeText(field);
}

void SetHangulMode(bool on)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    Qt::InputMethodHints hints = focus->inputMethodHints();
    if (on)
        hints &= ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    else
        hints |= Qt::ImhPreferLatin;
    focus->setInputMethodHints(hints);
    focus->setProperty("hangulMode", on);
}

void ShowTimedMessage(const QString& strMsg, int lTime)
{
    // Asked again while a strip shows (another window's timer during the wait): the new text takes
    // the showing strip's place; the first caller still waits and enables the main window.
    if (auto* showing = qobject_cast<frmMsgBox*>(ui::Forms::find(ui::Forms::windowName<frmMsgBox>()));
        showing && showing->isVisible()) {
        showing->InitForm(strMsg, lTime);
        return;
    }
    QWidget* mainWindow = ui::Forms::find(kMainWindow);
    const StripEnd end(mainWindow);
    if (mainWindow) mainWindow->setEnabled(false);
    frmMsgBox* strip = ui::Forms::get<frmMsgBox>();
    strip->InitForm(strMsg, lTime);
    // Blocking windows is left to the disabled main window: a window of its own (a dialog in front)
    // keeps taking clicks while the caller waits.
    ui::runWithoutBlocking(strip);
}

void SetStatus(const QString& text)
{
    const QWidget* mainWindow = ui::Forms::find(kMainWindow);
    if (!mainWindow) return;
    if (auto* status = mainWindow->findChild<QLabel*>(QStringLiteral("spStatus"))) status->setText(text);
}

void PlaceUnder(QWidget* popup, const QWidget* field)
{
    if (!popup || !field) return;
    const QPoint below = field->mapToGlobal(QPoint(0, field->height()));
    if (popup->isWindow())
        popup->move(below);
    else
        popup->move(popup->parentWidget()->mapFromGlobal(below));
}

void ShowFormFront(QWidget* form)
{
    if (!form) return;
    auto* subWindow = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    QWidget* frame = subWindow ? static_cast<QWidget*>(subWindow) : form;
    if (frame->isMinimized())
        frame->showNormal();
    else
        frame->show();
    form->show();
    frame->raise();
    if (subWindow && subWindow->mdiArea()) subWindow->mdiArea()->setActiveSubWindow(subWindow);
    // Activation gives the focus back to the window's own field, as the operator left it.
    frame->window()->activateWindow();
}

void ShowChild(QWidget* window)
{
    if (!window) return;
    QWidget* mainWindow = ui::Forms::find(kMainWindow);
    auto* area = mainWindow ? mainWindow->findChild<QMdiArea*>(QStringLiteral("mdiArea")) : nullptr;
    if (!area) {
        ShowFormFront(window);
        return;
    }
    // The field the window chose while it was loaded (hidden) or that the operator left it in.
    const QPointer<QWidget> chosen = window->focusWidget();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    const QSize drawn = FormSize(window);
    const bool fixed = drawn.isValid() || window->property(kFixedSize).toBool()
        || window->minimumSize() == window->maximumSize();
    if (!sub) {
        // A sub-window without button hints gets every button, minimise and maximise included.
        Qt::WindowFlags buttons {};
        if (fixed) {
            buttons = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (window->property(kMinimisable).toBool()) buttons |= Qt::WindowMinimizeButtonHint;
        }
        sub = area->addSubWindow(window, buttons);
        // The window itself leaves the registry when it closes; its frame goes with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        ChildActivation::of(area)->watch(sub);
        // The title bar shows the program's icon, not the toolkit's, unless the window has its own.
        sub->setWindowIcon(window->testAttribute(Qt::WA_SetWindowIcon) ? window->windowIcon() : ProgramIcon());
        // A window that does not place itself opens at the client area's top left corner, not where
        // the area finds room: beside a window that fills the area that is its bottom right corner.
        sub->move(0, 0);
    }
    // Sized on every opening, for what the window holds now: a window opened again in another mode
    // may ask for another size.
    if (drawn.isValid()) {
        window->ensurePolished();
        sub->setMinimumSize(0, 0);
        sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        sub->setFixedSize(drawn.expandedTo(sub->minimumSizeHint()));
    } else if (fixed) {
        window->ensurePolished();
        sub->setFixedSize(sub->sizeHint());
    }
    if (sub->isMinimized()) sub->showNormal();
    window->show();
    sub->show();
    area->setActiveSubWindow(sub);
    // Typing must reach a field at once, and the field's own focus handling shows its hint.
    QWidget* target = chosen && chosen != window && window->isAncestorOf(chosen) && chosen->isVisible()
            && chosen->isEnabled()
        ? chosen.data()
        : firstField(window);
    (target ? target : window)->setFocus(Qt::OtherFocusReason);
}

QIcon ProgramIcon()
{
    // A drop of oil in the colours of the log-in picture, drawn at the sizes title bars and task lists
    // ask for, so no size is a blurred copy of another. Painted on each call: a copy kept until the
    // program's end would outlive the application.
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(5, 126, 128));
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        QPainterPath drop;
        drop.moveTo(s * 0.5, s * 0.12);
        drop.cubicTo(s * 0.62, s * 0.34, s * 0.80, s * 0.48, s * 0.80, s * 0.62);
        drop.arcTo(QRectF(s * 0.20, s * 0.32, s * 0.60, s * 0.60), 0, -180);
        drop.cubicTo(s * 0.20, s * 0.48, s * 0.38, s * 0.34, s * 0.5, s * 0.12);
        p.setBrush(QColor(255, 214, 64));
        p.drawPath(drop);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void SetFormSize(QWidget* window, int widthTwips, int heightTwips, bool minimisable)
{
    if (!window) return;
    const QSize drawn((widthTwips + kTwipsPerPixel / 2) / kTwipsPerPixel,
        (heightTwips + kTwipsPerPixel / 2) / kTwipsPerPixel);
    window->setProperty(kFormSize, drawn);
    window->setProperty(kMinimisable, minimisable);
    if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) window->resize(drawn);
}

QSize FormSize(const QWidget* window)
{
    return window ? window->property(kFormSize).toSize() : QSize();
}

void KeepFixedSize(QWidget* window, bool minimisable)
{
    if (!window) return;
    window->setProperty(kFixedSize, true);
    window->setProperty(kMinimisable, minimisable);
    window->installEventFilter(new FixSizeWhenShown(window));
}

void CloseChildWindow(QWidget* window)
{
    if (!window) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void UnloadFormsExcept(const QString& formName)
{
    // The latest loaded first: windows opened from another go before it.
    const QStringList names = ui::Forms::loaded();
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (name->compare(formName, Qt::CaseInsensitive) != 0) ui::Forms::unload(*name);
    }
}

void CloseWindowByTitle(const QString& title)
{
    shell::closeByTitle(title);
}
