/*
 * Totals the period's goods by oil, with quantity, amounts and unpaid balance, over both classes
 * of counterpart at once. RefreshList finds the period's year files, reads an OilTradeSheet
 * through ListOrRefusal, writes it into the grid cell by cell and shows its totals. The held
 * m_sheet is what writeWorkTable puts into the work table that a print reads. The class toggle and
 * the customer strip stay hidden, whatever the frame asks for.
 */
#include "reports/frmOilTrade.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/text/Format.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportLookups.h"
#include "reports/YearPass.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace oiltrade {
constexpr int kCols = 6;
constexpr int kMinRows = 29;
// Column 0 is hidden and there is no code column, so the frame is given 0 for it.
constexpr int kNameCol = 1, kQuantityCol = 2, kSaleCol = 3, kDcCol = 4, kCollectCol = 5, kUnpaidCol = 6;
// Because the class row is always hidden, the grid's height is set once from these rows and never
// adjusted.
constexpr int kShownRows = 22;
} // namespace oiltrade

} // namespace

frmOilTrade::frmOilTrade()
    : ReportFrame(OilTradeWorkTable, oiltrade::kCols, oiltrade::kMinRows, 0)
{
    setWindowTitle(QStringLiteral("판매 석유별 현황"));
    buildControls();
    pnlTitle[0]->setText(QStringLiteral("판매처(&A)"));
    pnlTitle[1]->setText(QStringLiteral("< 총    합    계 >"));

    grdList->setColHidden(0, true);
    const char* const headers[] = { "석   유   명", "유   량", "", "D/C 금액", "", "" };
    for (int c = 1; c <= oiltrade::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    for (int c = oiltrade::kQuantityCol; c <= oiltrade::kUnpaidCol; ++c)
        grdList->setNumberFormat(c, whole);
    const QString widestSum = QStringLiteral("-99,999,999,999");
    grdList->fitColWidth(oiltrade::kNameCol, widest::oilName());
    // Every figure column fits the sample sum, and then the three amount columns also fit their
    // sale-mode captions.
    for (int c = oiltrade::kQuantityCol; c <= oiltrade::kUnpaidCol; ++c)
        grdList->fitColWidth(c, widestSum);
    grdList->fitColWidth(oiltrade::kSaleCol, QStringLiteral("판매금액"));
    grdList->fitColWidth(oiltrade::kCollectCol, QStringLiteral("수금금액"));
    grdList->fitColWidth(oiltrade::kUnpaidCol, QStringLiteral("미수잔액"));
    // Total box i sits under column kQuantityCol + i: quantity, sale, D/C, collect and unpaid.
    for (int i = 0; i < int(txtSum.size()); ++i) {
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        grdList->fitColPixels(oiltrade::kQuantityCol + i, ui::lineEditWidthFor(txtSum[size_t(i)], widestSum));
    }
    grdList->setMinimumWidth(grdList->widthForColumns());
    grdList->setMinimumHeight(grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * oiltrade::kShownRows + 2 * grdList->frameWidth());
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    // The total caption spans column 0 and the oil name column.
    sums->place(pnlTitle[1], 0, oiltrade::kNameCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], oiltrade::kQuantityCol + i, oiltrade::kQuantityCol + i);
    KeepFixedSize(this);
    // Creates the work table that a print is written into.
    CreateWorkTable(ActiveDB);
}

frmOilTrade::~frmOilTrade() = default;

void frmOilTrade::applyMode()
{
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("구매 석유별 현황") : QStringLiteral("판매 석유별 현황"));
    grdList->setCellText(oiltrade::kSaleCol, 0, purchase ? QStringLiteral("구매금액") : QStringLiteral("판매금액"));
    grdList->setCellText(oiltrade::kCollectCol, 0, purchase ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    grdList->setCellText(oiltrade::kUnpaidCol, 0, purchase ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
}

void frmOilTrade::placeClassRow(bool /*shown*/)
{
    // Both classes count together: no toggle, and no customer strip.
    ReportFrame::placeClassRow(false);
    pnlState->setVisible(false);
}

bool frmOilTrade::windowKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        CloseChildWindow(this);
        return true;
    case Qt::Key_A:
        // From any field, whatever the modifiers; the key goes on to the field.
        txtInput_0->setFocus();
        return false;
    default:
        // No F1 here.
        return false;
    }
}

