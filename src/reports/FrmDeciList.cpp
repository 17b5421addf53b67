/*
 * A fixed-size dialog that lists the payments of one counterpart side (CuSection, from the mode
 * InitForm gets) decided within a typed period. RefreshList reads them from each year file the
 * period touches, merges them, and writes them into the grid, with a highlighted subtotal row
 * after each counterpart's run and the grand total in the box below. m_filled links one refresh to
 * the next: it tells how many rows the previous list used, so only those are cleared. The event
 * filter shows a hint for each date box and moves focus with the arrow and Enter keys.
 */
#include "reports/FrmDeciList.h"

#include "core/DateBoxes.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"
#include "reports/PeriodFiles.h"

#include <QDate>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

namespace decilist {
// Grid columns count from 1 and row 0 is the header; the code column is filled but stays hidden.
constexpr int kCols = 4;
constexpr int kDesignedRows = 500;
constexpr int kNameCol = 1, kDateCol = 2, kAmountCol = 3, kCodeCol = 4;
// 5505 x 5400 twips.
constexpr int kDesignedWidth = 367;
// At 15 twips a pixel, 5505 / 15 = 367 and 5400 / 15 = 360.
constexpr int kDesignedHeight = 360;
const QColor kSubtotalColor(192, 255, 192);
} // namespace decilist

// The three values bound are the first day, the last day and the mode. The ORDER BY gives each
// file's payments by counterpart, then by day, with Code breaking ties, and the subtotal pass
// depends on that order.
const char* const kListSql
    = "SELECT CuComp, Tel_Home, DeciDate, Collect, CuCode FROM Trade"
      " WHERE DeciDate >= ? AND DeciDate <= ? AND Section = 5 AND CuSection = ? ORDER BY CuCode, DeciDate, Code";

// Grouped thousands with no decimals: 1234567 becomes "1,234,567".
QString wholeText(qint64 value)
{
    return text::formatNumber(double(value), QStringLiteral("#,##0"));
}

} // namespace

