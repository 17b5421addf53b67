/*
 * Shows a per-partner ledger read from the year files of the period, and prints it straight from
 * the held sheet. RefreshList first checks the period's files, then lets the shown list go, reads
 * a new MutualitySheet and keeps it in the shared m_sheet. showSheet gives the grid a SheetRows
 * object, which reads cells, colours and blanks from that sheet as rows are drawn, so no cell is
 * copied into the grid. The filter of the last good read is kept in m_listed, so a failed read can
 * bring the previous list back. Selecting a row fills the strip from the Customer table, and F8
 * opens the period's payment list in a modal window.
 */
#include "reports/frmMutuality.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/rows/RowSource.h"
#include "platform/text/Format.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"
#include "reports/FrmDeciList.h"
#include "reports/ReportLookups.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace {

namespace mutuality {
constexpr int kCols = 10;
constexpr int kMinRows = 30;
constexpr int kNameCol = 1, kDateCol = 2, kOilCol = 3, kQuantityCol = 4, kCostCol = 5, kSaleCol = 6, kDcCol = 7,
              kCollectCol = 8, kBalanceCol = 9, kCodeCol = 10;
// Rows the grid shows without scrolling, as the window was drawn.
constexpr int kShownRows = 20;

// Opening rows are drawn in blue, payment rows in red and subtotal rows on light green; all other
// rows keep the grid's own colours.
const QColor kOpeningColor(0, 0, 255);
const QColor kPaymentColor(255, 0, 0);
const QColor kSubtotalColor(192, 255, 192);
} // namespace mutuality

// What a row shows in a figure column; a column its kind leaves blank is NaN.
double shownFigure(const MutualityRow& row, int col)
{
    constexpr double blank = std::numeric_limits<double>::quiet_NaN();
    // The balance shows on every kind of row, the opening row included.
    if (col == mutuality::kBalanceCol) return double(row.balance);
    switch (row.kind) {
    case MutualityKind::Goods:
        // A goods row shows its unit price and then everything a subtotal row shows.
        if (col == mutuality::kCostCol) return row.cost;
        [[fallthrough]];
    case MutualityKind::Subtotal:
        switch (col) {
        case mutuality::kQuantityCol:
            return row.quantity;
        case mutuality::kSaleCol:
            return double(row.sale);
        case mutuality::kDcCol:
            return double(row.dc);
        case mutuality::kCollectCol:
            return double(row.collect);
        default:
            return blank;
        }
    case MutualityKind::Payment:
        // A payment row shows its D/C only when it is non-zero, plus its collected amount; every
        // other column is blank.
        if (col == mutuality::kDcCol && row.dc != 0) return double(row.dc);
        return col == mutuality::kCollectCol ? double(row.collect) : blank;
    // An opening row shows only its balance, which is returned above.
    case MutualityKind::Opening:
        break;
    }
    return blank;
}

// The list as the grid shows it (source column c in grid column c + 1), read from the sheet as the
// rows are drawn: a year is a million rows.
namespace mutuality {
class SheetRows final : public rows::RowSource
{
public:
    // The source shares the sheet, so the sheet stays alive while the grid draws even after
    // m_sheet is replaced. The mode is fixed here, so a later mode change reaches the grid only
    // with the next showSheet.
    SheetRows(std::shared_ptr<const MutualitySheet> sheet, int mode)
        : m_sheet(std::move(sheet))
        , m_mode(mode)
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Oil"), QStringLiteral("Quantity"),
            QStringLiteral("Cost"), QStringLiteral("Sale"), QStringLiteral("DC"), QStringLiteral("Collect"),
            QStringLiteral("Balance"), QStringLiteral("Code") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override
    {
        const MutualityRow& r = m_sheet->rows[size_t(row)];
        // Source columns are 0-based and the grid constants are 1-based.
        switch (column + 1) {
        case kNameCol:
            // Only the opening row names its partner; the rows under it leave the name blank.
            return r.kind == MutualityKind::Opening ? r.name : QString();
        case kDateCol:
            return r.kind == MutualityKind::Goods || r.kind == MutualityKind::Payment ? r.date : QString();
        case kOilCol:
            return MutualityOilText(r, m_mode);
        case kCodeCol:
            // Only opening and goods rows carry the code, which showCustomer reads from the hidden
            // column.
            return r.kind == MutualityKind::Opening || r.kind == MutualityKind::Goods ? QString::number(r.code)
                                                                                    : QString();
        default: {
            const double figure = shownFigure(r, column + 1);
            // NaN becomes a null QVariant, which is a blank cell.
            return std::isnan(figure) ? QVariant() : QVariant(figure);
        }
        }
    }
    QColor foreColor(int row) const override
    {
        switch (m_sheet->rows[size_t(row)].kind) {
        case MutualityKind::Opening:
            return kOpeningColor;
        case MutualityKind::Payment:
            return kPaymentColor;
        default:
            return {};
        }
    }
    QColor backColor(int row) const override
    {
        return m_sheet->rows[size_t(row)].kind == MutualityKind::Subtotal ? kSubtotalColor : QColor();
    }

private:
    std::shared_ptr<const MutualitySheet> m_sheet;
    int m_mode;
};
} // namespace mutuality

} // namespace