void frmOilTrade::filterLeft(int /*index*/)
{
    // A period box keeps what it holds; a text that is no date leaves that side open.
    pnlComment->clear();
}

void frmOilTrade::showCustomer(int /*row*/)
{
    // A row is an oil: nothing outside the grid changes.
}

void frmOilTrade::RefreshList()
{
    BusyCursor busy;
    // A search that fails (and says why) leaves the list shown as it was.
    const ReportFilter filter = listFilter();
    // A missing year file returns here, before the list is touched.
    const std::optional<std::vector<PeriodFile>> files = periodFiles(filter);
    if (!files) return;
    // ListOrRefusal gives nullopt once the refusal has been shown to the operator.
    std::optional<OilTradeSheet> sheet = ListOrRefusal([&] { return ReadOilTradeList(*files, filter); });
    if (!sheet) return;
    // Reached only with a new sheet, so the old one is dropped only now.
    clearList();
    m_sheet = std::move(*sheet);

    const int n = int(m_sheet.rows.size());
    // The grid grows as the list needs and is never lowered while the window is open.
    if (n > grdList->maxRows()) grdList->setMaxRows(n);
    for (int r = 1; r <= n; ++r) {
        const OilTradeRow& row = m_sheet.rows[size_t(r - 1)];
        grdList->setCellText(oiltrade::kNameCol, r, row.name);
        // Each row's quantity is rounded half to even, so 2.5 shows as 2 and 3.5 as 4. The total
        // below is shown as the sheet holds it.
        grdList->setCellValue(oiltrade::kQuantityCol, r, double(text::roundHalfEven(row.quantity)));
        grdList->setCellValue(oiltrade::kSaleCol, r, double(row.sale));
        grdList->setCellValue(oiltrade::kDcCol, r, double(row.dc));
        grdList->setCellValue(oiltrade::kCollectCol, r, double(row.collect));
        grdList->setCellValue(oiltrade::kUnpaidCol, r, double(row.unpaid));
    }
    setFilledRows(n);
    txtSum[0]->setText(sumText(double(m_sheet.quantityTotal)));
    txtSum[1]->setText(sumText(double(m_sheet.saleTotal)));
    txtSum[2]->setText(sumText(double(m_sheet.dcTotal)));
    txtSum[3]->setText(sumText(double(m_sheet.collectTotal)));
    txtSum[4]->setText(sumText(double(m_sheet.unpaidTotal)));
    // Moves to the first cell of the first data row.
    SpreadGoCell(grdList, 1, 1);
}

bool frmOilTrade::CreateWorkTable(const DbPtr& db)
{
    return CreateOilTradeWorkTable(db);
}

WorkTableWrite frmOilTrade::writeWorkTable(const DbPtr& db)
{
    // Writes the sheet last shown, which a failed search leaves in place.
    return WriteOilTradeWorkTable(db, m_sheet);
}

QMap<int, QString> frmOilTrade::reportFormulas() const
{
    const bool purchase = byMode == 0;
    // Six formulas: the title and three captions chosen by mode, and the listed period's first and
    // last dates as sDate1 and sDate2.
    return { { 0, purchase ? QStringLiteral("title = '구매 석유별 현황'") : QStringLiteral("title = '판매 석유별 현황'") },
        { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) },
        { 3, purchase ? QStringLiteral("head1 = '구매금액'") : QStringLiteral("head1 = '판매금액'") },
        { 4, purchase ? QStringLiteral("head2 = '지불금액'") : QStringLiteral("head2 = '수금금액'") },
        { 5, purchase ? QStringLiteral("head3 = '미불잔액'") : QStringLiteral("head3 = '미수잔액'") } };
}
