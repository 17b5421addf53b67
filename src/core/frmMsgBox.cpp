#include "core/frmMsgBox.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
// 4950 by 435 twips at 15 twips a pixel.
namespace msgbox {
constexpr int kWidth = 330;
constexpr int kHeight = 29;
} // namespace msgbox
// Replaced by InitForm before it can elapse.
constexpr int kDesignIntervalMs = 500;
}

frmMsgBox::frmMsgBox(QWidget* parent)
    : QDialog(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , pnlComment(new QLabel(this))
    , RunTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMsgBox"));
    // The strip only shows: it takes neither the focus nor the active window from the operator's
    // window, so a click or a key meant for another window during its lifetime is not lost to it. A
    // window of the tool-tip kind is never activated, on any platform, nor shown in the taskbar.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(msgbox::kWidth, msgbox::kHeight);
    setFont(ui::formFont());
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);

    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setGeometry(0, 0, msgbox::kWidth, msgbox::kHeight);
    pnlComment->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlComment->setAlignment(Qt::AlignCenter);
    pnlComment->setTextFormat(Qt::PlainText);

    RunTimer->setObjectName(QStringLiteral("RunTimer"));
    RunTimer->setSingleShot(true);
    RunTimer->setTimerType(Qt::PreciseTimer);
    RunTimer->setInterval(kDesignIntervalMs);
    connect(RunTimer, &QTimer::timeout, this, &frmMsgBox::RunTimer_Timer);
    RunTimer->start();
}

void frmMsgBox::InitForm(const QString& strMsg, int lTime)
{
    // start() counts the lifetime from now, as a new interval restarts a running timer.
    RunTimer->start(std::clamp(lTime, MinLifetimeMs, MaxLifetimeMs));
    pnlComment->setText(strMsg);
}

// A close, so the window registry unloads the strip.
void frmMsgBox::RunTimer_Timer()
{
    close();
}

// Centred over the window it reports to: the active window when it appears, else the screen.
void frmMsgBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, QApplication::activeWindow());
}

// The strip ends by its timer only; Esc must not cut a confirmation short.
void frmMsgBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