frmMutuality::frmMutuality()
    : ReportFrame(MutualityWorkTable, mutuality::kCols, mutuality::kMinRows, mutuality::kCodeCol)
{
    setWindowTitle(QStringLiteral("상호별 현황"));
    buildControls();

    Label1 = new QLabel(QStringLiteral("[기간내 수금내역 : F8]"), frmeInput_0);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The F8 label goes right after the period's end box, but only when the filter frame's layout
    // is a horizontal box.
    if (auto* filter = qobject_cast<QHBoxLayout*>(frmeInput_0->layout()))
        filter->insertWidget(filter->indexOf(txtInput_2) + 1, Label1);
    pnlTitle[0]->setText(QStringLiteral("판매처(&A)"));

    // The strip and the totals caption carry this window's names and texts.
    const char* const captions[] = { "상호/성명", "전화번호", "주       소" };
    // Renaming in ascending order keeps each lookup of SSPanel(i + 2) from finding a label that an
    // earlier step renamed. A lookup of SSPanel3 would do exactly that after SSPanel4 had taken
    // that name.
    for (int i = 0; i < 3; ++i) {
        auto* caption = pnlState->findChild<QLabel*>(QStringLiteral("SSPanel%1").arg(i + 2));
        caption->setObjectName(QStringLiteral("SSPanel%1").arg(i + 1));
        caption->setText(QString::fromUtf8(captions[i]));
    }
    QFont stripFont = ui::formFont(QStringLiteral("굴림"), 9);
    stripFont.setBold(true);
    // The strip's value labels are drawn in bold dark blue.
    for (QLabel* value : lblCaption) {
        value->setFont(stripFont);
        QPalette p = value->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 192));
        value->setPalette(p);
    }
    pnlTitle[1]->setObjectName(QStringLiteral("SSPanel4"));
    pnlTitle[1]->setText(QStringLiteral("< 합    계 >"));

    grdList->setColHidden(0, true);
    grdList->setColHidden(mutuality::kCodeCol, true);
    const char* const headers[] = { "상호/성명", "일자", "석유명", "유량", "단가", "", "D/C", "", "", "고객코드" };
    for (int c = 1; c <= mutuality::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    // Sums of a busy year outgrow the ranges the window was drawn with; a figure never goes blank.
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    // The unit price column shows two decimals within the same bounds; every other figure column
    // shows whole numbers.
    grid::NumberFormat price = whole;
    price.decimals = 2;
    for (int c = mutuality::kQuantityCol; c <= mutuality::kBalanceCol; ++c)
        grdList->setNumberFormat(c, c == mutuality::kCostCol ? price : whole);

    // Designed widths in characters for columns 1 to 9, at index c - 1; the fits below then size
    // the columns to the sample texts.
    const double designed[] = { 19.25, 9.5, 10.62, 9.25, 8.87, 12.5, 11, 12, 11.87 };
    for (int c = mutuality::kNameCol; c <= mutuality::kBalanceCol; ++c)
        grdList->setColWidth(c, designed[c - 1]);
    const QString widestSum = QStringLiteral("-9,999,999,999");
    grdList->fitColWidth(mutuality::kNameCol, widest::firmName());
    grdList->fitColWidth(mutuality::kDateCol, QStringLiteral("2026-12-31"));
    grdList->fitColWidth(mutuality::kOilCol, widest::oilName());
    grdList->fitColWidth(mutuality::kQuantityCol, widest::quantity());
    grdList->fitColWidth(mutuality::kCostCol, widest::price());
    for (int c = mutuality::kSaleCol; c <= mutuality::kBalanceCol; ++c)
        grdList->fitColWidth(c, widestSum);
    grdList->fitColWidth(mutuality::kSaleCol, QStringLiteral("판매금액"));
    // Total box i sits under column boxCols[i], and the unit price column has no box.
    const int boxCols[] = { mutuality::kQuantityCol, mutuality::kSaleCol, mutuality::kDcCol, mutuality::kCollectCol, mutuality::kBalanceCol };
    for (int i = 0; i < int(txtSum.size()); ++i) {
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        // The totals are only shown, never entered.
        txtSum[size_t(i)]->setEnabled(false);
        grdList->fitColPixels(boxCols[i], ui::lineEditWidthFor(txtSum[size_t(i)], widestSum));
    }
    grdList->setMinimumWidth(grdList->widthForColumns());
    m_gridHeight = grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * mutuality::kShownRows + 2 * grdList->frameWidth();
    grdList->setMinimumHeight(m_gridHeight);
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    sums->place(pnlTitle[1], 0, mutuality::kOilCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], boxCols[i], boxCols[i]);
    // No work table is created, because the print reads the sheet.
    KeepFixedSize(this);
}

