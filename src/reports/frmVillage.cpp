/*
 * Lists the customers of a district over a period, in sale mode only, with each one's quantity,
 * sale amount and number of trades. The list is printed through the Village work table. The
 * constructor hides the counterpart box and shifts the period boxes' names down. It then adds a
 * district box after the period boxes, with three totals under the figure columns. RefreshList
 * reads a VillageSheet from the year file the period names and hands it to the grid through
 * SheetRows, which reads the shared sheet as rows are drawn. A failed search leaves the list shown
 * as it was.
 */
#include "reports/frmVillage.h"
#include "reports/YearPass.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/rows/RowSource.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

namespace village {
// Five data columns, numbered as grid columns from 1; column 0 is hidden.
constexpr int kCols = 5;
constexpr int kMinRows = 29;
constexpr int kPhoneCol = 1, kAddrCol = 2, kQuantityCol = 3, kSaleCol = 4, kCountCol = 5;
// Rows the grid shows without scrolling, used for its minimum height.
constexpr int kShownRows = 22;

// The list as the grid shows it (source column c in grid column c + 1), read from the sheet as the
// rows are drawn: a year of every district is a row for most customers.
class SheetRows final : public rows::RowSource
{
public:
    explicit SheetRows(std::shared_ptr<const VillageSheet> sheet)
        : m_sheet(std::move(sheet))
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Phone"), QStringLiteral("Addr"), QStringLiteral("Quantity"), QStringLiteral("Sale"),
            QStringLiteral("Count") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override
    {
        const VillageRow& r = m_sheet->rows[size_t(row)];
        switch (column + 1) {
        case kPhoneCol:
            return r.phone;
        case kAddrCol:
            return r.addr;
        case kQuantityCol:
            // Quantity and sale are optional per row and leave the cell empty when absent; the
            // count always shows.
            return r.quantity ? QVariant(double(VillageQuantity(r))) : QVariant();
        case kSaleCol:
            return r.sale ? QVariant(double(*r.sale)) : QVariant();
        case kCountCol:
            return double(r.count);
        default:
            return QVariant();
        }
    }

private:
    std::shared_ptr<const VillageSheet> m_sheet;
};
} // namespace village

} // namespace

