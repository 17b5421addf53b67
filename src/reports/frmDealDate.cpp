#include "reports/frmDealDate.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/modDao.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/rows/RowSource.h"
#include "platform/grid/GridFooter.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportLookups.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <limits>

namespace {

namespace dealdate {
constexpr int kCols = 11;
constexpr int kMinRows = 25;
constexpr int kDateCol = 1, kNameCol = 2, kOilCol = 3, kQuantityCol = 4, kCostCol = 5, kSaleCol = 6, kDcCol = 7,
              kCollectCol = 8, kNonPayCol = 9, kCodeCol = 10, kCardCol = 11;
// Rows the grid shows without scrolling, as the window was drawn.
constexpr int kShownRows = 20;

const QColor kPaymentColor(0, 0, 255);

// The list as the grid shows it (source column c in grid column c + 1), read from the sheet as the
// rows are drawn: a year is most of a million rows.
class SheetRows final : public rows::RowSource
{
public:
    SheetRows(std::shared_ptr<const DealDateSheet> sheet, QString paymentLabel)
        : m_sheet(std::move(sheet))
        , m_paymentLabel(std::move(paymentLabel))
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Oil"), QStringLiteral("Quantity"),
            QStringLiteral("Cost"), QStringLiteral("Sale"), QStringLiteral("DC"), QStringLiteral("Collect"),
            QStringLiteral("NonPay"), QStringLiteral("Code"), QStringLiteral("Card") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override
    {
        const DealDateRow& r = m_sheet->rows[size_t(row)];
        switch (column + 1) {
        case kDateCol:
            return r.date;
        case kNameCol:
            return r.name;
        case kOilCol:
            return r.payment ? m_paymentLabel : r.oil;
        case kCardCol:
            return r.card;
        case kCodeCol:
            return QString::number(r.code);
        case kQuantityCol:
            return r.quantity;
        case kCostCol:
            return r.cost;
        case kSaleCol:
            return double(r.sale);
        case kDcCol:
            return double(r.dc);
        case kCollectCol:
            return double(r.collect);
        case kNonPayCol:
            return double(r.nonPay);
        default:
            return QVariant();
        }
    }
    QColor foreColor(int row) const override { return m_sheet->rows[size_t(row)].payment ? kPaymentColor : QColor(); }

private:
    std::shared_ptr<const DealDateSheet> m_sheet;
    QString m_paymentLabel;
};
} // namespace dealdate

// A counterpart's rows stand together, day after day: the later year's goods rows go after the
// earlier year's of the same counterpart, and so do its payments, which follow all goods rows.
DealDateSheet joinYears(DealDateSheet earlier, DealDateSheet later)
{
    DealDateSheet joined;
    joined.rows.reserve(earlier.rows.size() + later.rows.size());
    const auto byCode = [](const DealDateRow& a, const DealDateRow& b) { return a.code < b.code; };
    const auto paymentsOf = [](DealDateRows& rows) {
        return std::find_if(rows.begin(), rows.end(), [](const DealDateRow& r) { return r.payment; });
    };
    const auto earlierPayments = paymentsOf(earlier.rows), laterPayments = paymentsOf(later.rows);
    std::merge(std::make_move_iterator(earlier.rows.begin()), std::make_move_iterator(earlierPayments),
        std::make_move_iterator(later.rows.begin()), std::make_move_iterator(laterPayments),
        std::back_inserter(joined.rows), byCode);
    std::merge(std::make_move_iterator(earlierPayments), std::make_move_iterator(earlier.rows.end()),
        std::make_move_iterator(laterPayments), std::make_move_iterator(later.rows.end()),
        std::back_inserter(joined.rows), byCode);
    joined.quantityTotal = earlier.quantityTotal + later.quantityTotal;
    joined.saleTotal = earlier.saleTotal + later.saleTotal;
    joined.dcTotal = earlier.dcTotal + later.dcTotal;
    joined.collectTotal = earlier.collectTotal + later.collectTotal;
    return joined;
}

// Each year file holds its own year's lines: a period running into the next year reads that file
// too, or its days would go unlisted while the boxes still name them. The files are read in year
// order; a year without a file has no lines to give. A later file is read from its first day on: the
// lines without a counterpart that the carry-over took along from the year before are listed once,
// from their own year's file.
std::optional<DealDateSheet> readLaterYears(DealDateSheet sheet, const ReportFilter& filter)
{
    if (filter.first.isEmpty() || filter.last.isEmpty()) return sheet;
    const int first = filter.first.left(4).toInt();
    const int last = filter.last.left(4).toInt();
    for (int year = first + 1; year <= last; ++year) {
        const QString path = DealDateYearFile(QString::number(year));
        QString refusal;
        const DbPtr db = OpenNeighbourYear(path, &refusal);
        if (!db) {
            // A year with no file has no lines; one that is there but cannot be read is said, never
            // left out of the list unseen.
            if (refusal.isEmpty()) continue;
            ShowError(refusal, AppTitle);
            return std::nullopt;
        }
        ReportFilter ownYear = filter;
        ownYear.first = QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
        if (const QString unreadable = NeighbourYearReadRefusal(db, path, DealDateListStatements(ownYear));
            !unreadable.isEmpty()) {
            ShowError(unreadable, AppTitle);
            return std::nullopt;
        }
        std::optional<DealDateSheet> later = ReadDealDateList(db, ownYear);
        if (!later) return std::nullopt;
        sheet = joinYears(std::move(sheet), std::move(*later));
    }
    return sheet;
}

} // namespace

