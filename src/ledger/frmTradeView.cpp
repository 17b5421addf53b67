/*
 * Builds a read-only dialog listing one counterpart's goods lines from Trade in order of Code,
 * with six sums in disabled boxes under the grid. The constructor sets up the grid's ten columns,
 * their number formats and widths, and sizes the window to the wider of the grid and the sum row.
 * InitForm relabels five columns for the mode, then runs two queries that share the same WHERE
 * clause and parameters (kKind with code, section and class): one fills the grid, the other the
 * sums. Esc is swallowed on press and closes the dialog on release.
 */
#include "ledger/frmTradeView.h"
#include "core/BalanceRule.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grid columns are 1-based, so kHeaders and kWidths are indexed with col - 1.
constexpr int kCols = 10;
namespace tradeview {
// ColCode ends up as 10, the same as kCols, so the code is the last column.
enum Col { ColDate = 1, ColName, ColOil, ColQuantity, ColAmount, ColDC, ColNet, ColCollect, ColUnpaid, ColCode };
} // namespace tradeview

namespace tradeview {
const char* const kHeaders[kCols]
    = { "일자", "상호명", "석유명", "구매량", "구매금액", "D/C금액", "실구매액", "지불금액", "미불금액", "코드" };
} // namespace tradeview
// Columns 4, 5, 7, 8 and 9 by mode.
const char* const kModeHeaders[2][5] = { { "구매량", "구매금액", "실구매액", "지불금액", "미불잔액" },
    { "판매량", "판매금액", "실판매액", "수 금 액", "미수잔액" } };
namespace tradeview {
// Starting widths only; ColName and ColDate are fitted to sample text after these are set.
const double kWidths[kCols] = { 9.5, 18, 12, 9, 11, 9, 11, 11, 11, 6 };
} // namespace tradeview

// The counterpart's goods lines of the mode: purchases of a supplier, or sales of the class.
const QString kKind = QStringLiteral(" FROM Trade WHERE CuCode = ? AND Section = ? AND CuSection = ? AND Reserve = 0");

} // namespace

frmTradeView::frmTradeView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTradeView"));
    setWindowTitle(QStringLiteral("거래 내역 조회"));
    setFont(ui::formFont());

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setMaxCols(kCols);
    grdList->setEditable(false);
    for (int col = 1; col <= kCols; ++col) {
        grdList->setCellText(col, 0, QString::fromUtf8(tradeview::kHeaders[col - 1]));
        grdList->setColWidth(col, tradeview::kWidths[col - 1]);
    }
    // Quantity gets two decimals and the money columns none.
    grdList->setNumberFormat(tradeview::ColQuantity, grid::NumberFormat { 2, true, -1e15, 1e15 });
    for (const int col : { tradeview::ColAmount, tradeview::ColDC, tradeview::ColNet, tradeview::ColCollect, tradeview::ColUnpaid })
        grdList->setNumberFormat(col, grid::NumberFormat { 0, true, -1e15, 1e15 });
    grdList->setNumberFormat(tradeview::ColCode, grid::NumberFormat { 0, false, -1e15, 1e15 });
    grdList->fitColWidth(tradeview::ColName, widest::firmName());
    // A whole date in whatever font the list is drawn in.
    grdList->fitColWidth(tradeview::ColDate, QStringLiteral("0000-00-00"));

    lblSum = new QLabel(QStringLiteral("합계:"), this);
    lblSum->setObjectName(QStringLiteral("lblSum"));
    auto* sums = new QGridLayout;
    sums->addWidget(lblSum, 0, 0);
    // Six sums of a year may pass what one amount holds; each box shows its widest figure whole.
    const int figureWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("-999,999,999,999.99")) + 10;
    // The six boxes sit in columns 1 to 6 of the sum row, after the label in column 0 and before
    // the exit button in column 7.
    for (int i = 0; i < 6; ++i) {
        txtSum[size_t(i)] = new QLineEdit(this);
        txtSum[size_t(i)]->setObjectName(QStringLiteral("txtSum_%1").arg(i));
        txtSum[size_t(i)]->setEnabled(false);
        txtSum[size_t(i)]->setAlignment(Qt::AlignRight);
        txtSum[size_t(i)]->setMinimumWidth(figureWidth);
        sums->addWidget(txtSum[size_t(i)], 0, i + 1);
    }
    btnExit = new QPushButton(QStringLiteral("닫 기(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setDefault(true);
    sums->addWidget(btnExit, 0, 7);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdList, 1);
    layout->addLayout(sums);
    // Width is the larger of the grid's columns plus 40 and the sum row's hint plus 20; the height
    // is fixed at 420.
    resize(std::max(grdList->widthForColumns() + 40, sums->sizeHint().width() + 20), 420);
    // Integer division gives the position (44, 127).
    move(660 / 15, 1905 / 15);
}