// Each child gets this dialog as its event filter at the end, so eventFilter sees focus and key
// events from the date boxes and from every other widget.
FrmDeciList::FrmDeciList()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setFont(ui::formFont());
    setWindowTitle(QStringLiteral("기간내 수금내역"));

    SSPanel2 = new QLabel(QStringLiteral("검색기간"), this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    ui::raisePanel(SSPanel2);
    txtInput_0 = new ui::MaskEdit(DateBoxMask, this);
    txtInput_0->setObjectName(QStringLiteral("txtInput_0"));
    txtInput_1 = new ui::MaskEdit(DateBoxMask, this);
    txtInput_1->setObjectName(QStringLiteral("txtInput_1"));
    Label1 = new QLabel(QStringLiteral("~"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont tilde = ui::formFont(QStringLiteral("굴림"), 11.25);
    tilde.setBold(true);
    Label1->setFont(tilde);
    btnFind = ui::makeButton(this, "btnFind", QStringLiteral("검색(&F)"));
    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    ui::raisePanel(pnlFunction);
    // Widened to hold the longer of the two hints, with 12 pixels to spare, so the text is not cut
    // off.
    pnlFunction->setMinimumWidth(
        pnlFunction->fontMetrics().horizontalAdvance(QStringLiteral("검색 마지막일자를 입력하세요.")) + 12);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(decilist::kCols);
    grdList->setMaxRows(decilist::kDesignedRows);
    grdList->setColHidden(decilist::kCodeCol, true);
    grdList->setCellText(decilist::kNameCol, 0, QStringLiteral("상호/약칭명"));
    grdList->setCellText(decilist::kDateCol, 0, QStringLiteral("일자"));
    grdList->setCellText(decilist::kAmountCol, 0, QStringLiteral("수금금액"));
    grdList->setCellText(decilist::kCodeCol, 0, QStringLiteral("코드"));
    grid::NumberFormat amount;
    amount.decimals = 0;
    // A counterpart's subtotal over a long period may pass the designed range; it still shows.
    amount.minimum = -999999999999999.0;
    amount.maximum = 999999999999999.0;
    grdList->setNumberFormat(decilist::kAmountCol, amount);
    grdList->setColWidth(decilist::kNameCol, 20.75);
    grdList->setColWidth(decilist::kDateCol, 10);
    grdList->setColWidth(decilist::kAmountCol, 11.87);
    // Each width fitted to a sample text, so the widest firm name, a full date and a nine-digit
    // negative amount all show.
    grdList->fitColWidth(decilist::kNameCol, widest::firmName());
    grdList->fitColWidth(decilist::kDateCol, QStringLiteral("2026-12-31"));
    grdList->fitColWidth(decilist::kAmountCol, QStringLiteral("-999,999,999"));
    grdList->setMinimumWidth(grdList->widthForColumns());

    SSPanel3 = new QLabel(QStringLiteral("< 총    금    액 >"), this);
    SSPanel3->setObjectName(QStringLiteral("SSPanel3"));
    ui::raisePanel(SSPanel3);
    txtSum = new QLineEdit(this);
    txtSum->setObjectName(QStringLiteral("txtSum"));
    txtSum->setReadOnly(true);
    txtSum->setAlignment(Qt::AlignRight);
    txtSum->setFocusPolicy(Qt::NoFocus);
    ui::fitLineEditTo(txtSum, QStringLiteral("-9,999,999,999"));

    auto* period = new QHBoxLayout;
    period->addWidget(SSPanel2);
    period->addWidget(txtInput_0);
    period->addWidget(Label1);
    period->addWidget(txtInput_1);
    period->addWidget(btnFind);
    period->addStretch(1);
    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(SSPanel3);
    total->addWidget(txtSum);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addLayout(period);
    main->addWidget(pnlFunction);
    main->addWidget(grdList, 1);
    main->addLayout(total);
    setMinimumSize(decilist::kDesignedWidth, decilist::kDesignedHeight);
    // The layout's size is taken as the designed minimum and then held fixed.
    KeepFixedSize(this);

    setTabOrder(txtInput_0, txtInput_1);
    setTabOrder(txtInput_1, btnFind);
    setTabOrder(btnFind, grdList);
    connect(btnFind, &QPushButton::clicked, this, &FrmDeciList::btnFind_Click);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

FrmDeciList::~FrmDeciList() = default;

// Sets the wording for the mode, with CuSupplier choosing the payment titles, puts the two dates
// in, and lists at once. The mode must be set before RefreshList, because byMode is bound into the
// query.
void FrmDeciList::InitForm(int mode, const QString& sDate1, const QString& sDate2)
{
    byMode = mode;
    const bool payments = byMode == CuSupplier;
    setWindowTitle(payments ? QStringLiteral("기간내 지불내역") : QStringLiteral("기간내 수금내역"));
    grdList->setCellText(decilist::kAmountCol, 0, payments ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    txtInput_0->setText(sDate1);
    txtInput_1->setText(sDate2);
    RefreshList();
}

void FrmDeciList::btnFind_Click()
{
    RefreshList();
}

void FrmDeciList::RefreshList()
{
    // Clears texts and subtotal colours only over the rows the last list filled.
    if (m_filled > 0) {
        ClearBlock(grdList, 1, 1, decilist::kCols, m_filled);
        grdList->setBlockBackColor(1, 1, decilist::kCols, m_filled, QColor());
    }
    m_filled = 0;
    // The total is reset before any check can return, so a refused period or a failed read leaves
    // an empty list showing 0.
    txtSum->setText(QStringLiteral("0"));

    // A day that does not exist would compare as text and list nonsense; the operator is told.
    if (!DatesTyped({ txtInput_0, txtInput_1 }, MsgNotAPeriod)) return;
    // A period that reaches over the year's end takes each year's payments from that year's file.
    ReportFilter period;
    period.first = txtInput_0->text();
    period.last = txtInput_1->text();
    const std::optional<std::vector<PeriodFile>> files = PeriodYearFiles(period);
    if (!files) return;
    struct Payment
    {
        // The code is kept as a QVariant, so a Null code stays apart from 0 when runs are split
        // below.
        QVariant code;
        QString name;
        QString date;
        qint64 collect;
        // The counterpart as the lists are put together by: read once, not at every comparison.
        bool noCode;
        qint64 codeKey;
    };
    std::vector<Payment> payments;
    for (const PeriodFile& file : *files) {
        // Each file is read with its own part of the period. If a read fails, the refresh stops
        // and the grid is left empty.
        RsPtr rs = OpenDBOn(QString::fromLatin1(kListSql), file.db, { file.filter.first, file.filter.last, byMode });
        if (!rs) return;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString comp = rs->value(0).toString();
            const QVariant code = rs->value(4);
            // An empty CuComp falls back to Tel_Home, and a Null Collect counts as 0.
            payments.push_back({ code, comp.isEmpty() ? rs->value(1).toString() : comp, rs->value(2).toString(),
                rs->value(3).isNull() ? 0 : rs->value(3).toLongLong(), code.isNull(), code.toLongLong() });
        }
    }
    if (payments.empty()) return;
    // Each file's payments come by counterpart and day; a counterpart's of both years go together,
    // the earlier year's first.
    if (files->size() > 1)
        std::stable_sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
            if (a.noCode != b.noCode) return a.noCode;
            return a.codeKey < b.codeKey;
        });

    std::vector<QString> names, dates, codes;
    std::vector<double> amounts;
    std::vector<int> subtotalRows;
    // There is at most one subtotal row per payment, so twice the payment count always fits.
    const size_t lines = payments.size() * 2;
    names.reserve(lines);
    dates.reserve(lines);
    codes.reserve(lines);
    amounts.reserve(lines);
    qint64 subtotal = 0;
    qint64 total = 0;
    for (size_t at = 0; at < payments.size(); ++at) {
        const Payment& p = payments[at];
        // The name is shown only on a counterpart's first row.
        const bool firstOfCounterpart = at == 0 || p.code != payments[at - 1].code;
        names.push_back(firstOfCounterpart ? p.name : QString());
        dates.push_back(p.date);
        amounts.push_back(double(p.collect));
        codes.push_back(p.code.toString());
        subtotal += p.collect;
        total += p.collect;
        if (at + 1 == payments.size() || payments[at + 1].code != p.code) {
            // The row is recorded before the push: grid rows start at 1, so after two payments the
            // names list holds 2 and the subtotal lands on row 3.
            subtotalRows.push_back(int(names.size()) + 1);
            names.push_back(QStringLiteral("< 소   계 >"));
            dates.emplace_back();
            amounts.push_back(double(subtotal));
            codes.emplace_back();
            subtotal = 0;
        }
    }
    const int filled = int(names.size());
    // Past the designed rows the grid grows: every line stays in sight.
    grdList->setMaxRows(std::max(decilist::kDesignedRows, filled));
    grdList->setColumnTexts(decilist::kNameCol, 1, std::move(names));
    grdList->setColumnTexts(decilist::kDateCol, 1, std::move(dates));
    grdList->setColumnValues(decilist::kAmountCol, 1, amounts);
    grdList->setColumnTexts(decilist::kCodeCol, 1, std::move(codes));
    for (int row : subtotalRows)
        grdList->setBlockBackColor(1, row, decilist::kCols, row, decilist::kSubtotalColor);
    // Recorded only after the grid is filled, so the next refresh clears exactly these rows.
    m_filled = filled;
    txtSum->setText(wholeText(total));
}

void FrmDeciList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred over the window that opened it, and the first date box takes the
    // focus.
    ui::centreOver(this, m_opener);
    txtInput_0->setFocus();
}

void FrmDeciList::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog from the dialog itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmDeciList::eventFilter(QObject* watched, QEvent* event)
{
    // Index 0 or 1 marks the two date boxes, and -1 marks any other child.
    const int index = watched == txtInput_0 ? 0 : watched == txtInput_1 ? 1 : -1;
    if (index >= 0 && event->type() == QEvent::FocusIn)
        pnlFunction->setText(
            index == 0 ? QStringLiteral("검색 시작일자를 입력하세요.") : QStringLiteral("검색 마지막일자를 입력하세요."));
    if (index >= 0 && event->type() == QEvent::FocusOut) pnlFunction->clear();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape pressed in any child closes the dialog, not only in the date boxes.
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (index < 0) return QDialog::eventFilter(watched, event);
    const bool enter = ui::isEnterKey(key);
    // In a date box, Up calls MoveFocus(1), while Down, or Enter in the first box, calls
    // MoveFocus(0). Enter in the second box goes to the find button.
    if (key == Qt::Key_Up) {
        MoveFocus(1);
        return true;
    }
    if (key == Qt::Key_Down || (enter && index == 0)) {
        MoveFocus(0);
        return true;
    }
    if (enter) {
        btnFind->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