// Key column 0: no counterpart code column here.
frmVillage::frmVillage()
    : ReportFrame(VillageWorkTable, village::kCols, village::kMinRows, 0)
{
    setWindowTitle(QStringLiteral("지역별(동) 집계"));
    buildControls();
    // No counterpart here; the period boxes come first, then the district.
    txtInput_0->hide();
    // The three visible boxes take the names txtInput_0 to txtInput_2, in display order; the
    // hidden counterpart box is renamed apart.
    txtInput_0->setObjectName(QStringLiteral("txtCounterpart"));
    txtInput_1->setObjectName(QStringLiteral("txtInput_0"));
    txtInput_2->setObjectName(QStringLiteral("txtInput_1"));
    txtDistrict = new QLineEdit(frmeInput_0);
    txtDistrict->setObjectName(QStringLiteral("txtInput_2"));
    ui::fitLineEditTo(txtDistrict, QStringLiteral("가나다라마바사동"));
    txtDistrict->installEventFilter(this);
    pnlTitle[0]->setText(QStringLiteral("동/읍/면"));
    pnlTitle[0]->setBuddy(txtDistrict);
    if (auto* filter = qobject_cast<QHBoxLayout*>(frmeInput_0->layout())) {
        // The label moves after the end-date box, and the district box follows the label.
        filter->removeWidget(pnlTitle[0]);
        filter->insertWidget(filter->indexOf(txtInput_2) + 1, pnlTitle[0]);
        filter->insertWidget(filter->indexOf(pnlTitle[0]) + 1, txtDistrict);
    }
    setTabOrder(txtInput_2, txtDistrict);
    setTabOrder(txtDistrict, btnSearch);
    pnlTitle[4]->setObjectName(QStringLiteral("SSPanel2"));
    pnlTitle[1]->setObjectName(QStringLiteral("SSPanel1"));
    pnlTitle[1]->setText(QStringLiteral("합      계"));

    grdList->setColHidden(0, true);
    const char* const headers[] = { "전화번호", "주   소", "유량", "판매금액", "거래횟수" };
    for (int c = 1; c <= village::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    // Quantity prints without thousands separators; sale and count keep them.
    grid::NumberFormat plain = whole;
    plain.thousands = false;
    grdList->setNumberFormat(village::kQuantityCol, plain);
    grdList->setNumberFormat(village::kSaleCol, whole);
    grdList->setNumberFormat(village::kCountCol, whole);
    // Widths as drawn, then fitted to sample texts.
    const double designed[] = { 12.75, 44.35, 12.75, 14, 10.5 };
    for (int c = 1; c <= village::kCols; ++c)
        grdList->setColWidth(c, designed[c - 1]);
    grdList->fitColWidth(village::kPhoneCol, widest::phone());
    grdList->fitColWidth(village::kAddrCol, widest::address());
    grdList->fitColWidth(village::kQuantityCol, QStringLiteral("-9999999999"));
    grdList->fitColWidth(village::kSaleCol, QStringLiteral("-99,999,999,999"));
    grdList->fitColWidth(village::kCountCol, QStringLiteral("9,999,999"));
    // Three totals, under columns 3 to 5; the frame's other two boxes are not used.
    const char* const sumNames[] = { "txtSum_3", "txtSum_4", "txtSum_5" };
    // Names the three boxes after the grid columns they sit under, 3 to 5.
    for (int i = 0; i < 3; ++i) {
        txtSum[size_t(i)]->setObjectName(QString::fromLatin1(sumNames[i]));
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        grdList->fitColPixels(village::kQuantityCol + i, ui::lineEditWidthFor(txtSum[size_t(i)], QStringLiteral("-99,999,999,999")));
    }
    txtSum[3]->hide();
    txtSum[4]->hide();
    grdList->setMinimumWidth(grdList->widthForColumns());
    grdList->setMinimumHeight(grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * village::kShownRows + 2 * grdList->frameWidth());
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    // The totals label spans grid columns 0 through the address column.
    sums->place(pnlTitle[1], 0, village::kAddrCol);
    for (int i = 0; i < 3; ++i)
        sums->place(txtSum[size_t(i)], village::kQuantityCol + i, village::kQuantityCol + i);
    KeepFixedSize(this);
    CreateWorkTable(ActiveDB);
}

frmVillage::~frmVillage() = default;

void frmVillage::InitForm(const QString& sData)
{
    // The mode is always 1, so the base class runs in sale mode.
    ReportFrame::InitForm(sData, 1);
}

void frmVillage::applyMode()
{
    setWindowTitle(QStringLiteral("지역별(동) 판매 현황 조회"));
}

// The shown flag is ignored: the base class toggle is always placed, and the customer strip is
// hidden.
void frmVillage::placeClassRow(bool /*shown*/)
{
    // The toggle shows whatever the wholesale setting says; there is no customer strip.
    ReportFrame::placeClassRow(true);
    pnlState->setVisible(false);
}

bool frmVillage::windowKey(int key)
{
    if (key != Qt::Key_Escape) return false; // no F1 here
    CloseChildWindow(this);
    return true;
}

// No customer strip, so a row change shows nothing.
void frmVillage::showCustomer(int /*row*/)
{
}

bool frmVillage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the district box is handled here; the other boxes go to ReportFrame.
    if (watched != txtDistrict) return ReportFrame::eventFilter(watched, event);
    // The district hint stays when the box is left, until another box or the grid takes the focus.
    if (event->type() == QEvent::FocusIn) pnlComment->setText(QStringLiteral("동/읍/면을 입력하세요"));
    // Non-key events of the district box bypass ReportFrame::eventFilter.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape closes the window first; any other key falls through.
    if (windowKey(key)) return true;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // PageUp and PageDown scroll the grid from the box; modifiers are dropped from the copy
        // sent.
        QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grdList, &copy);
        return true;
    }
    case Qt::Key_Up:
        MoveFocus(1);
        return true;
    case Qt::Key_Down:
    // Down, Return and Enter all move forward, so Enter starts no search here.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveFocus(0);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmVillage::RefreshList()
{
    BusyCursor busy;
    VillageFilter filter;
    filter.gubun = byGubun;
    filter.first = firstDay();
    filter.last = lastDay();
    filter.district = txtDistrict->text();
    // A search that fails (and says why) leaves the list shown as it was.
    const DbPtr db = periodYearConnection(filter.first, filter.last);
    if (!db) return;
    std::optional<VillageSheet> sheet = ListOrRefusal([&] { return ReadVillageList(db, filter); });
    if (!sheet) return;
    // The grid is cleared only after a successful read.
    clearList();
    m_sheet = std::make_shared<const VillageSheet>(std::move(*sheet));

    const int n = int(m_sheet->rows.size());
    // One empty row always stays below the list; the grid is never lowered while the window is open.
    m_rows = std::max({ m_rows, village::kMinRows, n + 1 });
    grdList->showRows(std::make_shared<village::SheetRows>(m_sheet), m_rows);
    setFilledRows(n);
    txtSum[0]->setText(QString::number(m_sheet->quantityTotal));
    txtSum[1]->setText(QString::number(m_sheet->saleTotal));
    txtSum[2]->setText(QString::number(m_sheet->countTotal));
}

bool frmVillage::CreateWorkTable(const DbPtr& db)
{
    return CreateVillageWorkTable(db);
}

WorkTableWrite frmVillage::writeWorkTable(const DbPtr& db)
{
    return WriteVillageWorkTable(db, *m_sheet);
}

QMap<int, QString> frmVillage::reportFormulas() const
{
    // Only the listed period is passed; title and headers come from the report itself.
    return { { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) } };
}