void frmTradeView::InitForm(const QString& strCusCode, quint8 byMode, quint8 byGubun)
{
    // Returning here leaves the previous list and sums untouched; a mode above 1 would index past
    // kModeHeaders.
    if (strCusCode.isEmpty() || byMode > 1) return;
    CusCode = strCusCode;
    Mode = byMode;
    Gubun = byGubun;
    const int modeCols[] = { tradeview::ColQuantity, tradeview::ColAmount, tradeview::ColNet, tradeview::ColCollect, tradeview::ColUnpaid };
    for (int i = 0; i < 5; ++i)
        grdList->setCellText(modeCols[i], 0, QString::fromUtf8(kModeHeaders[byMode][i]));

    const bool purchase = byMode == 0;
    // These fill the three placeholders of kKind in order. A code that is not a number becomes 0
    // through toLongLong. Mode 0 always asks for the supplier class and ignores byGubun; mode 1
    // uses byGubun.
    const QVariantList params { strCusCode.trimmed().toLongLong(), purchase ? int(SectionPurchase) : int(SectionSale),
        purchase ? int(CuSupplier) : int(byGubun) };
    // The ten selected values follow the grid's column order, ColDate through ColCode.
    RsPtr rs = OpenDB(QStringLiteral("SELECT DealDate, CuComp, OilName, Quantity, " ORVANE_GOODS_GROSS_SQL ", DC, " ORVANE_GOODS_AMOUNT_SQL ", Collect, "
                                     "" ORVANE_GOODS_UNPAID_SQL ", Code")
            + kKind + QStringLiteral(" ORDER BY Code"),
        true, params);
    // Row 0 holds the headers, so 5 records need 6 grid rows; with no recordset only the header
    // row is kept.
    const int rows = rs ? rs->recordCount() : 0;
    if (rs)
        grdList->loadRecordset(*rs, rows + 1, kCols);
    else {
        grdList->clearSheet();
        grdList->setMaxRows(1);
    }

    // The six sums, in order quantity, gross, DC, amount, collect and unpaid, feed txtSum 0 to 5.
    RsPtr totals = OpenDB(QStringLiteral("SELECT sum(Quantity), sum(" ORVANE_GOODS_GROSS_SQL "), sum(DC), sum(" ORVANE_GOODS_AMOUNT_SQL "), sum(Collect), "
                                         "sum(" ORVANE_GOODS_UNPAID_SQL ")")
            + kKind,
        true, params);
    for (int i = 0; i < 6; ++i) {
        // A missing recordset, no row, or a NULL sum (no matching lines) all count as 0.
        const QVariant v = totals && !totals->eof() ? totals->value(i) : QVariant();
        const double value = v.isNull() ? 0 : v.toDouble();
        // Zero is written as a plain "0"; box 0 is formatted as a quantity, the others with the
        // grouped pattern.
        txtSum[size_t(i)]->setText(value == 0 ? QStringLiteral("0")
                : i == 0                       ? text::formatQuantity(value)
                                               : text::formatNumber(value, QStringLiteral("#,###,###")));
    }
    grdList->setActiveCell(1, rows + 1);
}

void frmTradeView::keyPressEvent(QKeyEvent* event)
{
    // Esc closes on its release, as the window's own key handling did.
    if (event->key() == Qt::Key_Escape) {
        // Accepting stops QDialog's own press handling, which would reject the dialog on Esc
        // before the release arrives.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTradeView::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are skipped, so holding Esc closes the window only on the real release.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