frmMutuality::~frmMutuality() = default;

void frmMutuality::applyMode()
{
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("구매 상호별 현황") : QStringLiteral("판매 고객별 현황"));
    grdList->setCellText(mutuality::kSaleCol, 0, purchase ? QStringLiteral("구매금액") : QStringLiteral("판매금액"));
    grdList->setCellText(mutuality::kCollectCol, 0, purchase ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    grdList->setCellText(mutuality::kBalanceCol, 0, purchase ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
}

void frmMutuality::placeClassRow(bool shown)
{
    ReportFrame::placeClassRow(shown);
    pnlState->setVisible(true);
    // The grid takes the class row's place while it is hidden; the window keeps its size.
    const int classRow = btnGubun->sizeHint().height() + layout()->spacing();
    grdList->setMinimumHeight(m_gridHeight + (shown ? 0 : classRow));
}

QString frmMutuality::hint(int index) const
{
    // Index 0 is the partner box and 1 and 2 are the ends of the period; any other index has no
    // hint.
    switch (index) {
    case 0:
        return QStringLiteral("    상호, 번지, 전화번호 4자리로 검색.");
    case 1:
        return QStringLiteral("    조회기간의 시작일자 입니다.");
    case 2:
        return QStringLiteral("    조회기간의 끝일자 입니다.");
    default:
        return QString();
    }
}

bool frmMutuality::windowKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        // Escape and F8 are handled here and report true; any other key goes back unhandled.
        CloseChildWindow(this);
        return true;
    case Qt::Key_F8:
        openDeciList();
        return true;
    default:
        // No F1 here.
        return false;
    }
}

void frmMutuality::filterLeft(int index)
{
    // Leaving the partner box empty lifts the partner filter.
    if (index == 0 && txtInput_0->text().isEmpty()) txtCusCode->clear();
    ReportFrame::filterLeft(index);
}

void frmMutuality::showCustomer(int row)
{
    // Row 0 is the header, so there is no customer to show.
    if (row <= 0) return;
    // Payment and subtotal rows leave the code column empty.
    const std::optional<qint64> code = CounterpartCode(GetCellText(grdList, mutuality::kCodeCol, row));
    RsPtr rs;
    if (code) {
        rs = OpenDB(QStringLiteral("SELECT C_Name, Tel_Home, ifnull(Addr1, '') || ' ' || ifnull(Addr2, '') AS CAddr "
                                   "FROM Customer WHERE Code = ?"),
            true, { *code });
    }
    // Without a code or a matching customer, all three strip values are emptied.
    const bool found = rs && !rs->eof();
    for (int i = 0; i < 3; ++i)
        lblCaption[size_t(i)]->setText(found ? rs->value(i).toString() : QString());
}

bool frmMutuality::counterpartFilterOn() const
{
    // The partner the last search chose, whatever the box shows since.
    return !txtCusCode->text().trimmed().isEmpty();
}

