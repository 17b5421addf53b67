#include "core/FrmProgress.h"

#include "platform/ui/Placement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

namespace {
// 7680 by 480 twips at 15 twips a pixel.
namespace progress {
constexpr int kWidth = 512;
constexpr int kHeight = 32;
} // namespace progress
}

FrmProgress::FrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
    , ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("FrmProgress"));
    setFixedSize(progress::kWidth, progress::kHeight);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 0, progress::kWidth, progress::kHeight);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    centreOnScreen();
}

// The outer frame is centred, as the original's start-up position did; its size is only known for
// sure once the window is shown.
void FrmProgress::centreOnScreen()
{
    ui::centreOver(this);
}

void FrmProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    centreOnScreen();
}

void FrmProgress::setMax(int max)
{
    ProgressBar1->setMaximum(max);
}

int FrmProgress::max() const
{
    return ProgressBar1->maximum();
}

void FrmProgress::setValue(int value)
{
    ProgressBar1->setValue(value);
}

int FrmProgress::value() const
{
    return ProgressBar1->value();
}

void FrmProgress::showNow()
{
    show();
    QCoreApplication::processEvents();
}