frmDealDate::frmDealDate()
    : ReportFrame(DealDateWorkTable, dealdate::kCols, dealdate::kMinRows, dealdate::kCodeCol)
{
    setWindowTitle(QStringLiteral("구매 일자별 현황"));
    buildControls();

    const char* const captions[] = { "상호/성명", "주       소", "전화번호" };
    for (int i = 0; i < 3; ++i)
        pnlState->findChild<QLabel*>(QStringLiteral("SSPanel%1").arg(i + 2))->setText(QString::fromUtf8(captions[i]));
    // The strip's captions are named as drawn: SSPanel4 the telephone, SSPanel3 the address.
    auto* phone = pnlState->findChild<QLabel*>(QStringLiteral("SSPanel3"));
    auto* address = pnlState->findChild<QLabel*>(QStringLiteral("SSPanel4"));
    phone->setObjectName(QStringLiteral("SSPanel4"));
    phone->setText(QStringLiteral("전화번호"));
    address->setObjectName(QStringLiteral("SSPanel3"));
    address->setText(QStringLiteral("주       소"));
    pnlTitle[1]->setObjectName(QStringLiteral("SSPanel1"));
    pnlTitle[1]->setText(QStringLiteral("< 총    합    계 >"));

    grdList->setColHidden(0, true);
    grdList->setColHidden(dealdate::kCodeCol, true);
    const char* const headers[] = { "일자", "상호/성명", "석유명", "유량", "단가", "구매금액", "D/C", "지불금액", "미불잔액",
        "고객코드", "카드번호" };
    for (int c = 1; c <= dealdate::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    // Sums of a busy period outgrow the ranges the window was drawn with; a figure never goes blank.
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    grid::NumberFormat price = whole;
    price.decimals = 2;
    for (int c = dealdate::kQuantityCol; c <= dealdate::kNonPayCol; ++c)
        grdList->setNumberFormat(c, c == dealdate::kCostCol ? price : whole);

    const QString widestSum = QStringLiteral("-9,999,999,999");
    grdList->fitColWidth(dealdate::kDateCol, QStringLiteral("2026-12-31"));
    grdList->fitColWidth(dealdate::kNameCol, widest::firmName());
    grdList->fitColWidth(dealdate::kOilCol, QStringLiteral("< 지불금액 >"));
    grdList->fitColWidth(dealdate::kOilCol, widest::oilName());
    grdList->fitColWidth(dealdate::kQuantityCol, widest::quantity());
    grdList->fitColWidth(dealdate::kCostCol, widest::price());
    for (int c = dealdate::kSaleCol; c <= dealdate::kNonPayCol; ++c)
        grdList->fitColWidth(c, widestSum);
    grdList->fitColWidth(dealdate::kCardCol, QStringLiteral("0000000000"));

    // Each total carries its own label above it.
    auto* labels = new grid::GridFooter(grdList, this);
    labels->setObjectName(QStringLiteral("frmeSumLabels"));
    const char* const sumLabels[] = { "유     량", "구매 금액", "D/C 금액", "지불 금액", "미불 금액" };
    const int boxCols[] = { dealdate::kQuantityCol, dealdate::kSaleCol, dealdate::kDcCol, dealdate::kCollectCol, dealdate::kNonPayCol };
    for (int i = 0; i < int(pnlSum.size()); ++i) {
        auto* label = new QLabel(QString::fromUtf8(sumLabels[i]), this);
        label->setObjectName(QStringLiteral("pnlSum_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        ui::raisePanel(label);
        pnlSum[size_t(i)] = label;
        labels->place(label, boxCols[i], boxCols[i]);
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        txtSum[size_t(i)]->setEnabled(false);
        grdList->fitColPixels(boxCols[i], ui::lineEditWidthFor(txtSum[size_t(i)], widestSum));
        grdList->fitColPixels(boxCols[i], label->sizeHint().width());
    }
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) main->insertWidget(main->indexOf(sums), labels);
    sums->place(pnlTitle[1], 0, dealdate::kOilCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], boxCols[i], boxCols[i]);
    grdList->setMinimumWidth(grdList->widthForColumns());
    m_gridHeight = grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * dealdate::kShownRows + 2 * grdList->frameWidth();
    grdList->setMinimumHeight(m_gridHeight);

    connect(grdList, &grid::Grid::cellClicked, this, &frmDealDate::headerClicked);
    connect(grdList, &grid::Grid::focusEntered, this,
        [this] { pnlComment->setText(QStringLiteral("[일자별 또는 상호/성명 정렬 : 그리드의 헤드부분을 클릭]")); });
    KeepFixedSize(this);
}

frmDealDate::~frmDealDate() = default;

void frmDealDate::applyMode()
{
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("구매 일자별 현황") : QStringLiteral("판매 일자별 조회"));
    pnlTitle[0]->setText(QStringLiteral("판매처(&F1)"));
    grdList->setCellText(dealdate::kSaleCol, 0, purchase ? QStringLiteral("구매금액") : QStringLiteral("판매금액"));
    grdList->setCellText(dealdate::kCollectCol, 0, purchase ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    grdList->setCellText(dealdate::kNonPayCol, 0, purchase ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
    pnlSum[1]->setText(purchase ? QStringLiteral("구매 금액") : QStringLiteral("판매 금액"));
    pnlSum[3]->setText(purchase ? QStringLiteral("지불 금액") : QStringLiteral("수금 금액"));
    pnlSum[4]->setText(purchase ? QStringLiteral("미불 금액") : QStringLiteral("미수 금액"));
}

void frmDealDate::placeClassRow(bool shown)
{
    ReportFrame::placeClassRow(shown);
    // The grid takes the class row's place while it is hidden; the window keeps its size.
    const int classRow = btnGubun->sizeHint().height() + layout()->spacing();
    grdList->setMinimumHeight(m_gridHeight + (shown ? 0 : classRow));
}

QString frmDealDate::paymentLabel() const
{
    return byMode == 0 ? QStringLiteral("< 지불금액 >") : QStringLiteral("< 수금금액 >");
}

void frmDealDate::filterLeft(int index)
{
    // An emptied counterpart box lifts the counterpart filter from the next rebuild.
    if (index == 0 && txtInput_0->text().isEmpty()) txtCusCode->clear();
    ReportFrame::filterLeft(index);
}

bool frmDealDate::counterpartFilterOn() const
{
    // Only the code the last search chose filters: text typed into the box and never searched for
    // does not, and leaving the box empty lifts the filter.
    return !txtCusCode->text().trimmed().isEmpty();
}

bool frmDealDate::openYear(const QString& yearOf)
{
    DAO_CloseObj(m_yearDb);
    const QString path = DealDateYearFile(yearOf);
    if (!QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), AppTitle);
        return false;
    }
    dao::Error error;
    // Shared, and only read through: the year file may be the one the rest of the program writes.
    m_yearDb = OpenYearFileToRead(path, &error);
    if (!m_yearDb) {
        // Held exclusively by another program, or not a database: the layer says which.
        ShowError(error.description, AppTitle);
        return false;
    }
    // Read through its page cache, not mapped: a pass the parts cannot share (a file another desk
    // has replaced meanwhile) would otherwise map most of a year into the program.
    m_yearDb->scalar(QStringLiteral("PRAGMA mmap_size = 0"));
    return true;
}

