/*
 * Shows a fixed-size dialog of short totals for one customer next to the whole year's totals, for
 * one mode and class. Build the widgets in the constructor, then call InitForm to set the mode's
 * captions and read both sets of sums from ActiveDB before showing it. The first InitForm
 * remembers the active window, and showEvent centres the dialog over it. Escape closes the dialog
 * from any control through the event filter, or from the dialog itself through keyPressEvent.
 */
#include "ledger/FrmSummary.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "ledger/SummaryTotals.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor kCaptionBack(0, 128, 128);
const QColor kFigureBack(192, 192, 192);

// The widest figure a block shows: a year's sums may pass what one 32-bit amount holds.
const QString kWidestFigure = QStringLiteral("-999,999,999,999 ");

// Row labels 1 to 3 by mode; row 0 is "전기이월" everywhere.
const char* const kCustomerLabels[2][3] = { { "구매총액", "지불총액", "미 불 액" }, { "판매총액", "수금총액", "미 수 금" } };
// Indexed as [side][row - 1]: side 0 is used when byMode is 0 and side 1 for any other mode; row 0
// always keeps "전기이월".
const char* const kYearLabels[2][3] = { { "구매총액", "지불총액", "미불총액" }, { "판매총액", "수금총액", "미수총액" } };

void paint(QLabel* label, const QColor& back, const QColor& fore)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, fore);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    ui::raisePanel(label);
    paint(label, kCaptionBack, Qt::white);
    return label;
}

QLabel* figure(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    paint(label, kFigureBack, Qt::blue);
    // The width holds the widest figure in bold, plus the frame on both sides and 6 pixels of
    // padding, so a figure of a year's size is not clipped.
    label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(kWidestFigure) + 2 * label->frameWidth() + 6);
    return label;
}

} // namespace

FrmSummary::FrmSummary(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("거래 약식 집계"));
    setFont(ui::formFont());

    SSPanel4 = caption(this, QStringLiteral("SSPanel4"), QStringLiteral("거래처별 집계"));
    SSPanel2 = caption(this, QStringLiteral("SSPanel2"), QStringLiteral("거래처명"));
    pnltrader = new QLabel(this);
    pnltrader->setObjectName(QStringLiteral("pnltrader"));
    pnltrader->setFrameShape(QFrame::Panel);
    pnltrader->setFrameShadow(QFrame::Sunken);
    pnltrader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    paint(pnltrader, Qt::white, Qt::blue);
    // Measured with the same leading blank that InitForm puts before the name.
    pnltrader->setMinimumWidth(QFontMetrics(pnltrader->font()).horizontalAdvance(u' ' + widest::firmName())
        + 2 * pnltrader->frameWidth() + 6);
    pnlDate = caption(this, QStringLiteral("pnlDate"));
    btnQuit = ui::makeButton(this, "btnQuit", QStringLiteral("닫기(&Q)"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    grid->addWidget(SSPanel4, 0, 0, 1, 2);
    grid->addWidget(btnQuit, 0, 3, Qt::AlignRight);
    grid->addWidget(SSPanel2, 1, 0);
    grid->addWidget(pnltrader, 1, 1);
    grid->addWidget(pnlDate, 1, 2, 1, 2);
    for (int i = 0; i < 4; ++i) {
        pnlInfohead[size_t(i)] = caption(this, QStringLiteral("pnlInfohead_%1").arg(i), QStringLiteral("전기이월"));
        pnlInfo[size_t(i)] = figure(this, QStringLiteral("pnlInfo_%1").arg(i + 4));
        pnltitle[size_t(i)] = caption(this, QStringLiteral("pnltitle_%1").arg(i), QStringLiteral("전기이월"));
        pnlSum[size_t(i)] = figure(this, QStringLiteral("pnlSum_%1").arg(i));
        grid->addWidget(pnlInfohead[size_t(i)], i + 2, 0);
        grid->addWidget(pnlInfo[size_t(i)], i + 2, 1);
        grid->addWidget(pnltitle[size_t(i)], i + 2, 2);
        grid->addWidget(pnlSum[size_t(i)], i + 2, 3);
    }
    // Every row caption shows whole: the widest of them sets the column.
    const QFontMetrics metrics(font());
    int captionWidth = metrics.horizontalAdvance(QStringLiteral("거래처명"));
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 3; ++i) {
            for (const char* text : { kCustomerLabels[side][i], kYearLabels[side][i] })
                captionWidth = std::max(captionWidth, metrics.horizontalAdvance(QString::fromUtf8(text)));
        }
    }
    // Grid columns take the widest minimum of their cells, so setting one label per caption column
    // widens the whole column.
    for (QLabel* label : { SSPanel2, pnlInfohead[0], pnltitle[0] }) label->setMinimumWidth(captionWidth + 16);
    // The dialog takes exactly the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnQuit, &QPushButton::clicked, this, &FrmSummary::btnQuit_Click);
    // The dialog sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void FrmSummary::InitForm(
    quint8 byMode, quint8 byGubun, const QString& sCuCode, const QString& sCuName, const QString& sYY)
{
    // Set only on the first call, so later calls keep centring over the original owner.
    if (!m_owner) m_owner = QApplication::activeWindow();
    m_mode = byMode;
    m_class = byGubun;
    m_cuCode = sCuCode;
    pnltrader->setText(u' ' + sCuName);
    pnlDate->setText(sYY + QStringLiteral("년 집계"));
    const int side = byMode == 0 ? 0 : 1;
    for (int i = 1; i < 4; ++i) {
        pnlInfohead[size_t(i)]->setText(QString::fromUtf8(kCustomerLabels[side][i - 1]));
        pnltitle[size_t(i)]->setText(QString::fromUtf8(kYearLabels[side][i - 1]));
    }

    SummaryTotals customer;
    SummaryTotals year;
    // Without an open year file, both columns show default-constructed totals.
    if (ActiveDB) {
        // Runs before the two queries that are meant to use the indexes.
        EnsureSummaryIndexes(*ActiveDB);
        customer = ShowCustomerTotals(*ActiveDB, byMode, byGubun, sCuCode);
        year = ShowYearTotals(*ActiveDB, byMode, byGubun);
    }
    // Index 0 is the carried-over amount, followed by goods, paid and balance, the same order as
    // the four caption rows.
    const std::array<qint64, 4> left { customer.Carried, customer.Goods, customer.Paid, customer.Balance };
    const std::array<qint64, 4> right { year.Carried, year.Goods, year.Paid, year.Balance };
    for (size_t i = 0; i < 4; ++i) {
        pnlInfo[i]->setText(SummaryFigure(left[i]));
        pnlSum[i]->setText(SummaryFigure(right[i]));
    }
}

void FrmSummary::btnQuit_Click()
{
    close();
}

bool FrmSummary::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Covers Escape when the dialog itself has focus, because the filter sees keys only for its
// children.
void FrmSummary::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With no owner, a null window is passed to centreOver.
    ui::centreOver(this, m_owner ? m_owner->window() : nullptr);
    btnQuit->setFocus();
}
