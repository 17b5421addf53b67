#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QTimer>
#include <utility>

namespace ui {
namespace {

constexpr int kActivationWaitMs = 500;
constexpr int kForgottenDialogMs = 10000;

ModalHandler& modalHandler()
{
    static ModalHandler installed;
    return installed;
}

QSet<const QDialog*>& running()
{
    static QSet<const QDialog*> dialogs;
    return dialogs;
}

// Ends the runner's loop when the dialog is hidden by any means; a minimised window is not hidden.
// Pointers are compared, never cast: events still arrive while the dialog is being destroyed.
class EndWatcher : public QObject
{
public:
    EndWatcher(QDialog* dialog, QEventLoop* loop)
        : m_dialog(dialog)
        , m_alive(dialog)
        , m_loop(loop)
    {
        dialog->installEventFilter(this);
        connect(dialog, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    ~EndWatcher() override
    {
        if (m_alive) m_dialog->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Hide && m_dialog->isHidden()) m_loop->quit();
        return false;
    }

private:
    QDialog* m_dialog;
    QPointer<QObject> m_alive;
    QEventLoop* m_loop;
};

// Focus and the active window matter to the code a handler's keys reach (focus moves, selection).
void waitUntilActive(const QPointer<QDialog>& dialog)
{
    QElapsedTimer waited;
    waited.start();
    while (dialog && dialog->isVisible() && QApplication::activeWindow() != dialog
        && waited.elapsed() < kActivationWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

// The control that had the keys when a modal window opened, and those it sits in, up to its window.
// When the modal window is gone the keys go back there, to the control itself or, when that is gone
// with the window's work meanwhile (a cell's editor closed as the cell was written), to the nearest
// control around it that takes keys: the operator goes on typing where he looked, not into nothing.
class FocusReturn
{
public:
    FocusReturn()
    {
        // A box that opens right after another, before the window system gave the window back, finds
        // no control with the keys: the one the last box handed them back to is the one meant.
        QWidget* from = QApplication::focusWidget();
        if (!from) from = handedBack();
        for (QWidget* w = from; w; w = w->isWindow() ? nullptr : w->parentWidget())
            m_chain.append(w);
    }

    void restore(const QDialog* dialog) const
    {
        QWidget* back = nullptr;
        for (const QPointer<QWidget>& w : m_chain) {
            if (!w || w == dialog || !w->isVisible() || !w->isEnabled()) continue;
            if (w->focusPolicy() == Qt::NoFocus && !w->isWindow()) continue;
            back = w;
            break;
        }
        if (!back) return;
        handedBack() = back;
        QWidget* window = back->window();
        // Another modal window still in front keeps the keys; its own end gives them back.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window) return;
        if (back != window || !window->focusWidget()) back->setFocus(Qt::ActiveWindowFocusReason);
        // Asked of the window system, which may give the window back by itself or not at all; it comes
        // back through the event loop, as any activation, so what the window does on coming back
        // (taking the next caller) never runs inside the work that showed the box.
        if (QApplication::activeWindow() != window) window->activateWindow();
    }

private:
    static QPointer<QWidget>& handedBack()
    {
        static QPointer<QWidget> last;
        return last;
    }
    QList<QPointer<QWidget>> m_chain;
};

class Running
{
public:
    explicit Running(const QDialog* dialog)
        : m_dialog(dialog)
    {
        running().insert(dialog);
    }
    ~Running() { running().remove(m_dialog); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    const QDialog* m_dialog;
};

} // namespace

ModalHandler setModalHandler(ModalHandler replacement)
{
    return std::exchange(modalHandler(), std::move(replacement));
}

namespace {
int run(QDialog* dialog, bool blocking);
} // namespace

int runModal(QDialog* dialog)
{
    return run(dialog, true);
}

int runWithoutBlocking(QDialog* dialog)
{
    return run(dialog, false);
}

namespace {

int run(QDialog* dialog, bool blocking)
{
    if (!dialog) return QDialog::Rejected;
    if (running().contains(dialog)) {
        qWarning("runModal: %s is already running", qUtf8Printable(dialog->objectName()));
        return -1;
    }
    const Running mark(dialog);
    const FocusReturn focusReturn;
    QPointer<QDialog> guard(dialog);
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    const bool wasShowModal = dialog->testAttribute(Qt::WA_ShowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (dialog->isVisible()) dialog->hide(); // modality only takes hold when the window is shown
    dialog->setAttribute(Qt::WA_ShowModal, blocking);
    dialog->setResult(0);

    {
        QEventLoop loop;
        EndWatcher watcher(dialog, &loop);
        try {
            dialog->show();
            if (const ModalHandler scripted = modalHandler()) {
                if (!dialog->testAttribute(Qt::WA_ShowWithoutActivating)) waitUntilActive(guard);
                if (guard && guard->isVisible()) scripted(dialog);
                QTimer::singleShot(kForgottenDialogMs, &loop, [guard] {
                    if (!guard || guard->isHidden()) return;
                    qWarning("runModal: %s is still open after the test's modal handler; rejecting it",
                        qUtf8Printable(guard->objectName()));
                    guard->QDialog::done(QDialog::Rejected);
                });
            }
            // A hide before the loop starts would be lost (exec() clears a pending quit), hence the check.
            if (guard && !guard->isHidden()) loop.exec(QEventLoop::DialogExec);
        } catch (...) {
            if (guard) {
                // Ended the way done() ends it (not by a bare hide), so the next show activates it again;
                // QDialog's own done() is called so no override asks questions on the way out.
                if (guard->isVisible()) guard->QDialog::done(QDialog::Rejected);
                guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
                guard->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
            }
            throw;
        }
    }
    if (blocking) focusReturn.restore(guard);
    if (!guard) return QDialog::Rejected;
    guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = guard->result();
    if (deleteOnClose) delete guard.data();
    return result;
}

} // namespace

} // namespace ui