std::optional<DealDateSheet> frmDealDate::readSheet(const ReportFilter& filter)
{
    std::optional<DealDateSheet> sheet = ReadDealDateList(m_yearDb, filter);
    if (sheet) sheet = readLaterYears(std::move(*sheet), filter);
    return sheet;
}

void frmDealDate::RefreshList()
{
    BusyCursor busy;
    const QString yearOf = txtInput_1->text();
    // A year file that is not there or does not open leaves the list as it was.
    if (!openYear(yearOf)) return;
    const ReportFilter filter = listFilter();
    // A later year's file the period runs into that cannot be read is said before anything is let go
    // of: the list shown stays.
    if (!filter.first.isEmpty() && !filter.last.isEmpty())
        for (int year = filter.first.left(4).toInt() + 1; year <= filter.last.left(4).toInt(); ++year)
            if (const QString refusal = NeighbourYearRefusal(DealDateYearFile(QString::number(year))); !refusal.isEmpty()) {
                ShowError(refusal, AppTitle);
                return;
            }
    // The list shown goes before the next is read: kept, a year's list and the next being built
    // would be in memory at once.
    letGoOfListRows();
    m_sheet = std::make_shared<const DealDateSheet>();
    std::optional<DealDateSheet> sheet = readSheet(filter);
    if (!sheet && m_listed) {
        // A search that failed (and said why) shows the list it was to replace, read again now that
        // what the failed one took is given back.
        if (openYear(m_listed->yearOf)) sheet = readSheet(m_listed->filter);
        if (sheet) {
            m_sheet = std::make_shared<const DealDateSheet>(std::move(*sheet));
            showSheet();
            return;
        }
    }
    clearList();
    if (!sheet) {
        m_listed.reset();
        listFailed();
        return;
    }
    m_listed = Listed { yearOf, filter };
    m_sheet = std::make_shared<const DealDateSheet>(std::move(*sheet));
    showSheet();
}