void frmMutuality::RefreshList()
{
    BusyCursor busy;
    const ReportFilter filter = listFilter();
    // A year file the period needs that cannot be read is said, and the list shown stays.
    if (!periodFiles(filter)) return;
    const auto read = [](const ReportFilter& f) -> std::optional<MutualitySheet> {
        // A code box holding anything but a code chooses nobody.
        if (f.codeFilter && !f.code) return MutualitySheet();
        const std::optional<std::vector<PeriodFile>> files = periodFiles(f);
        if (!files) return std::nullopt;
        return ReadMutualityList(*files, f);
    };
    // The list shown goes before the next is read: kept, a year's list and the next being built
    // would be in memory at once.
    letGoOfListRows();
    // Drops this window's share of the old sheet before the new one is read.
    m_sheet = std::make_shared<const MutualitySheet>();
    std::optional<MutualitySheet> sheet = read(filter);
    // Only a search that failed after an earlier good one tries to bring that list back.
    if (!sheet && m_listed) {
        // A search that failed (and said why) shows the list it was to replace, read again now that
        // what the failed one took is given back.
        sheet = read(*m_listed);
        // When the reread succeeds, m_listed keeps its filter, and an empty reread draws nothing
        // further.
        if (sheet) {
            m_sheet = std::make_shared<const MutualitySheet>(std::move(*sheet));
            if (!m_sheet->rows.empty()) showSheet();
            return;
        }
    }
    // Reached on success, or when no earlier list could be brought back.
    clearList();
    if (!sheet) {
        // With nothing shown, no filter is kept for a later reread.
        m_listed.reset();
        listFailed();
        return;
    }
    m_listed = filter;
    m_sheet = std::make_shared<const MutualitySheet>(std::move(*sheet));
    if (m_sheet->rows.empty()) {
        // An empty result brings the grid back to its designed rows and leaves it blank.
        grdList->setMaxRows(mutuality::kMinRows);
        return;
    }
    showSheet();
}

void frmMutuality::showSheet()
{
    // Example: a list of 10 rows gives a grid of 30 rows, and a list of 40 gives 41.
    const int n = int(m_sheet->rows.size());
    // One empty row always follows the list; a short list brings the grid back to its designed rows.
    grdList->showRows(std::make_shared<mutuality::SheetRows>(m_sheet, byMode), std::max(mutuality::kMinRows, n + 1));
    setFilledRows(n);
    // The boxes take the totals in boxCols order, with the balance last.
    txtSum[0]->setText(sumText(double(m_sheet->quantityTotal)));
    txtSum[1]->setText(sumText(double(m_sheet->saleTotal)));
    txtSum[2]->setText(sumText(double(m_sheet->dcTotal)));
    txtSum[3]->setText(sumText(double(m_sheet->collectTotal)));
    txtSum[4]->setText(sumText(double(m_sheet->balanceTotal)));
    SpreadGoCell(grdList, 1, 1);
}

void frmMutuality::openDeciList()
{
    FrmDeciList* list = ui::Forms::get<FrmDeciList>();
    list->setOpener(this);
    // Purchase mode lists suppliers. Sale mode lists the whole class when byGubun is CuWhole, and
    // the general class otherwise.
    const int mode = byMode == 0 ? int(CuSupplier) : (byGubun == CuWhole ? int(CuWhole) : int(CuGeneral));
    // The period boxes' texts are passed as they stand, not the period that was listed.
    list->InitForm(mode, txtInput_1->text(), txtInput_2->text());
    ui::runModal(list);
    // Nothing of the list survives it.
    ui::Forms::unload<FrmDeciList>();
}

std::shared_ptr<const rows::RowSource> frmMutuality::printedRows() const
{
    // The print walks the same shared sheet, using the current mode.
    return MutualityPrintRows(m_sheet, byMode);
}

QMap<int, QString> frmMutuality::reportFormulas() const
{
    const bool purchase = byMode == 0;
    // Besides the title and the captions, the formulas carry the listed period's first and last
    // dates as sDate1 and sDate2.
    return {
        { 0, purchase ? QStringLiteral("title = '구매 상호별 현황'") : QStringLiteral("title = '판매 고객별 현황'") },
        { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) },
        { 3, purchase ? QStringLiteral("head1 = '구매금액'") : QStringLiteral("head1 = '판매금액'") },
        { 4, purchase ? QStringLiteral("head2 = '지불금액'") : QStringLiteral("head2 = '수금금액'") },
        { 5, purchase ? QStringLiteral("head3 = '미불잔액'") : QStringLiteral("head3 = '미수잔액'") }
    };
}
