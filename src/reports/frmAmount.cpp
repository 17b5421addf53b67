/*
 * Builds the receivables or payables window: a grid of counterparts showing each one's carried
 * balance, the period's goods, discounts and payments, and its closing balance, with a footer of
 * totals. RefreshList reads the list through ListOrRefusal, keeps it in m_sheet, and fills the
 * grid and the sum boxes from that sheet alone. Printing writes the same m_sheet into the work
 * table through WriteAmountWorkTable and titles the report by mode. FindCustomer and PrevTransfer
 * pass straight to the lookups on ActiveDB.
 */
#include "reports/frmAmount.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportLookups.h"
#include "reports/YearPass.h"

#include <QLabel>
#include <QLineEdit>

namespace {

namespace amount {
constexpr int kCols = 7;
constexpr int kMinRows = 30;
// Prev through Balance are the consecutive columns 2 to 6, so the loops below map column c to
// txtSum[c - kPrevCol], 0 to 4; the code column is hidden and is the one handed to ReportFrame as
// the code column.
constexpr int kNameCol = 1, kPrevCol = 2, kSaleCol = 3, kDcCol = 4, kCollectCol = 5, kBalanceCol = 6, kCodeCol = 7;
} // namespace amount

} // namespace

frmAmount::frmAmount()
    : ReportFrame(AmountWorkTable, amount::kCols, amount::kMinRows, amount::kCodeCol)
{
    setWindowTitle(QStringLiteral("미수 현황"));
    buildControls();
    grdList->setCellText(amount::kNameCol, 0, QStringLiteral("상    호"));
    grdList->setCellText(amount::kCodeCol, 0, QStringLiteral("고객코드"));
    grdList->setColHidden(amount::kCodeCol, true);
    grid::NumberFormat format;
    format.decimals = 0;
    for (int c = amount::kPrevCol; c <= amount::kBalanceCol; ++c)
        grdList->setNumberFormat(c, format);
    grdList->fitColWidth(amount::kNameCol, widest::firmName());
    const QString widestSum = QStringLiteral("-9,999,999,999");
    for (int c = amount::kPrevCol; c <= amount::kBalanceCol; ++c) {
        grdList->fitColWidth(c, widestSum);
        // Each amount column is also fitted to the pixels its footer box needs for the widest sum,
        // so the box and its column line up.
        grdList->fitColPixels(c, ui::lineEditWidthFor(txtSum[size_t(c - amount::kPrevCol)], widestSum));
    }
    grdList->setMinimumWidth(grdList->widthForColumns());
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    // The footer's caption spans columns 0 to the name column; each sum box sits under its own
    // column only.
    sums->place(pnlTitle[1], 0, amount::kNameCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], amount::kPrevCol + i, amount::kPrevCol + i);
    KeepFixedSize(this);
    // Run from this constructor, the call reaches frmAmount's own override, so the Amount work
    // table is made when the window loads.
    CreateWorkTable(ActiveDB);
}

frmAmount::~frmAmount() = default;

QString frmAmount::FindCustomer(const QString& sCode)
{
    return FindCustomerOn(ActiveDB, sCode);
}

qint64 frmAmount::PrevTransfer(const QString& sCode, const QString& sDate)
{
    return PrevTransferOn(ActiveDB, sCode, sDate);
}

void frmAmount::applyMode()
{
    // byMode 0 is purchase; any other value is sale.
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("구매 미지불 현황 조회") : QStringLiteral("고객 미수금 현황 조회"));
    pnlTitle[0]->setText(QStringLiteral("판매처(&F1)"));
    const QStringList headers = purchase
        ? QStringList { "전기이월", "구매금액", "D/C금액", "지불금액", "미불잔액" }
        : QStringList { "전기이월", "판매금액", "D/C금액", "수금금액", "미수잔액" };
    for (int c = amount::kPrevCol; c <= amount::kBalanceCol; ++c)
        grdList->setCellText(c, 0, headers[c - amount::kPrevCol]);
}

void frmAmount::RefreshList()
{
    BusyCursor busy;
    // A search that fails (and says why) leaves the list shown as it was.
    const ReportFilter filter = listFilter();
    const std::optional<std::vector<PeriodFile>> files = periodFiles(filter);
    if (!files) return;
    std::optional<AmountSheet> sheet = ListOrRefusal([&] { return ReadAmountList(*files, filter); });
    if (!sheet) return;
    // The old list and sheet go only after the read succeeded; a read that found nothing leaves
    // both empty.
    clearList();
    m_sheet = {};
    if (!sheet->found) return;
    m_sheet = std::move(*sheet);

    const int n = int(m_sheet.rows.size());
    // The grid keeps its 30 designed rows until the list fills them: 45 rows gives setMaxRows(45),
    // while 12 rows keeps 30.
    if (n >= amount::kMinRows) grdList->setMaxRows(n);
    // Grid row 0 holds the headers, so sheet row r - 1 goes into grid row r.
    for (int r = 1; r <= n; ++r) {
        const AmountRow& row = m_sheet.rows[r - 1];
        grdList->setCellText(amount::kNameCol, r, row.name);
        grdList->setCellValue(amount::kPrevCol, r, double(row.prev));
        grdList->setCellValue(amount::kSaleCol, r, double(row.sale));
        grdList->setCellValue(amount::kDcCol, r, double(row.dc));
        grdList->setCellValue(amount::kCollectCol, r, double(row.collect));
        grdList->setCellValue(amount::kBalanceCol, r, double(row.balance));
        grdList->setCellText(amount::kCodeCol, r, QString::number(row.code));
    }
    setFilledRows(n);
    // The totals come from the sheet, not from adding up the grid cells.
    txtSum[0]->setText(QString::number(m_sheet.prevTotal));
    txtSum[1]->setText(QString::number(m_sheet.saleTotal));
    txtSum[2]->setText(QString::number(m_sheet.dcTotal));
    txtSum[3]->setText(QString::number(m_sheet.collectTotal));
    txtSum[4]->setText(QString::number(m_sheet.balanceTotal));
    SpreadGoCell(grdList, 1, 1);
}

bool frmAmount::CreateWorkTable(const DbPtr& db)
{
    return CreateAmountWorkTable(db);
}

WorkTableWrite frmAmount::writeWorkTable(const DbPtr& db)
{
    return WriteAmountWorkTable(db, m_sheet);
}

QMap<int, QString> frmAmount::reportFormulas() const
{
    const bool purchase = byMode == 0;
    return { { 0, purchase ? QStringLiteral("title = '구매 미지불 현황'") : QStringLiteral("title = '고객 미수금 현황'") },
        { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) },
        { 3, QStringLiteral("head1 = '전기이월'") },
        { 4, purchase ? QStringLiteral("head2 = '구매 금액'") : QStringLiteral("head2 = '판매금액'") },
        { 5, purchase ? QStringLiteral("head3 = '지불금액'") : QStringLiteral("head3 = '수금금액'") },
        { 6, purchase ? QStringLiteral("head4 = '미불잔액'") : QStringLiteral("head4 = '미수잔액'") } };
}