void frmDealDate::showSheet()
{
    const int n = int(m_sheet->rows.size());
    // One empty row always follows the list; a short list brings the grid back to its designed rows.
    grdList->showRows(std::make_shared<dealdate::SheetRows>(m_sheet, paymentLabel()), std::max(dealdate::kMinRows, n + 1));
    setFilledRows(n);
    txtSum[0]->setText(QString::number(m_sheet->quantityTotal));
    txtSum[1]->setText(QString::number(m_sheet->saleTotal));
    txtSum[2]->setText(QString::number(m_sheet->dcTotal));
    txtSum[3]->setText(QString::number(m_sheet->collectTotal));
    txtSum[4]->setText(QString::number(m_sheet->unpaidTotal()));
    SpreadGoCell(grdList, 1, 1);
}

void frmDealDate::headerClicked(int col, int row)
{
    if (row != 0 || (col != dealdate::kDateCol && col != dealdate::kNameCol)) return;
    BusyCursor busy;
    // Sorted as a list of its own: a print still laying out the list as it was keeps it.
    auto sorted = std::make_shared<DealDateSheet>(*m_sheet);
    SortDealDateRows(sorted->rows, col);
    m_sheet = std::move(sorted);
    showSheet();
}

std::shared_ptr<const rows::RowSource> frmDealDate::printedRows() const
{
    return DealDatePrintRows(m_sheet, paymentLabel());
}

QMap<int, QString> frmDealDate::reportFormulas() const
{
    const bool purchase = byMode == 0;
    return {
        { 0, purchase ? QStringLiteral("title = '구매 일자별 현황'") : QStringLiteral("title = '판매 일자별 현황'") },
        { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) },
        { 3, purchase ? QStringLiteral("head1 = '구매금액'") : QStringLiteral("head1 = '판매금액'") },
        { 4, purchase ? QStringLiteral("head2 = '지불금액'") : QStringLiteral("head2 = '수금금액'") },
        { 5, purchase ? QStringLiteral("head3 = '미불잔액'") : QStringLiteral("head3 = '미수잔액'") }
    };
}

void frmDealDate::closeEvent(QCloseEvent* event)
{
    DAO_CloseObj(m_yearDb);
    ReportFrame::closeEvent(event);
}
