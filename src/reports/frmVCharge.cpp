/*
 * Lists a period's goods lines per staff member or vehicle, with a subtotal row after each, and
 * prints them through the VCharge work table. The rows can be narrowed by a staff box, an oil box,
 * the period and the customer class. RefreshList builds a VChargeFilter from the boxes and reads a
 * VChargeSheet from the year file the period names. It shares that sheet with the grid through
 * SheetRows, which reads fields as rows are drawn. The toolbar's two drop-down buttons switch the
 * list mode or the customer class and then search again; keepClassOfList restores the class when
 * that search is refused. The filter of the list shown is kept in m_listed, so a failed search can
 * read that list again.
 */
#include "reports/frmVCharge.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/rows/RowSource.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportLookups.h"
#include "reports/YearPass.h"
#include "stock/frmChargeList.h"
#include "stock/frmOilList.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <limits>

namespace {

namespace vcharge {
// Ten data columns, numbered as grid columns from 1; grid column 0 is hidden.
constexpr int kCols = 10;
// Floor on the grid's row count: showSheet never shows fewer rows than this, however short the
// list.
constexpr int kMinRows = 27;
// Grid column of each field. SheetRows::value adds one to the source column it is asked for, to
// compare against these.
constexpr int kChargeCol = 1, kCustomerCol = 2, kOilCol = 3, kQuantityCol = 4, kSaleCol = 5, kDcCol = 6,
              kCollectCol = 7, kNonPayCol = 8, kDateCol = 9, kCodeCol = 10;
// Rows the grid shows without scrolling, as the window was drawn.
constexpr int kShownRows = 20;

// Back colour of subtotal rows, returned by backColor.
const QColor kSubtotalColor(255, 211, 211);

// The list as the grid shows it (source column c in grid column c + 1), read from the sheet as the
// rows are drawn: a year is most of its lines.
class SheetRows final : public rows::RowSource
{
public:
    // Holding the shared pointer keeps the sheet alive for as long as the grid holds this source,
    // even after the window's m_sheet is pointed at another sheet.
    explicit SheetRows(std::shared_ptr<const VChargeSheet> sheet)
        : m_sheet(std::move(sheet))
    {
    }
    // One name per source column, in the order of the kXxxCol constants minus one.
    QStringList columns() const override
    {
        return { QStringLiteral("Charge"), QStringLiteral("Customer"), QStringLiteral("Oil"), QStringLiteral("Quantity"),
            QStringLiteral("Sale"), QStringLiteral("DC"), QStringLiteral("Collect"), QStringLiteral("NonPay"),
            QStringLiteral("Date"), QStringLiteral("Code") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override;
    // Ordinary rows get a default-constructed QColor; only subtotal rows are tinted.
    QColor backColor(int row) const override
    {
        return m_sheet->rows[size_t(row)].subtotal ? kSubtotalColor : QColor();
    }

private:
    std::shared_ptr<const VChargeSheet> m_sheet;
};
} // namespace vcharge
const QString kSubtotalText = QStringLiteral("▶소계");

const QString kByStaff = QStringLiteral("담당별 거래 현황");
const QString kByDate = QStringLiteral("일자별 거래 내역");

QVariant vcharge::SheetRows::value(int row, int column) const
{
    const VChargeRow& r = m_sheet->rows[size_t(row)];
    // The first switch covers the columns filled on every row, subtotal rows included. The figures
    // go out as double, so the columns' number formats apply.
    switch (column + 1) {
    case kChargeCol:
        // A subtotal row shows the marker in the charge column in place of a staff member or
        // vehicle.
        return r.subtotal ? kSubtotalText : r.charge;
    case kQuantityCol:
        // Quantity is derived through VChargeLitres, not read straight from a field.
        return double(VChargeLitres(r));
    case kSaleCol:
        return double(r.sale);
    case kDcCol:
        return double(r.dc);
    case kCollectCol:
        return double(r.collect);
    case kNonPayCol:
        return double(r.nonPay);
    default:
        break;
    }
    // Subtotal rows leave customer, oil, date and code empty, so a subtotal row carries no
    // counterpart code for showCustomer to look up.
    if (r.subtotal) return QString();
    switch (column + 1) {
    case kCustomerCol:
        return r.customer;
    case kOilCol:
        return r.oil;
    case kDateCol:
        return r.date;
    case kCodeCol:
        // The code goes out as text because showCustomer reads it back from the hidden code column
        // with GetCellText.
        return QString::number(r.code);
    default:
        return QVariant();
    }
}

} // namespace

// The last argument names the code column, which is hidden below but stays readable.
frmVCharge::frmVCharge()
    : ReportFrame(VChargeWorkTable, vcharge::kCols, vcharge::kMinRows, vcharge::kCodeCol)
{
    setWindowTitle(QStringLiteral("담당자별 거래 현황"));
    buildControls();

    pnlTitle[0]->setText(QStringLiteral("담 당 자"));
    ui::fitLineEditTo(txtInput_0, widest::firmName());
    // txtChaCode and txtOilCode are hidden and disabled. They are handed to the pick pop-ups
    // through SetObject, alongside the visible name boxes.
    txtChaCode = new QLineEdit(this);
    txtChaCode->setObjectName(QStringLiteral("txtChaCode"));
    txtChaCode->setVisible(false);
    txtChaCode->setEnabled(false);
    txtOilCode = new QLineEdit(this);
    txtOilCode->setObjectName(QStringLiteral("txtOilCode"));
    txtOilCode->setVisible(false);
    txtOilCode->setEnabled(false);

    // The class toggle's label becomes the oil box's; the toolbar takes the toggle's place.
    pnlTitle[4]->setText(QStringLiteral("석 유 명"));
    // The oil box lives in the filter frame, so it sits in the same row as the staff and period
    // boxes.
    txtInput_3 = new QLineEdit(frmeInput_0);
    txtInput_3->setObjectName(QStringLiteral("txtInput_3"));
    ui::fitLineEditTo(txtInput_3, widest::oilName());
    pnlTitle[4]->setBuddy(txtInput_3);
    // Label first, then box, right after the end-date box. If the frame's layout is not a
    // QHBoxLayout, the box is made but left unplaced.
    if (auto* filter = qobject_cast<QHBoxLayout*>(frmeInput_0->layout())) {
        const int at = filter->indexOf(txtInput_2) + 1;
        filter->insertWidget(at, pnlTitle[4]);
        filter->insertWidget(at + 1, txtInput_3);
    }
    // Routes the oil box's focus and keys through eventFilter, where it has index 3.
    txtInput_3->installEventFilter(this);
    setTabOrder(txtInput_2, txtInput_3);
    setTabOrder(txtInput_3, btnSearch);
    // The longest hint stays whole in the row.
    pnlComment->setMinimumWidth(pnlComment->fontMetrics().horizontalAdvance(hint(0)) + 8);

    tbChange = new QToolBar(this);
    tbChange->setObjectName(QStringLiteral("tbChange"));
    tbChange->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button is a MenuButtonPopup. A click on its body calls tbChange_ButtonClick with the
    // button; each menu entry calls tbChange_ButtonMenuClick with that entry's object name as the
    // key.
    const auto dropDown = [this](const char* key, const QString& caption,
                              std::initializer_list<std::pair<const char*, const char*>> entries) {
        auto* button = new QToolButton(tbChange);
        button->setObjectName(QString::fromLatin1(key));
        button->setText(caption);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(button);
        for (const auto& [name, text] : entries) {
            QAction* action = menu->addAction(QString::fromUtf8(text));
            action->setObjectName(QString::fromLatin1(name));
            const QString entry = QString::fromLatin1(name);
            connect(action, &QAction::triggered, this, [this, entry] { tbChange_ButtonMenuClick(entry); });
        }
        button->setMenu(menu);
        connect(button, &QToolButton::clicked, this, [this, button] { tbChange_ButtonClick(button); });
        tbChange->addWidget(button);
        button->installEventFilter(this);
        return button;
    };
    keyCharge = dropDown("keyCharge", kByStaff, { { "skSTrade", "담당별 거래 집계 보기" }, { "skSDate", "일자별 거래 현황 보기" } });
    keyCustomer = dropDown("keyCustomer", QStringLiteral("일반 고객"),
        { { "skNormal", "일반 고객 보기" }, { "skWhole", "도매 고객 보기" } });
    // Sets a width floor a quarter of a caption width above the current size, so the button keeps
    // room as its caption swaps between the two classes.
    keyCustomer->setMinimumWidth(keyCustomer->sizeHint().width()
        + keyCustomer->fontMetrics().horizontalAdvance(QStringLiteral("도매 고객 ")) / 4);
    // Puts the toolbar first in the class row, the second item of btnGubun's parent layout;
    // btnGubun is then hidden.
    if (auto* classRow = qobject_cast<QBoxLayout*>(btnGubun->parentWidget()->layout()->itemAt(1)->layout()))
        classRow->insertWidget(0, tbChange);
    btnGubun->setVisible(false);

    // The strip carries this window's names and texts.
    const char* const captions[] = { "상호/성명", "전화번호", "주  소" };
    // Renames the strip's three caption labels and takes lblCaption as pnlView. showCustomer fills
    // pnlView with name, phone and address, in the order of its query.
    for (int i = 0; i < 3; ++i) {
        auto* caption = pnlState->findChild<QLabel*>(QStringLiteral("SSPanel%1").arg(i + 2));
        caption->setObjectName(QStringLiteral("pnlTitle_%1").arg(i + 5));
        caption->setText(QString::fromUtf8(captions[i]));
        lblCaption[size_t(i)]->setObjectName(QStringLiteral("pnlView_%1").arg(i));
        pnlView[size_t(i)] = lblCaption[size_t(i)];
    }
    pnlTitle[1]->setText(QStringLiteral("< 총    합    계  >"));

    // Column 0 and the code column are hidden; the code is still written to every data row and
    // read back by showCustomer.
    grdList->setColHidden(0, true);
    grdList->setColHidden(vcharge::kCodeCol, true);
    const char* const headers[] = { "차번호", "거래처명", "석유명", "유량", "판매금액", "D/C", "수금금액", "미수잔액",
        "거래일자", "거래처코드" };
    for (int c = 1; c <= vcharge::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    // Sums of a busy period outgrow the ranges the window was drawn with; a figure never goes blank.
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    for (int c = vcharge::kQuantityCol; c <= vcharge::kNonPayCol; ++c)
        grdList->setNumberFormat(c, whole);
    // Sample used to fit each money column and its total box.
    const QString widestSum = QStringLiteral("-9,999,999,999");
    grdList->fitColWidth(vcharge::kChargeCol, QStringLiteral("가나다라마바사아자차"));
    // Fitted a second time for the subtotal marker, which shares this column.
    grdList->fitColWidth(vcharge::kChargeCol, kSubtotalText);
    grdList->fitColWidth(vcharge::kCustomerCol, widest::firmName());
    grdList->fitColWidth(vcharge::kOilCol, widest::oilName());
    grdList->fitColWidth(vcharge::kQuantityCol, widest::quantity());
    for (int c = vcharge::kSaleCol; c <= vcharge::kNonPayCol; ++c)
        grdList->fitColWidth(c, widestSum);
    grdList->fitColWidth(vcharge::kDateCol, QStringLiteral("2026-12-31"));
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    // The totals label spans grid columns 0 through the oil column of the footer.
    sums->place(pnlTitle[1], 0, vcharge::kOilCol);
    // txtSum[i] sits under grid column kQuantityCol + i: quantity, sale, DC, collect and non-pay,
    // the same order showSheet writes them in. Each column is widened to fit its box.
    for (int i = 0; i < int(txtSum.size()); ++i) {
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        txtSum[size_t(i)]->setEnabled(false);
        grdList->fitColPixels(vcharge::kQuantityCol + i, ui::lineEditWidthFor(txtSum[size_t(i)], widestSum));
        sums->place(txtSum[size_t(i)], vcharge::kQuantityCol + i, vcharge::kQuantityCol + i);
    }
    // Minimum size: every column's width, plus header, kShownRows rows and both frame edges.
    grdList->setMinimumWidth(grdList->widthForColumns());
    grdList->setMinimumHeight(grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * vcharge::kShownRows + 2 * grdList->frameWidth());
    KeepFixedSize(this);
    // Creates the work table in the active year file when the window opens; the result is not
    // checked.
    CreateWorkTable(ActiveDB);
}

frmVCharge::~frmVCharge() = default;

void frmVCharge::InitForm(int mode)
{
    // The staff box starts empty.
    ReportFrame::InitForm(QString(), mode);
}

// Relabels the three money headers for purchase (0) or sale. It also resets the list mode and the
// customer class to by-staff and general, with the captions to match.
void frmVCharge::applyMode()
{
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("구매 담당자 현황") : QStringLiteral("판매 담당자 현황"));
    grdList->setCellText(vcharge::kSaleCol, 0, purchase ? QStringLiteral("구매금액") : QStringLiteral("판매금액"));
    grdList->setCellText(vcharge::kCollectCol, 0, purchase ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    grdList->setCellText(vcharge::kNonPayCol, 0, purchase ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
    m_listMode = 0;
    keyCharge->setText(kByStaff);
    byGubun = CuGeneral;
    keyCustomer->setText(QStringLiteral("일반 고객"));
}

// The base class toggle always stays hidden. Only keyCustomer follows shown, while the customer
// strip is always visible.
void frmVCharge::placeClassRow(bool shown)
{
    btnGubun->setVisible(false);
    keyCustomer->setVisible(shown);
    // QToolBar hides its widgets through their actions.
    for (QAction* action : tbChange->actions()) {
        if (tbChange->widgetForAction(action) == keyCustomer) action->setVisible(shown);
    }
    pnlState->setVisible(true);
}

// Indices follow the box order used in eventFilter: staff, start date, end date, oil.
QString frmVCharge::hint(int index) const
{
    switch (index) {
    case 0:
        return QStringLiteral("Enter(엔터)키로 담당자를 선택하십시오.");
    case 1:
        return QStringLiteral("조회기간의 시작일자 입니다.");
    case 2:
        return QStringLiteral("조회기간의 끝일자 입니다.");
    case 3:
        return QStringLiteral("Enter(엔터)키로 조회하세요.");
    default:
        return QString();
    }
}

bool frmVCharge::windowKey(int key)
{
    if (key != Qt::Key_Escape) return false; // F1 does nothing here
    CloseChildWindow(this);
    return true;
}

bool frmVCharge::eventFilter(QObject* watched, QEvent* event)
{
    // Only these four boxes are handled here; anything else goes to ReportFrame.
    const QObject* boxes[] = { txtInput_0, txtInput_1, txtInput_2, txtInput_3 };
    const auto found = std::find(std::begin(boxes), std::end(boxes), watched);
    if (found == std::end(boxes)) return ReportFrame::eventFilter(watched, event);
    const int index = int(found - std::begin(boxes));
    switch (event->type()) {
    case QEvent::FocusIn:
        pnlComment->setText(hint(index));
        break;
    case QEvent::FocusOut:
        filterLeft(index);
        break;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            return windowKey(Qt::Key_Escape);
        case Qt::Key_Up:
            // Up moves focus back and Down moves it forward; the arrows are consumed, so the boxes
            // never see them.
            MoveFocus(1);
            return true;
        case Qt::Key_Down:
            MoveFocus(0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens the staff pick in the staff box and the oil pick in the oil box. In
            // either date box it moves on.
            if (index == 0)
                searchStaff();
            else if (index == 3)
                searchOil();
            else
                MoveFocus(0);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list does not page from the boxes here.
            return true;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // For these boxes ReportFrame::eventFilter is skipped; only QWidget's handling runs after this
    // switch.
    return QWidget::eventFilter(watched, event);
}

// Four outcomes. On refusal, focus returns to the box. When nothing is found, a message names
// customers in sale mode and purchasers otherwise. With one match, the pop-up is closed and focus
// moves on. With several, the list opens under the box.
void frmVCharge::searchStaff()
{
    frmChargeList* pop = ui::Forms::get<frmChargeList>();
    pop->SetObject(txtChaCode, txtInput_0);
    const PickAnswer answer = pop->InitForm(txtInput_0->text(), 0);
    if (answer == PickRefused) {
        ui::Forms::unload<frmChargeList>();
        txtInput_0->setFocus();
        return;
    }
    if (answer == PickNone) {
        ui::Forms::unload<frmChargeList>();
        ui::showMessage(byMode == 1 ? QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.")
                                    : QStringLiteral("검색하고자 하는 구매소가 없습니다. 다시 검색하여 주십시요."),
            AppTitle);
        txtInput_0->setFocus();
        return;
    }
    if (answer == PickOne)
        ui::Forms::unload<frmChargeList>();
    else {
        pop->ShowUnder(txtInput_0);
        // Back from the pop-up straight to the field after the box.
        activateWindow();
        txtInput_1->setFocus();
        return;
    }
    MoveFocus(0);
}

void frmVCharge::searchOil()
{
    frmOilList* pop = ui::Forms::get<frmOilList>();
    pop->SetObject(txtOilCode, txtInput_3);
    // Unlike searchStaff, a miss gives no message.
    PickAnswer answer = pop->InitForm(txtInput_3->text(), 0);
    if (answer == PickRefused) {
        ui::Forms::unload<frmOilList>();
        txtInput_3->setFocus();
        return;
    }
    // Nothing found: every oil in use to choose from.
    if (answer == PickNone) answer = pop->InitForm(QString(), 0);
    if (answer == PickList) {
        pop->ShowUnder(txtInput_3);
        // Back from the pop-up straight to the field after the box.
        activateWindow();
        btnSearch->setFocus();
        return;
    }
    ui::Forms::unload<frmOilList>();
    MoveFocus(0);
}

void frmVCharge::tbChange_ButtonClick(QToolButton* button)
{
    // Nothing happens until the period boxes hold a typed period.
    if (!periodTyped()) return;
    // Class and caption before the change, for keepClassOfList to restore if the search is
    // refused.
    const int gubun = byGubun;
    const QString caption = keyCustomer->text();
    // The button body toggles whatever its menu would set: by-staff and by-date, or general and
    // wholesale.
    if (button == keyCharge)
        setListMode(m_listMode == 0 ? 1 : 0);
    else if (button == keyCustomer)
        setClass(byGubun == CuGeneral ? CuWhole : CuGeneral,
            byGubun == CuGeneral ? QStringLiteral("도매 고객 ") : QStringLiteral("일반 고객 "));
    RefreshList();
    keepClassOfList(gubun, caption);
}

void frmVCharge::tbChange_ButtonMenuClick(const QString& key)
{
    if (!periodTyped()) return;
    // Same sequence as tbChange_ButtonClick, with the entry's object name choosing the exact
    // state.
    const int gubun = byGubun;
    const QString caption = keyCustomer->text();
    if (key == QStringLiteral("skSTrade"))
        setListMode(0);
    else if (key == QStringLiteral("skSDate"))
        setListMode(1);
    else if (key == QStringLiteral("skNormal"))
        setClass(CuGeneral, QStringLiteral("일반 고객"));
    else if (key == QStringLiteral("skWhole"))
        setClass(CuWhole, QStringLiteral("도매 고객"));
    RefreshList();
    keepClassOfList(gubun, caption);
}

void frmVCharge::keepClassOfList(int gubun, const QString& caption)
{
    // A search refused (a period over two years, say) keeps the list shown: the button names its class.
    if (listedClass() && *listedClass() != byGubun) setClass(gubun, caption);
}

void frmVCharge::setListMode(int mode)
{
    // Both list modes list the same rows; the mode shows only in the button.
    m_listMode = mode;
    keyCharge->setText(mode == 0 ? kByStaff : kByDate);
}

void frmVCharge::setClass(int gubun, const QString& caption)
{
    byGubun = gubun;
    keyCustomer->setText(caption);
}

VChargeFilter frmVCharge::currentFilter() const
{
    // Empty staff or oil text goes into the filter unchanged.
    VChargeFilter filter;
    filter.mode = byMode;
    filter.gubun = byGubun;
    filter.staff = txtInput_0->text();
    filter.oil = txtInput_3->text();
    // A period counts only when the start box holds text and is not a blank mask.
    filter.period = !txtInput_1->text().isEmpty() && !txtInput_1->isBlank();
    filter.first = firstDay();
    filter.last = lastDay();
    return filter;
}

void frmVCharge::RefreshList()
{
    BusyCursor busy;
    const VChargeFilter filter = currentFilter();
    // A period no one year file answers is said, and the list shown stays; without a period the
    // year worked in is read.
    const auto yearFile = [](const VChargeFilter& f) {
        // Without a period the active year file is used.
        return f.period ? periodYearConnection(f.first, f.last) : ActiveDB;
    };
    // Probing first means an unanswerable period returns before anything is released, so the list
    // shown stays.
    if (!yearFile(filter)) return;
    const auto read = [&yearFile](const VChargeFilter& f) -> std::optional<VChargeSheet> {
        const DbPtr db = yearFile(f);
        if (!db) return std::nullopt;
        return ListOrRefusal([&] { return ReadVChargeList(db, f); });
    };
    // The list shown goes before the next is read, and what it held goes back to the system: kept,
    // a year's list and the next being built would be in memory at once.
    letGoOfListRows();
    // An empty sheet, so sheet() and writeWorkTable still have something to read while the next
    // one is loading.
    m_sheet = std::make_shared<const VChargeSheet>();
    shell::giveBackFreedMemory();
    std::optional<VChargeSheet> sheet = read(filter);
    // Only reached when a list was shown. A retry of that list that also fails falls through to
    // clear the grid.
    if (!sheet && m_listed) {
        // A search that failed (and said why) shows the list it was to replace, read again now that
        // what the failed one took is given back.
        sheet = read(*m_listed);
        if (sheet) {
            m_sheet = std::make_shared<const VChargeSheet>(std::move(*sheet));
            showSheet();
            return;
        }
    }
    clearList();
    if (!sheet) {
        // With no list to fall back on, the next failure does not retry.
        m_listed.reset();
        listFailed();
        return;
    }
    m_listed = filter;
    m_sheet = std::make_shared<const VChargeSheet>(std::move(*sheet));
    showSheet();
}

void frmVCharge::showSheet()
{
    const int n = int(m_sheet->rows.size());
    // Example: 10 rows give 27. Then 40 rows give max(27, 41) = 41, and 30 rows keep 41. Then 5
    // rows drop back to 27.
    m_rows = n < vcharge::kMinRows ? vcharge::kMinRows : std::max(m_rows, n + 1);
    grdList->showRows(std::make_shared<vcharge::SheetRows>(m_sheet), m_rows);
    setFilledRows(n);
    txtSum[0]->setText(QString::number(m_sheet->quantityTotal));
    txtSum[1]->setText(QString::number(m_sheet->saleTotal));
    txtSum[2]->setText(QString::number(m_sheet->dcTotal));
    txtSum[3]->setText(QString::number(m_sheet->collectTotal));
    txtSum[4]->setText(QString::number(m_sheet->nonPayTotal));
    // Fills the strip for the active row, or row 1 when the active row is the header or none.
    showCustomer(std::max(1, grdList->activeRow()));
}

void frmVCharge::showCustomer(int row)
{
    // Row 0 is the header.
    if (row <= 0) return;
    // Subtotal rows and empty rows yield no code, and then the strip is blanked.
    const std::optional<qint64> code = CounterpartCode(GetCellText(grdList, vcharge::kCodeCol, row));
    RsPtr rs;
    if (code)
        rs = OpenDB(QStringLiteral("SELECT C_Name, Tel_Home, Addr1 FROM Customer WHERE Code = ?"), true, { *code });
    const bool found = rs && !rs->eof();
    for (int i = 0; i < 3; ++i)
        pnlView[size_t(i)]->setText(found ? rs->value(i).toString() : QString());
}

bool frmVCharge::CreateWorkTable(const DbPtr& db)
{
    return CreateVChargeWorkTable(db);
}

WorkTableWrite frmVCharge::writeWorkTable(const DbPtr& db)
{
    // Writes the sheet shown, so a print follows the last list read.
    return WriteVChargeWorkTable(db, *m_sheet);
}

QMap<int, QString> frmVCharge::reportFormulas() const
{
    const bool purchase = byMode == 0;
    // Formula slots: 0 is the title, 1 and 2 are the period of the list shown, and 3 to 5 are the
    // money headers by mode.
    return { { 0, purchase ? QStringLiteral("title = '구매 차량번호 현황'") : QStringLiteral("title = '판매 차량번호 현황'") },
        { 1, formula("sDate1", listedFirst()) }, { 2, formula("sDate2", listedLast()) },
        { 3, purchase ? QStringLiteral("head1 = '구매금액'") : QStringLiteral("head1 = '판매금액'") },
        { 4, purchase ? QStringLiteral("head2 = '지불금액'") : QStringLiteral("head2 = '수금금액'") },
        { 5, purchase ? QStringLiteral("head3=  '미불잔액'") : QStringLiteral("head3 = '미수잔액'") } };
}

// Accepts without calling ReportFrame::closeEvent.
void frmVCharge::closeEvent(QCloseEvent* event)
{
    // VCharge outlives the window: the last print's rows stay until the next loading or the end.
    event->accept();
}
