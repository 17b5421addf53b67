#include "ledger/frmTrade.h"
#include "core/BalanceRule.h"

#include "core/GridHelpers.h"
#include "core/MapSketch.h"
#include "core/ModCommon.h"
#include "core/SchemaUpgrade.h"
#include "core/StoredValues.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "core/modDao.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "ledger/FrmSummary.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LineValues.h"
#include "ledger/TradeLine.h"
#include "ledger/frmVDeci.h"
#include "links/CallerQueue.h"
#include "platform/grid/Grid.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"
#include "stock/frmChargeList.h"
#include "stock/frmNewCharge.h"
#include "stock/frmNewOil.h"
#include "stock/frmOilList.h"
#include "stock/frmStock.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QPushButton>
#include <algorithm>
#include <new>
#include <vector>

namespace {

// The window's frame in twips (15 a pixel), as it was drawn.
constexpr int kTwips = 15;
namespace trade {
constexpr int kWidth = 15210, kHeight = 8910;
} // namespace trade
constexpr int kBarHeight = 465;
constexpr int kGridTop = 510, kGridHeight = 4020;
constexpr int kLastYearTop = 4545, kLastYearHeight = 3255;
constexpr int kInfoTop = 7890, kInfoHeight = 945;
// The hint line: over the class toggle in purchase mode, which does not use it; beside it in sale mode.
constexpr int kHintTop = 45, kHintHeight = 360;
constexpr int kHintLeftPurchase = 4035, kHintLeftSale = 6525;

constexpr int px(int twips)
{
    return (twips + kTwips / 2) / kTwips;
}

const QColor kRed(255, 0, 0);

const char* const kListIndex = "Trade_List";

// The hints of the hint line, by the column the cursor goes to; the line is as wide as the longest.
const char* const kHints[] = { "일자를 변경하세요.", "전화 4자리, 상호, 번지로 검색", "구분을 선택하세요.",
    "석유명을 입력하세요.  [검색:Enter]", "판매량을 입력하세요.", "구매량을 입력하세요.",
    "판매단가를 입력하세요.", "구매단가를 입력하세요.", "판매금액을 입력하세요.", "구매금액을 입력하세요.",
    "D/C 금액을 입력하세요.", "수금금액을 입력하세요.", "지불금액을 입력하세요.",
    "차번호를 입력하세요.  [검색:Enter]" };

// Headers by column; the mode's own for 5, 6, 7, 9 and 10 are set by InitForm.
const char* const kHeaders[TradeColCount]
    = { "일자", "상호명", "구분", "석유명", "구매량", "구매단가", "구매금액", "D/C금액", "지불금액", "잔금",
          "담당/차번호", "거래처코드", "석유코드", "담당자코드", "코드" };
// Widths in the grid's character units.
const double kWidths[TradeColCount]
    = { 5, 20.75, 5.87, 18, 9.37, 10, 10.75, 10.62, 10.62, 10.62, 10.87, 0, 0, 0, 0 };

// The information panel's captions by panel number, and the order they are laid out in.
const char* const kInfoCaptions[7] = {
    "고  객  명 :", "미수 금액 :", "전화 번호 :", "주소 위치 :", "메모 사항 :", "최종 거래 :", "코      드 :"
};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The columns every list of the window reads, in the grid's order: the date as "MM-DD" (the payment
// date of a row without a deal date), the kind as the mode's text, the unpaid amount. The quantity
// column is shown as the window formats it, so it comes raw after the grid's columns, and the row's
// stamp after it: what a write from the line is checked against.
const char* const kListColumns
    = "SELECT CASE WHEN DealDate IS NOT NULL AND DealDate <> '' THEN substr(DealDate, 6, 5) "
      "WHEN DeciDate IS NOT NULL AND DeciDate <> '' THEN substr(DeciDate, 6, 5) ELSE '' END AS MD, "
      "CuComp, CASE WHEN Section = ? THEN ? ELSE ? END AS Kind, OilName, NULL AS QuantityText, Cost, "
      "SaleUnit, "
      "DC, Collect, " ORVANE_GOODS_UNPAID_SQL " AS NoPay, Charge, CuCode, OCode, CCode, Code, Quantity, %1 FROM Trade "
      "WHERE CuSection = ? AND (Section = ? OR Section = 5) AND Reserve = 0";
const char* const kMonthLimit = " AND DealDate BETWEEN ? AND ?";
const char* const kCodeLimit = " AND CuCode = ?";
const char* const kListOrder = " ORDER BY DealDate, CuComp, Section, Code";
// The same order for one customer's lines: the "+" keeps the planner from walking the whole class in
// the list index for its order, so it finds the customer's few lines by the customer index and sorts.
const char* const kCustomerOrder = " ORDER BY +DealDate, CuComp, Section, Code";
// The previous year's lines of one customer come in the order of their shown date.
const char* const kLastYearOrder = " ORDER BY MD, CuComp, Section, Code";

// The quantity column as the ledger formats quantities; the raw quantity follows the grid's columns
// in every list. A month repeats few quantities, so each is formatted once.
void showQuantities(grid::Grid* g, dao::Recordset& rs, int rows)
{
    std::vector<QString> quantities;
    quantities.reserve(size_t(rows));
    QHash<double, QString> formatted;
    for (int r = 0; r < rows; ++r) {
        rs.move(r);
        const QVariant v = rs.value(TradeColCount);
        if (v.isNull()) {
            quantities.emplace_back();
            continue;
        }
        // Read as the start-up's pass reads it, whether or not it has run on this file; a text that
        // says no plain number is shown as it is stored.
        const std::optional<double> figure = StoredFigure(v);
        if (!figure) {
            quantities.push_back(v.toString());
            continue;
        }
        const double quantity = *figure;
        auto it = formatted.constFind(quantity);
        if (it == formatted.constEnd()) it = formatted.insert(quantity, text::formatQuantity(quantity));
        quantities.push_back(*it);
    }
    g->setColumnTexts(ColQuantity, 1, std::move(quantities));
}

} // namespace

TradeListQuery BuildTradeListQuery(int tradeMode, int cuClass, const QString& code, bool wholeFile,
    const QString& year, const QString& month)
{
    TradeListQuery q;
    const int goods = tradeMode == SectionPurchase ? SectionPurchase : SectionSale;
    const int cuSection = tradeMode == SectionPurchase ? int(CuSupplier) : cuClass;
    q.sql = s(kListColumns).arg(TradeRowShape().stampSql());
    q.params = { goods, ::KindText(tradeMode, false), ::KindText(tradeMode, true), cuSection, goods };
    if (!wholeFile) {
        const QDate last = LastDayOfMonth(year, month);
        q.sql += s(kMonthLimit);
        q.params << QDate(last.year(), last.month(), 1) << last;
    }
    if (!code.isEmpty()) {
        q.sql += s(kCodeLimit);
        const std::optional<qint32> number = CodeOf(code);
        q.params << (number ? QVariant(*number) : QVariant(code));
    }
    q.sql += s(code.isEmpty() ? kListOrder : kCustomerOrder);
    return q;
}

bool EnsureTradeListIndex(dao::Database& db)
{
    for (const dao::IndexDef& index : db.indexes(QStringLiteral("Trade"))) {
        if (index.name.compare(QLatin1String(kListIndex), Qt::CaseInsensitive) == 0) return true;
    }
    return db.execute(
               QStringLiteral("CREATE INDEX \"%1\" ON \"Trade\" (\"CuSection\", \"DealDate\", \"CuComp\", "
                              "\"Section\", \"Code\")")
                   .arg(QLatin1String(kListIndex)))
        >= 0;
}

QString frmTrade::searchHint()
{
    return QStringLiteral("전화 4자리, 상호, 번지로 검색");
}

QString frmTrade::statusHelp()
{
    return QStringLiteral(
        "[전체보기:ESC]  [신규등록:F2]  [삭제:F4]  [약식 집계:F5]  [결재내역조회:F8]  [항목,내역 이동:↑.↓]");
}

frmTrade::frmTrade()
{
    setFont(ui::formFont());
    buildControls();
    layoutControls();

    // Form_Load. The list and the writes name one file: the start-up year's, even when an earlier
    // opening left the shared connection on another year.
    chkLastYear->setChecked(false);
    const QString startYear = dao::resolvePathNoCase(YearDBPath);
    if (!startYear.isEmpty() && (!ActiveDB || QFileInfo(ActiveDB->path()) != QFileInfo(startYear))
        && OpenYearDB(startYear))
        TellYearOpened();
    if (ActiveDB) EnsureTradeListIndex(*ActiveDB);
    m_lastYearPath = LastYearDBPath(QString::number(shell::today().year()));
    if (ui::Forms::isLoaded<frmStock>()) ui::Forms::unload<frmStock>();
    connect(&RowNews::hub(), &RowNews::written, this, &frmTrade::showWrittenRows);
}

frmTrade::~frmTrade()
{
    // The grid's focus leaves as the children go; no handler of this window may see it.
    grdList->disconnect(this);
    if (m_activation) QObject::disconnect(m_activation);
    if (m_yearFocus) QObject::disconnect(m_yearFocus);
}

void frmTrade::buildControls()
{
    auto caption = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    lblYYMM = caption("lblYYMM", QStringLiteral("작업년월"));
    ui::raisePanel(lblYYMM);
    CmbYY = new QComboBox(this);
    CmbYY->setObjectName(QStringLiteral("CmbYY"));
    lblYY = caption("lblYY", QStringLiteral("년"));
    CmbMM = new QComboBox(this);
    CmbMM->setObjectName(QStringLiteral("CmbMM"));
    lblMM = caption("lblMM", QStringLiteral("월"));
    lblSection = caption("lblSection", QStringLiteral("고객구분"));
    ui::raisePanel(lblSection);
    btnSection = ui::makeButton(this, "btnSection", QStringLiteral("일반고객"));
    pnlCaption = new QLabel(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setFrameShadow(QFrame::Sunken);
    pnlCaption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    btnCIDList = ui::makeButton(this, "btnCIDList", QStringLiteral("수신전화목록"));
    btnSort = ui::makeButton(this, "btnSort", QStringLiteral("정렬(&S)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("종료(&X)"));
    // The callers' list window lives with the main window, which enables this button when it opens
    // the entry; built on its own, the window has no list to show.
    btnCIDList->setEnabled(false);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    setUpGrid(grdList);
    grdList->setEditable(true);
    grdList->setEditModePermanent(true);
    grdList->setMaxRows(1);

    pnlLastyear = new QFrame(this);
    pnlLastyear->setObjectName(QStringLiteral("pnlLastyear"));
    pnlLastyear->setFrameShape(QFrame::Panel);
    lblLastYearTitle = new QLabel(QStringLiteral("전년도 거래내역"), pnlLastyear);
    lblLastYearTitle->setObjectName(QStringLiteral("lblLastYearTitle"));
    lblLastYear = new QLabel(pnlLastyear);
    lblLastYear->setObjectName(QStringLiteral("lblLastYear"));
    lblLastYearNote = new QLabel(pnlLastyear);
    lblLastYearNote->setObjectName(QStringLiteral("lblLastYearNote"));
    lblLastYearNote->setStyleSheet(QStringLiteral("color: red"));
    grdLastYear = new grid::Grid(pnlLastyear);
    grdLastYear->setObjectName(QStringLiteral("grdLastYear"));
    setUpGrid(grdLastYear);
    grdLastYear->setMaxRows(0);
    // Its unit prices in whole numbers; nothing typed into it goes anywhere.
    grdLastYear->setNumberFormat(ColPrice, grid::NumberFormat { 0, true, -9999999999.0, 9999999999.0 });
    grdLastYear->setEditable(false);
    pnlLastyear->hide();

    pnlInfoFrame = new QFrame(this);
    pnlInfoFrame->setObjectName(QStringLiteral("pnlInfoFrame"));
    pnlInfoFrame->setFrameShape(QFrame::Panel);
    pnlInfoFrame->setFrameShadow(QFrame::Raised);
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(s(kInfoCaptions[i]), pnlInfoFrame);
        l->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        lblInfo[size_t(i)] = l;
        auto* v = new QLabel(pnlInfoFrame);
        v->setObjectName(QStringLiteral("pnlInfo_%1").arg(i));
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        v->setTextInteractionFlags(Qt::NoTextInteraction);
        pnlInfo[size_t(i)] = v;
    }
    pnlInfo[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkLastYear = new QCheckBox(QStringLiteral("작년거래보기"), pnlInfoFrame);
    chkLastYear->setObjectName(QStringLiteral("chkLastYear"));
    btnMap = ui::makeButton(pnlInfoFrame, "btnMap", QString());
    btnStock = ui::makeButton(pnlInfoFrame, "btnStock", QStringLiteral("재고현황(&S)"));
    // The panel beside the customer's details is reached by the mouse (and the stock by Alt+S), not
    // by Tab: from the grid Tab goes straight to the year list, and no stop lies out of sight.
    for (QWidget* w : std::initializer_list<QWidget*> { chkLastYear, btnMap, btnStock })
        w->setFocusPolicy(Qt::ClickFocus);

    auto hidden = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        return box;
    };
    txtCuCode = hidden("txtCuCode");
    txtOCode = hidden("txtOCode");
    txtCCode = hidden("txtCCode");
    txtMapFile = hidden("txtMapFile");
    txtPost = hidden("txtPost");
    lblCard = new QLabel(this);
    lblCard->setObjectName(QStringLiteral("lblCard"));
    lblCard->hide();
    pnlhead = new QLabel(this);
    pnlhead->setObjectName(QStringLiteral("pnlhead"));
    pnlhead->hide();

    connect(btnSection, &QPushButton::clicked, this, &frmTrade::btnSection_Click);
    connect(btnSort, &QPushButton::clicked, this, &frmTrade::btnSort_Click);
    connect(btnStock, &QPushButton::clicked, this, &frmTrade::btnStock_Click);
    connect(btnMap, &QPushButton::clicked, this, &frmTrade::btnMap_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmTrade::btnExit_Click);
    connect(grdList, &grid::Grid::leaveCell, this, &frmTrade::grdList_LeaveCell);
    connect(grdList, &grid::Grid::keyDown, this, &frmTrade::grdList_KeyDown);
    connect(grdList, &grid::Grid::editModeChanged, this, &frmTrade::grdList_EditMode);
    connect(grdList, &grid::Grid::entryRefused, this, &frmTrade::grdList_EntryRefused);
    connect(grdList, &grid::Grid::cellEntered, this, [this](int col, int) {
        // Where a handler sent the cursor on (or back) the hint follows it.
        if (!PopupOpen) showHint(col);
    });
    // Arrows step through the years without opening them (a year between without its file would
    // send the list back); the year opens on Enter, from the drop-down, or as the focus leaves.
    CmbYY->installEventFilter(this);
    connect(CmbYY, &QComboBox::activated, this, &frmTrade::CmbYY_Click);
    connect(CmbMM, &QComboBox::activated, this, &frmTrade::CmbMM_Click);
    m_yearFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == CmbYY) CmbYY_GotFocus();
    });
    connect(chkLastYear, &QCheckBox::toggled, this, &frmTrade::chkLastYear_Click);
    connect(grdList, &grid::Grid::keyUp, this, &frmTrade::grdList_KeyUp);
    connect(grdList, &grid::Grid::cellClicked, this, &frmTrade::grdList_Click);
    connect(grdList, &grid::Grid::focusEntered, this, &frmTrade::grdList_GotFocus);
    connect(grdList, &grid::Grid::focusLeft, this, &frmTrade::grdList_LostFocus);
}

void frmTrade::setUpGrid(grid::Grid* g)
{
    g->setMaxCols(TradeColCount);
    for (int col = 1; col <= TradeColCount; ++col) {
        g->setCellText(col, 0, s(kHeaders[col - 1]));
        g->setColWidth(col, kWidths[col - 1]);
    }
    g->setColumnMaxLength(ColDate, 5);
    g->setColumnList(ColKind, { ::KindText(SectionSale, false), ::KindText(SectionSale, true) });
    g->setColumnMaxLength(ColQuantity, 60);
    g->setColumnAlignment(ColQuantity, Qt::AlignRight | Qt::AlignVCenter);
    // Room for more digits than an amount may have: a typed amount too long for the ledger reaches
    // its range check and is refused with a message, rather than vanishing from the cell unsaid.
    // The cells that are written take any text, so what is no number is refused with a message, as
    // in the quantity cell, rather than kept out of the cell key by key.
    g->setNumberFormat(ColPrice, grid::NumberFormat { 2, true, -999999999999.99, 999999999999.99, true, true });
    for (const int col : { ColAmount, ColDC, ColCollect })
        g->setNumberFormat(col, grid::NumberFormat { 0, true, -999999999999.0, 999999999999.0, false, true });
    g->setNumberFormat(ColUnpaid, grid::NumberFormat { 0, true, -999999999999.0, 999999999999.0 });
    // The staff and vehicle cell's own limit (its design width is 10 characters).
    g->setColumnMaxLength(ColCharge, 12);

    // What the operator reads must show whole in this font.
    g->fitColWidth(ColDate, QStringLiteral("00-00"));
    g->fitColWidth(ColCustomer, widest::firmName());
    g->fitColWidth(ColKind, QStringLiteral("판매"));
    g->fitColWidth(ColOil, widest::oilName());
    g->fitColWidth(ColQuantity, text::formatQuantity(-MaxQuantity));
    g->fitColWidth(ColPrice, widest::price());
    for (const int col : { ColAmount, ColDC, ColCollect, ColUnpaid })
        g->fitColWidth(col, QStringLiteral("-2,147,483,648"));
    g->fitColWidth(ColCharge, widest::vehicle());
    // The record codes, hidden; held as numbers, they read back as the plain code.
    for (int col = ColCuCode; col <= ColCode; ++col) {
        g->setNumberFormat(col, grid::NumberFormat { 0, false, -2147483648.0, 2147483647.0 });
        g->setColHidden(col, true);
    }
}

void frmTrade::layoutControls()
{
    // The bar: year and month, the class toggle, the hint line, the buttons; each box at least as
    // wide as what it shows.
    const int barTop = px(kHintTop);
    const int rowHeight = std::max(px(kHintHeight), CmbYY->sizeHint().height());
    int x = 4;
    auto place = [&](QWidget* w, int minWidth = 0) {
        const int width = std::max(minWidth, w->sizeHint().width());
        w->setGeometry(x, barTop, width, rowHeight);
        x += width + 2;
    };
    place(lblYYMM, lblYYMM->fontMetrics().horizontalAdvance(lblYYMM->text()) + 12);
    CmbYY->addItem(QStringLiteral("0000"));
    CmbMM->addItem(QStringLiteral("00"));
    place(CmbYY);
    place(lblYY, lblYY->fontMetrics().horizontalAdvance(lblYY->text()) + 4);
    place(CmbMM);
    place(lblMM, lblMM->fontMetrics().horizontalAdvance(lblMM->text()) + 4);
    CmbYY->clear();
    CmbMM->clear();
    x = std::max(x, px(kHintLeftPurchase));
    place(lblSection, lblSection->fontMetrics().horizontalAdvance(lblSection->text()) + 12);
    btnSection->setText(QStringLiteral("도매고객"));
    place(btnSection);
    btnSection->setText(QStringLiteral("일반고객"));
    const int saleLeft = std::max(x, px(kHintLeftSale));
    int buttonsWidth = 0;
    for (QPushButton* b : { btnCIDList, btnSort, btnExit })
        buttonsWidth
            += std::max(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(b->text()) + 16) + 2;
    // The hint line shows its longest hint whole.
    int hintWidth = 0;
    for (const char* hint : kHints)
        hintWidth = std::max(hintWidth, pnlCaption->fontMetrics().horizontalAdvance(s(hint)));
    hintWidth += 2 * pnlCaption->frameWidth() + 8;
    const int width
        = std::max({ px(trade::kWidth), grdList->widthForColumns(), saleLeft + hintWidth + 4 + buttonsWidth + 4 });
    grdList->setGeometry(0, px(kGridTop), width, px(kLastYearTop + kLastYearHeight) - px(kGridTop));
    pnlLastyear->setGeometry(0, px(kLastYearTop), width, px(kLastYearHeight));
    const int titleHeight = lblLastYearTitle->sizeHint().height() + 4;
    lblLastYearTitle->setGeometry(4, 2, lblLastYearTitle->sizeHint().width(), titleHeight);
    lblLastYear->setGeometry(lblLastYearTitle->sizeHint().width() + 12, 2, 60, titleHeight);
    const int noteLeft = lblLastYearTitle->sizeHint().width() + 80;
    lblLastYearNote->setGeometry(noteLeft, 2, std::max(0, width - noteLeft - 4), titleHeight);
    grdLastYear->setGeometry(0, titleHeight + 2, width, px(kLastYearHeight) - titleHeight - 2);

    // The information panel: three rows of caption and value, the check box and buttons at the right.
    auto* info = new QGridLayout(pnlInfoFrame);
    info->setContentsMargins(4, 2, 4, 2);
    info->setHorizontalSpacing(4);
    info->setVerticalSpacing(1);
    auto cell = [&](int panel, int row, int col, int span = 1) {
        info->addWidget(lblInfo[size_t(panel)], row, col);
        info->addWidget(pnlInfo[size_t(panel)], row, col + 1, 1, span);
    };
    cell(6, 0, 0);
    cell(0, 0, 2);
    cell(1, 0, 4);
    cell(2, 1, 0);
    cell(3, 1, 2, 3);
    cell(5, 2, 0);
    cell(4, 2, 2, 3);
    info->addWidget(chkLastYear, 0, 6);
    info->addWidget(btnMap, 1, 6);
    info->addWidget(btnStock, 2, 6);
    info->setColumnStretch(3, 1);
    const QFontMetrics fm(pnlInfo[0]->font());
    pnlInfo[6]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000000000")) + 8);
    pnlInfo[0]->setMinimumWidth(fm.horizontalAdvance(widest::firmName()) + 8);
    pnlInfo[1]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("-2,147,483,648 ")) + 8);
    pnlInfo[2]->setMinimumWidth(fm.horizontalAdvance(widest::phone()) + 8);
    pnlInfo[5]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000-00-00")) + 8);
    pnlInfo[3]->setMinimumWidth(fm.horizontalAdvance(widest::address()) + 8);
    btnMap->setMinimumWidth(btnMap->fontMetrics().horizontalAdvance(QStringLiteral("약도없슴")) + 16);
    const QSize infoHint = pnlInfoFrame->sizeHint();
    const int infoHeight = std::max(px(kInfoHeight), infoHint.height());
    const int fullWidth = std::max(width, infoHint.width());
    grdList->resize(fullWidth, grdList->height());
    pnlLastyear->resize(fullWidth, pnlLastyear->height());
    grdLastYear->resize(fullWidth, grdLastYear->height());
    pnlInfoFrame->setGeometry(0, px(kInfoTop), fullWidth, infoHeight);

    // The buttons keep to the right edge; the hint line reaches up to them.
    int right = fullWidth - 4;
    for (QPushButton* b : { btnExit, btnSort, btnCIDList }) {
        const int w = std::max(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(b->text()) + 16);
        right -= w;
        b->setGeometry(right, barTop, w, rowHeight);
        right -= 2;
    }
    pnlCaption->setGeometry(saleLeft, barTop, right - 2 - saleLeft, rowHeight);
    pnlCaption->setProperty("saleLeft", saleLeft);
    pnlCaption->setProperty("purchaseLeft", lblSection->x());
    pnlCaption->setProperty("right", right);
    setFixedSize(fullWidth, std::max(px(trade::kHeight), px(kInfoTop) + infoHeight));
    placeHintLine();
}

void frmTrade::placeHintLine()
{
    const bool purchase = TradeMode == SectionPurchase;
    const int left = pnlCaption->property(purchase ? "purchaseLeft" : "saleLeft").toInt();
    const int right = pnlCaption->property("right").toInt();
    pnlCaption->setGeometry(left, pnlCaption->y(), right - 2 - left, pnlCaption->height());
    pnlCaption->raise();
    lblSection->setVisible(!purchase);
    btnSection->setVisible(!purchase);
}

void frmTrade::InitForm(int nMode)
{
    SettingUp = true;
    grdList->clearSheet();

    TradeMode = nMode == SectionPurchase ? SectionPurchase : SectionSale;
    const QDate today = shell::today();
    CmbYY->clear();
    CmbMM->clear();
    FillYearCombo(CmbYY, QString::number(today.year()));
    FillMonthCombo(CmbMM);
    CmbYY->setCurrentText(text::formatDate(today, QStringLiteral("YYYY")));
    CmbMM->setCurrentText(text::formatDate(today, QStringLiteral("MM")));
    YearOnFocus = CmbYY->currentText();
    EntryDate = text::formatDate(today, QStringLiteral("MM-DD"));

    const bool purchase = TradeMode == SectionPurchase;
    setWindowTitle(purchase ? QStringLiteral("석유 구매 등록") : QStringLiteral("석유 판매 등록"));
    CuClass = purchase ? int(CuSupplier) : int(CuGeneral);
    const QStringList headers = purchase
        ? QStringList { QStringLiteral("구매량"), QStringLiteral("구매단가"), QStringLiteral("구매금액"),
              QStringLiteral("지불금액"), QStringLiteral("미불금액") }
        : QStringList { QStringLiteral("판매량"), QStringLiteral("판매단가"), QStringLiteral("판매금액"),
              QStringLiteral("수금금액"), QStringLiteral("미수금액") };
    const int modeCols[] = { ColQuantity, ColPrice, ColAmount, ColCollect, ColUnpaid };
    for (int i = 0; i < 5; ++i)
        grdList->setCellText(modeCols[i], 0, headers[i]);
    pnlhead->setText(purchase ? QStringLiteral("구매소정보") : QStringLiteral("고객 정보"));
    btnSection->setText(QStringLiteral("일반고객"));
    lblInfo[1]->setText(purchase ? QStringLiteral("미불 금액 :") : QStringLiteral("미수 금액 :"));
    lblInfo[0]->setText(purchase ? QStringLiteral("상  호  명 :") : QStringLiteral("고  객  명 :"));
    KindText = ::KindText(TradeMode, false);
    placeHintLine();

    LoadTradeList(QString(), false);
    SettingUp = false;
    // The window opens with the typing in the grid.
    grdList->setFocus();
}

void frmTrade::LoadTradeList(const QString& code, bool wholeFile)
{
    bool ranOut = false;
    {
        ui::BusyCursor busy;
        const TradeListQuery q = BuildTradeListQuery(
            TradeMode, CuClass, code, wholeFile, CmbYY->currentText(), CmbMM->currentText());
        try {
            RsPtr rs = OpenDB(q.sql, true, q.params);
            m_listedYear = CmbYY->currentText();
            ListedRows = rs ? rs->recordCount() : 0;
            m_stamps.clear();
            if (rs) {
                grdList->loadRecordset(*rs, ListedRows + 1, TradeColCount);
                showQuantities(grdList, *rs, ListedRows);
                m_stamps.reserve(ListedRows);
                for (int r = 0; r < ListedRows; ++r) {
                    rs->move(r);
                    m_stamps.insert(rs->value(ColCode - 1).toInt(), rs->value(TradeColCount + 1).toLongLong());
                }
            } else {
                grdList->clearSheet();
                grdList->setMaxRows(1);
            }
        } catch (const std::bad_alloc&) {
            // A month that does not fit is not listed in part: the window stays, its list empty and
            // its entry line first, so nothing typed can land on a line it does not show.
            ranOut = true;
            m_listedYear = CmbYY->currentText();
            ListedRows = 0;
            m_stamps.clear();
            grdList->clearSheet();
            grdList->setMaxRows(1);
        }
        grdList->setBlockForeColor(ColUnpaid, 1, ColUnpaid, grdList->maxRows(), kRed);
    }
    if (ranOut) {
        shell::giveBackFreedMemory();
        ShowOutOfMemory();
    }

    if (SettingUp) {
        grdList->setColumnList(ColKind, { ::KindText(TradeMode, false), ::KindText(TradeMode, true) });
        EntryRow = ListedRows;
        toEmptyLine();
        pnlCaption->setText(searchHint());
    }
    if (chkLastYear->isChecked()) LoadLastYearList(code);
}

void frmTrade::toEmptyLine()
{
    const int emptyLine = ListedRows + 1;
    grdList->setCellText(ColDate, emptyLine, EntryDate);
    SpreadGoCell(grdList, ColCustomer, emptyLine);
}

void frmTrade::ClearCustomerInfo()
{
    m_panelCode.clear();
    for (int i = 0; i <= 5; ++i)
        pnlInfo[size_t(i)]->clear();
    btnMap->setText(QString());
    txtMapFile->clear();
    txtPost->clear();
}

bool frmTrade::ShowCustomerInfo(const QString& code)
{
    const CustomerInfo info = CustomerInfoOf(*ActiveDB, code, TradeMode, CuClass);
    m_panelCode = code;
    if (!info.found) {
        lblCard->clear();
        for (int i = 1; i <= 5; ++i)
            pnlInfo[size_t(i)]->clear();
        txtMapFile->clear();
        txtPost->clear();
        btnMap->setText(QString());
        m_customerName.clear();
        return false;
    }
    m_customerName = info.C_Name;
    lblCard->setText(info.U_Name);
    pnlInfo[0]->setText(info.C_Name);
    pnlInfo[1]->setText(info.BalanceText);
    pnlInfo[2]->setText(info.Tel_Home);
    pnlInfo[3]->setText(info.Addr1);
    pnlInfo[4]->setText(info.BNote);
    pnlInfo[5]->setText(info.LastTrade);
    pnlInfo[6]->setText(info.Code);
    txtMapFile->setText(info.MapFile);
    txtPost->setText(info.Post);
    btnMap->setText(info.MapCaption);
    return true;
}

bool frmTrade::SearchCustomerForRow(int row)
{
    PopupOpen = true;
    // What was typed counts as the cell's text.
    grdList->endEdit(true);
    const QString rowCode = GetCellText(grdList, ColCode, row);
    const QString search = GetCellText(grdList, ColCustomer, row);

    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCuCode);
    const PickAnswer answer = pop->InitForm(search, TradeMode, CuClass);
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
    } else if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        const QString noun = TradeMode == SectionPurchase ? QStringLiteral("구매소")
            : CuClass == CuWhole                          ? QStringLiteral("도매상")
                                                          : QStringLiteral("고객");
        const QString question = (search.isEmpty() ? QStringLiteral("등록된 ") : QStringLiteral("검색된 ")) + noun
            + QStringLiteral("이 없습니다.") + QStringLiteral("\r\n") + noun + QStringLiteral("을 등록하시겠습니까?");
        if (ui::showMessage(question, noun + QStringLiteral(" 검색"), ui::Buttons::YesNo, ui::Icon::Question,
                ui::Answer::Yes)
            == ui::Answer::Yes) {
            frmNewClient* add = ui::Forms::get<frmNewClient>();
            add->SetObject(txtCuCode);
            add->InitForm(search, quint8(TradeMode), quint8(CuClass));
            PlaceUnder(add, CmbYY);
            ui::runModal(add);
        }
    } else if (answer == PickOne) {
        ui::Forms::unload<frmClientList>();
    } else {
        pop->ShowUnder(currentCellAnchor());
    }

    bool taken = false;
    // A line is made only for a customer that is there.
    if (!txtCuCode->text().isEmpty() && ShowCustomerInfo(txtCuCode->text())) {
        const QString cuCode = txtCuCode->text();
        LoadTradeList(cuCode, true);
        EntryRow = ListedRows + 1;
        ++ListedRows;
        grdList->setMaxRows(ListedRows + 1);
        grdList->setBlockForeColor(ColUnpaid, 1, ColUnpaid, grdList->maxRows(), kRed);
        // A line changing its customer keeps its row; ChangeCustomer moves the old counterpart's share.
        QString code = rowCode;
        if (code.isEmpty()) {
            if (const std::optional<qint32> next = NextTradeCode(*ActiveDB)) code = QString::number(*next);
        }
        grdList->setCellText(ColCode, EntryRow, code);
        grdList->setCellText(ColDate, EntryRow, EntryDate);
        grdList->setCellText(ColCustomer, EntryRow, m_customerName);
        grdList->setCellText(ColKind, EntryRow, KindText);
        for (const int col : { ColQuantity, ColAmount, ColDC, ColCollect, ColUnpaid })
            grdList->setCellText(col, EntryRow, QStringLiteral("0"));
        grdList->setCellText(ColCuCode, EntryRow, cuCode);
        taken = true;
    }
    txtCuCode->clear();
    m_customerName.clear();
    NewEntryPending = false;
    PopupOpen = false;
    return taken;
}

bool frmTrade::SearchOil(int row)
{
    PopupOpen = true;
    grdList->endEdit(true);
    const QString search = GetCellText(grdList, ColOil, row);

    frmOilList* pop = ui::Forms::get<frmOilList>();
    pop->SetObject(txtOCode);
    const PickAnswer answer = pop->InitForm(search, quint8(TradeMode));
    if (answer == PickRefused) {
        ui::Forms::unload<frmOilList>();
    } else if (answer == PickNone) {
        ui::Forms::unload<frmOilList>();
        const QString question = search.isEmpty()
            ? QStringLiteral("등록된 석유가 없습니다.\r\n석유를 등록하시겠습니까?")
            : QStringLiteral("검색된 석유가 없습니다.\r\n입력한 석유를 등록하시겠습니까?");
        if (ui::showMessage(question, QStringLiteral("석유 검색"), ui::Buttons::YesNo, ui::Icon::Question,
                ui::Answer::Yes)
            == ui::Answer::Yes) {
            frmNewOil* add = ui::Forms::get<frmNewOil>();
            add->SetObject(txtOCode);
            add->InitForm(QString(), quint8(TradeMode));
            PlaceUnder(add, currentCellAnchor());
            ui::runModal(add);
        }
    } else if (answer == PickOne) {
        ui::Forms::unload<frmOilList>();
    } else {
        pop->ShowUnder(currentCellAnchor());
    }

    bool taken = false;
    const QString code = txtOCode->text();
    if (!code.isEmpty()) {
        if (TradeMode == SectionSale && StockLinked && CheckStock(*ActiveDB, code, 0) == StockEmpty) {
            ui::showMessage(QStringLiteral("석유 재고가 없습니다."), AppTitle);
            txtOCode->clear();
            PopupOpen = false;
            return false;
        }
        TradeLine line = lineAt(row);
        line.cell(ColOil) = LookupOil(*ActiveDB, code, line);
        line.cell(ColOCode) = code;
        putLine(line, row);
        txtOCode->clear();
        taken = true;
    }
    PopupOpen = false;
    return taken;
}

bool frmTrade::SearchCharge(int row)
{
    PopupOpen = true;
    grdList->endEdit(true);
    const QString search = GetCellText(grdList, ColCharge, row);
    const qint32 cuCode = CodeOf(GetCellText(grdList, ColCuCode, row)).value_or(0);

    frmChargeList* pop = ui::Forms::get<frmChargeList>();
    pop->SetObject(txtCCode);
    const PickAnswer answer = pop->InitForm(search, cuCode);
    if (answer == PickRefused) {
        ui::Forms::unload<frmChargeList>();
    } else if (answer == PickNone) {
        ui::Forms::unload<frmChargeList>();
        const QString question
            = (search.isEmpty() ? QStringLiteral("등록된 판매 담당/차량이 없습니다.")
                                : QStringLiteral("검색된 판매 담당/차량이 없습니다."))
            + QStringLiteral("\r\n판매 담당/차량을 등록하시겠습니까?");
        if (ui::showMessage(question, QStringLiteral("판매차량 검색"), ui::Buttons::YesNo, ui::Icon::Question,
                ui::Answer::Yes)
            == ui::Answer::Yes) {
            frmNewCharge* add = ui::Forms::get<frmNewCharge>();
            add->SetObject(txtCCode);
            // The typed text goes straight into the name box: the window keeps its own caption.
            add->txtInput[frmNewCharge::InName]->setText(search);
            ui::runModal(add);
        } else {
            grdList->setFocus();
        }
    } else if (answer == PickOne) {
        ui::Forms::unload<frmChargeList>();
    } else {
        pop->ShowUnder(currentCellAnchor());
    }

    const QString code = txtCCode->text();
    const bool taken = !code.isEmpty();
    if (taken) {
        grdList->setCellText(ColCharge, row, LookupChargeName(*ActiveDB, code));
        grdList->setCellText(ColCCode, row, code);
    } else {
        grdList->setCellText(ColCharge, row, QString());
    }
    txtCCode->clear();
    PopupOpen = false;
    return taken;
}

void frmTrade::btnSection_Click()
{
    if (btnSection->text() == QStringLiteral("일반고객")) {
        btnSection->setText(QStringLiteral("도매고객"));
        pnlhead->setText(QStringLiteral("도매상 정보"));
        CuClass = CuWhole;
    } else {
        btnSection->setText(QStringLiteral("일반고객"));
        pnlhead->setText(QStringLiteral("고객 정보"));
        CuClass = CuGeneral;
    }
    LoadTradeList(QString(), false);
    grdList->setFocus();
    toEmptyLine();
}

void frmTrade::btnSort_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadTradeList(QString(), false);
    pnlCaption->setText(searchHint());
    grdList->setFocus();
    toEmptyLine();
    QApplication::restoreOverrideCursor();
}

void frmTrade::btnStock_Click()
{
    auto* stock = ui::Forms::get<frmStock>();
    ShowChild(stock);
    stock->Refresh_Sheet();
    ShowFormFront(stock);
}

void frmTrade::btnExit_Click()
{
    CloseChildWindow(this);
}

void frmTrade::Form_Activate()
{
    SetStatus(statusHelp());
    grdList->setFocus();
}

TradeLine frmTrade::lineAt(int row) const
{
    TradeLine line;
    for (int col = 1; col <= TradeColCount; ++col)
        line.cell(col) = GetCellText(grdList, col, row);
    line.TradeMode = TradeMode;
    line.CuClass = CuClass;
    line.Year = CmbYY->currentText();
    line.SavedCellText = SavedCellText;
    line.StockLinked = StockLinked;
    if (const std::optional<qint32> code = CodeOf(line.cell(ColCode)); code && m_stamps.contains(*code))
        line.Stamp = m_stamps.value(*code);
    return line;
}

void frmTrade::putLine(const TradeLine& line, int row)
{
    for (int col = 1; col <= TradeColCount; ++col)
        grdList->setCellText(col, row, line.cell(col));
    if (const std::optional<qint32> code = CodeOf(line.cell(ColCode)); code && line.Stamp)
        m_stamps.insert(*code, *line.Stamp);
}

bool frmTrade::showStoredLine(const LedgerOutcome& out, const TradeLine& line, int row, int col)
{
    if (!out.changedElsewhere) return false;
    const QString code = line.cell(ColCode);
    if (out.rowGone)
        removeListedLine(row);
    else
        putLine(line, row);
    // The whole window shows what is stored while the operator reads why: the other lines the other
    // desk changed too, and the balance beside them.
    showStoredLines([](int) { return true; });
    if (const int at = out.rowGone ? 0 : rowOfCode(code); at > 0) {
        row = at;
        showLineCustomer(row);
    } else {
        refreshPanel();
    }
    showMessages(out);
    grdList->setFocus();
    SpreadGoCell(grdList, col, std::min(row, grdList->maxRows()));
    if (out.rowGone && ListedRows == 0) toEmptyLine();
    // What the operator typed waits in its cell over what is now shown, to be entered again or left.
    // A figure or a date, that is: a name typed for a search is searched again by its Enter.
    const bool figure = col == ColDate || (col >= ColQuantity && col <= ColCollect);
    if (m_settlingEdit && figure && !out.rowGone && rowOfCode(code) == row) grdList->keepTyped(col, row, m_typed);
    return true;
}

bool frmTrade::keepTypedAfterFailure(const LedgerOutcome& out, int col, int row)
{
    if (out.status != LedgerStatus::Failed || out.changedElsewhere) return false;
    // Nothing was written: the cells the write filled in from the typed text, or a pick made for it,
    // go back to what they showed.
    if (m_rowBeforeEdit == row)
        putLine(m_lineBeforeEdit, row);
    else
        grdList->setCellText(col, row, SavedCellText);
    showMessages(out);
    grdList->setFocus();
    SpreadGoCell(grdList, col, row);
    grdList->keepTyped(col, row, m_typed);
    return true;
}

void frmTrade::showStoredLines(const std::function<bool(int row)>& affected)
{
    if (!ActiveDB) return;
    struct Stored
    {
        int line;
        std::optional<TradeRow> row; // nothing: the row is gone
    };
    std::vector<Stored> changed;
    for (int row = 1; row <= ListedRows; ++row) {
        if (!affected(row)) continue;
        const QString text = GetCellText(grdList, ColCode, row);
        const std::optional<qint32> code = CodeOf(text);
        // Only a line the list read (or this window wrote) has a stamp to tell a change by.
        const auto listed = code ? m_stamps.constFind(*code) : m_stamps.constEnd();
        if (listed == m_stamps.constEnd()) continue;
        bool failed = false;
        const std::optional<qint64> now = TradeRowShape().read(*ActiveDB, *code, &failed);
        if (failed || now == *listed) continue;
        std::optional<TradeRow> stored;
        if (now) {
            stored = ReadTradeRow(*ActiveDB, text);
            if (!stored) continue;
        }
        changed.push_back({ row, std::move(stored) });
    }
    if (changed.empty()) return;

    const int activeCol = grdList->activeCol();
    const int activeRow = grdList->activeRow();
    int goneAbove = 0;
    bool reopen = false;
    for (const Stored& s : changed) {
        if (!s.row && s.line < activeRow) ++goneAbove;
        if (s.line == activeRow || (!s.row && s.line < activeRow)) reopen = true;
    }
    // Its editor would write the old text back into the line as if typed.
    if (reopen && grdList->isEditing()) grdList->endEdit(false);
    // From the bottom up, so a line that leaves moves none still to be shown.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        if (!it->row) {
            removeListedLine(it->line);
            continue;
        }
        TradeLine line = lineAt(it->line);
        FillLineFromRow(*it->row, line);
        putLine(line, it->line);
    }
    if (reopen && activeRow > 0) SpreadGoCell(grdList, activeCol, std::min(activeRow - goneAbove, ListedRows + 1));
}

void frmTrade::showWrittenRows(const WrittenRows& rows)
{
    if (!ActiveDB || !rows.isOn(ActiveDB.get())) return;
    if (rows.touches(QStringLiteral("Trade"))) {
        showStoredLines([this, &rows](int row) {
            const auto holds = [&](const char* column, int col) {
                const std::optional<qint32> code = CodeOf(GetCellText(grdList, col, row));
                return code && rows.mayHold(QStringLiteral("Trade"), QLatin1String(column), *code);
            };
            return holds("Code", ColCode) || holds("CuCode", ColCuCode);
        });
    }
    if (const std::optional<qint32> code = CodeOf(m_panelCode);
        code && rows.mayHold(QStringLiteral("Customer"), QStringLiteral("Code"), *code))
        refreshPanel();
}

void frmTrade::refreshPanel()
{
    if (!m_panelCode.isEmpty() && ActiveDB) ShowCustomerInfo(m_panelCode);
}

int frmTrade::rowOfCode(const QString& code) const
{
    if (code.isEmpty()) return 0;
    for (int row = 1; row <= ListedRows; ++row)
        if (GetCellText(grdList, ColCode, row) == code) return row;
    return 0;
}

void frmTrade::removeListedLine(int row)
{
    if (const std::optional<qint32> code = CodeOf(GetCellText(grdList, ColCode, row))) m_stamps.remove(*code);
    const int lastLine = ListedRows + 1;
    --ListedRows;
    // The gap closes without a reload: the lines below move up by one.
    ClearBlock(grdList, 1, row, TradeColCount, row);
    MoveBlock(grdList, 1, row + 1, TradeColCount, lastLine, 1, row);
    grdList->setMaxRows(ListedRows + 1);
}

void frmTrade::showMessages(const LedgerOutcome& outcome)
{
    for (const QString& message : outcome.messages)
        ui::showMessage(message, AppTitle);
}

QWidget* frmTrade::currentCellAnchor()
{
    if (!m_cellAnchor) {
        m_cellAnchor = new QWidget(grdList->viewport());
        m_cellAnchor->setObjectName(QStringLiteral("cellAnchor"));
        m_cellAnchor->hide();
    }
    const QModelIndex index = grdList->model()->index(grdList->activeRow() - 1, grdList->activeCol() - 1);
    m_cellAnchor->setGeometry(grdList->visualRect(index));
    return m_cellAnchor;
}

void frmTrade::grdList_LeaveCell(int col, int row, int newCol, int newRow, bool* /*cancel*/)
{
    if (newRow != -1 && (newCol != col || newRow != row)) m_holdCallers = false;
    if (newRow == -1 || PopupOpen) return;
    // Every cell opens for typing as it becomes current, but the kind is chosen from its list.
    grdList->setEditModePermanent(newCol != ColKind);

    const bool leftHasRow = !GetCellText(grdList, ColCode, row).isEmpty();
    switch (newCol) {
    case ColOil:
    case ColQuantity:
    case ColPrice:
    case ColAmount:
    case ColDC:
        // Oil and amounts belong to a written row; without one the line starts at its customer.
        if (!leftHasRow) {
            SpreadGoCell(grdList, ColCustomer, row);
            return;
        }
        if (newCol == ColOil) {
            showHint(newCol);
            break;
        }
        if (const QString kind = GetCellText(grdList, ColKind, newRow);
            kind == ::KindText(SectionSale, true) || kind == ::KindText(SectionPurchase, true)) {
            // A payment has no quantity, price, amount or discount of its own.
            SpreadGoCell(grdList, col == ColOil ? ColCollect : ColOil, newRow);
            return;
        }
        showHint(newCol);
        break;
    default:
        showHint(newCol);
        break;
    }
    if (newRow == row) return;

    const int emptyLine = ListedRows + 1;
    if (newRow == emptyLine && GetCellText(grdList, ColCode, newRow).isEmpty()
        && GetCellText(grdList, ColDate, newRow).isEmpty()) {
        if (col == ColKind) grdList->setEditModePermanent(true);
        grdList->setCellText(ColDate, newRow, EntryDate);
        SpreadGoCell(grdList, ColCustomer, newRow);
    }
    // A date typed on a line without a row does not stay behind.
    if (!leftHasRow && !GetCellText(grdList, ColDate, row).isEmpty()) grdList->setCellText(ColDate, row, QString());
}

void frmTrade::showHint(int col)
{
    const bool sale = TradeMode == SectionSale;
    QString hint;
    switch (col) {
    case ColDate:
        hint = QStringLiteral("일자를 변경하세요.");
        break;
    case ColCustomer:
        hint = searchHint();
        break;
    case ColKind:
        hint = QStringLiteral("구분을 선택하세요.");
        break;
    case ColOil:
        hint = QStringLiteral("석유명을 입력하세요.  [검색:Enter]");
        break;
    case ColQuantity:
        hint = sale ? QStringLiteral("판매량을 입력하세요.") : QStringLiteral("구매량을 입력하세요.");
        break;
    case ColPrice:
        hint = sale ? QStringLiteral("판매단가를 입력하세요.") : QStringLiteral("구매단가를 입력하세요.");
        break;
    case ColAmount:
        hint = sale ? QStringLiteral("판매금액을 입력하세요.") : QStringLiteral("구매금액을 입력하세요.");
        break;
    case ColDC:
        hint = QStringLiteral("D/C 금액을 입력하세요.");
        break;
    case ColCollect:
        hint = sale ? QStringLiteral("수금금액을 입력하세요.") : QStringLiteral("지불금액을 입력하세요.");
        break;
    case ColCharge:
        hint = QStringLiteral("차번호를 입력하세요.  [검색:Enter]");
        break;
    default:
        return; // the unpaid amount and the hidden columns keep the hint there is
    }
    pnlCaption->setText(hint);
}

void frmTrade::grdList_KeyDown(int key, Qt::KeyboardModifiers /*shift*/, bool* consume)
{
    const int row = grdList->activeRow();
    switch (key) {
    case Qt::Key_Escape:
        *consume = true;
        SavedCellText.clear();
        LoadTradeList(QString(), false);
        grdList->setCellText(ColDate, ListedRows + 1, EntryDate);
        ClearCustomerInfo();
        SpreadGoCell(grdList, ColCustomer, ListedRows + 1);
        EntryRow = ListedRows;
        PopupOpen = false;
        break;
    case Qt::Key_F2:
        *consume = true;
        toEmptyLine();
        NewEntryPending = true;
        break;
    case Qt::Key_F4:
        *consume = true;
        deleteLine(row);
        break;
    case Qt::Key_F5:
    case Qt::Key_F8:
        *consume = true;
        showCustomerWindow(key, row);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        *consume = enterKey(grdList->activeCol(), row);
        break;
    default:
        break;
    }
}

void frmTrade::grdList_EditMode(int col, int row, bool editing, bool changed)
{
    if (editing) {
        SavedCellText = GetCellText(grdList, col, row);
        m_lineBeforeEdit = lineAt(row);
        m_rowBeforeEdit = row;
        // A caller waiting for the customer cell of a new line is taken as soon as the operator gets
        // there: once the grid has opened the cell, so the search runs on a settled editor.
        if (col == ColCustomer && SavedCellText.isEmpty()) {
            // A click into the open cell is the operator entering it, though the cursor stays put.
            if (QWidget* editor = grdList->indexWidget(grdList->currentIndex())) editor->installEventFilter(this);
            takeWaitingCaller();
        }
        return;
    }
    m_typed = GetCellText(grdList, col, row);
    const QScopedValueRollback<bool> settling(m_settlingEdit, true);
    if (NewEntryPending) {
        // Until the new line has its customer, no other line is written: a change typed there is put
        // back, so the grid shows only what the ledger holds.
        if (changed && !PopupOpen && !GetCellText(grdList, ColCode, row).isEmpty())
            grdList->setCellText(col, row, SavedCellText);
        return;
    }
    switch (col) {
    case ColDate:
        dateEdited(row, changed);
        break;
    case ColCustomer:
        if (!PopupOpen && changed) customerEdited(row);
        break;
    case ColKind:
        if (!PopupOpen) kindEdited(row, changed);
        break;
    case ColOil:
        if (!PopupOpen && changed) oilEdited(row);
        break;
    case ColCharge:
        if (!PopupOpen && changed) chargeEdited(row);
        break;
    default:
        amountEdited(col, row, changed);
        break;
    }
}

bool frmTrade::confirm(const QString& question, const QString& title)
{
    // The focus the box takes must not refresh the panel as a focus loss of the operator's would.
    ConfirmShown = true;
    return ui::showMessage(question, title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        == ui::Answer::Yes;
}

void frmTrade::putBack(int col, int row)
{
    grdList->setCellText(col, row, SavedCellText);
    grdList->setFocus();
    SpreadGoCell(grdList, col, row);
}

void frmTrade::showBalance(const QString& cuCode)
{
    const int balance = ::NonPay(cuCode);
    pnlInfo[1]->setText(
        (balance == 0 ? QStringLiteral("0") : text::formatNumber(double(balance), QStringLiteral("#,###,###")))
        + u' ');
}

void frmTrade::dateEdited(int row, bool changed)
{
    QString text = GetCellText(grdList, ColDate, row);
    if (text.isEmpty()) return;
    if (text.size() == 4 && !text.contains(u'-')) text = text.left(2) + u'-' + text.mid(2);
    // Any day of the year shown is a date, 02-29 of a leap year too.
    if (!TradeDate(CmbYY->currentText(), text)) {
        ui::showMessage(QStringLiteral("날짜 형식이 잘못 되었습니다. 다시 입력하세요."), AppTitle);
        grdList->setCellText(ColDate, row, SavedCellText.isEmpty() ? EntryDate : SavedCellText);
        grdList->setFocus();
        SpreadGoCell(grdList, ColDate, row);
        return;
    }
    grdList->setCellText(ColDate, row, text);
    if (GetCellText(grdList, ColCode, row).isEmpty()) {
        // A date on a line without a row is the date the next new line takes.
        EntryDate = text;
        SpreadGoCell(grdList, ColCustomer, row);
        return;
    }
    if (!changed || text == SavedCellText) return;
    if (!confirm(QStringLiteral("입력하신 일자로 변경하시겠습니까?"), QStringLiteral("일자 변경"))) {
        putBack(ColDate, row);
        return;
    }
    TradeLine line = lineAt(row);
    const LedgerOutcome out = UpdateRowDate(*ActiveDB, line);
    if (showStoredLine(out, line, row, ColDate) || keepTypedAfterFailure(out, ColDate, row)) return;
    putLine(line, row);
    showMessages(out);
    grdList->setFocus();
    if (!out.done()) {
        SpreadGoCell(grdList, ColDate, row);
        return;
    }
    SpreadGoCell(grdList, ColCustomer, row);
    EntryDate = text;
}

void frmTrade::customerEdited(int row)
{
    if (GetCellText(grdList, ColKind, row) == ::KindText(TradeMode, true)) {
        ui::showMessage(MsgPaymentCustomer(TradeMode), AppTitle);
        grdList->setCellText(ColCustomer, row, SavedCellText);
        grdList->setFocus();
        SpreadGoCell(grdList, ColOil, row);
        return;
    }
    if (!confirm(QStringLiteral("거래처를 변경하시겠습니까?"), QStringLiteral("거래처 변경"))) {
        putBack(ColCustomer, row);
        return;
    }
    // A line without a row gets one, as Enter gives it: there is no row whose customer could change.
    if (GetCellText(grdList, ColCode, row).isEmpty()) {
        takeCustomer(row);
        return;
    }
    // The look-up lists the chosen customer's lines afresh; the change is of the line as it was shown.
    const std::optional<qint64> shown = lineAt(row).Stamp;
    if (!SearchCustomerForRow(row)) {
        grdList->setCellText(ColCustomer, row, SavedCellText);
        grdList->setFocus();
        SpreadGoCell(grdList, ColCustomer, EntryRow);
        txtCuCode->clear();
        return;
    }
    TradeLine line = lineAt(EntryRow);
    line.Stamp = shown;
    // The old customer's share leaves with the stored row's values, whatever the line shows now.
    const QString newCode = line.cell(ColCuCode);
    const LedgerOutcome out = ChangeCustomer(*ActiveDB, line, newCode);
    if (showStoredLine(out, line, EntryRow, ColCustomer)) {
        if (!out.rowGone) showLineCustomer(EntryRow);
        txtCuCode->clear();
        return;
    }
    putLine(line, EntryRow);
    showMessages(out);
    if (out.done()) {
        grdList->setFocus();
        SpreadGoCell(grdList, ColOil, EntryRow);
    }
    showLineCustomer(EntryRow);
    txtCuCode->clear();
}

void frmTrade::kindEdited(int row, bool changed)
{
    if (GetCellText(grdList, ColCustomer, row).isEmpty() || !changed) return;
    if (GetCellText(grdList, ColCode, row).isEmpty()) {
        ui::showMessage(QStringLiteral("거래처를 먼저 선택하여 주십시요."), AppTitle);
        grdList->setCellText(ColKind, row, QString());
        return;
    }
    SetBlockBackColor(grdList, 1, row, TradeColCount, row, DeletingRowColor);
    // Only the newest line may change its kind; any other is deleted and entered again.
    if (row < grdList->maxRows() - 1) {
        ui::showMessage(QStringLiteral("구분을 변경할 수 없습니다. 삭제후 다시 등록하세요."), QStringLiteral("구분 변경"),
            ui::Buttons::Ok, ui::Icon::Information);
        grdList->setCellText(ColKind, row, SavedCellText);
    } else if (!confirm(QStringLiteral("선택하신 구분으로 변경하겠습니까?"), QStringLiteral("구분 변경"))) {
        grdList->setCellText(ColKind, row, SavedCellText);
    } else {
        TradeLine line = lineAt(row);
        const bool toPayment = line.cell(ColKind) == ::KindText(TradeMode, true);
        const LedgerOutcome out = toPayment ? ChangeToCollectRow(*ActiveDB, line) : ChangeToGoodsLine(*ActiveDB, line);
        if (!showStoredLine(out, line, row, ColKind) && !keepTypedAfterFailure(out, ColKind, row)) {
            putLine(line, row);
            showMessages(out);
            grdList->setFocus();
            if (toPayment) {
                showBalance(line.cell(ColCuCode));
                SpreadGoCell(grdList, ColCollect, row);
            } else {
                SpreadGoCell(grdList, ColOil, row);
            }
        }
    }
    SetBlockBackColor(grdList, 1, row, TradeColCount, row, Qt::white);
    // Cells open for typing again, but the kind's own list stays closed after its answer: an arrow
    // then moves between lines rather than choosing again.
    grdList->setEditModePermanent(grdList->activeCol() != ColKind);
    grdList->viewport()->update();
}

void frmTrade::oilEdited(int row)
{
    if (!confirm(QStringLiteral("석유명을 변경하시겠습니까?"), QStringLiteral("석유명 변경"))) {
        putBack(ColOil, row);
        return;
    }
    if (!SearchOil(row)) {
        // Nothing chosen: the line keeps the oil the ledger holds.
        grdList->setCellText(ColOil, row, SavedCellText);
        grdList->setFocus();
        SpreadGoCell(grdList, ColOil, row);
        return;
    }
    TradeLine line = lineAt(row);
    const QString newOil = line.cell(ColOCode);
    // The look-up wrote the chosen oil into the line; the ledger moves it from the stored one.
    const LedgerOutcome out = ChangeOil(*ActiveDB, line, newOil);
    txtOCode->clear();
    if (showStoredLine(out, line, row, ColOil) || keepTypedAfterFailure(out, ColOil, row)) return;
    putLine(line, row);
    showMessages(out);
    grdList->setFocus();
    SpreadGoCell(grdList, out.done() ? ColQuantity : ColOil, row);
    txtOCode->clear();
}

void frmTrade::chargeEdited(int row)
{
    if (!confirm(QStringLiteral("차번호를 변경하시겠습니까?"), QStringLiteral("담당자 변경"))) {
        putBack(ColCharge, row);
        return;
    }
    if (!SearchCharge(row)) {
        grdList->setCellText(ColCharge, row, SavedCellText);
        grdList->setFocus();
        SpreadGoCell(grdList, ColCharge, row);
        return;
    }
    TradeLine line = lineAt(row);
    const LedgerOutcome out = ChangeCharge(*ActiveDB, line);
    txtCCode->clear();
    if (showStoredLine(out, line, row, ColCharge) || keepTypedAfterFailure(out, ColCharge, row)) return;
    putLine(line, row);
    showMessages(out);
    grdList->setFocus();
    if (!out.done()) {
        SpreadGoCell(grdList, ColCharge, row);
        return;
    }
    toNextLine(row);
    txtCCode->clear();
}

void frmTrade::amountEdited(int col, int row, bool changed)
{
    const QString cuCode = GetCellText(grdList, ColCuCode, row);
    if (GetCellText(grdList, ColQuantity, row).isEmpty()) grdList->setCellText(ColQuantity, row, SavedCellText);
    if (!changed) return;
    // A cell nothing is written from shows what the ledger holds, not what was typed.
    const bool written = col >= ColQuantity && col <= ColCollect;
    const bool hasRow = !GetCellText(grdList, ColCode, row).isEmpty();
    if (!written || !hasRow) grdList->setCellText(col, row, SavedCellText);
    if (GetCellText(grdList, ColCustomer, row).isEmpty() || !hasRow) return;

    const QString header = GetCellText(grdList, col, 0);
    LedgerOutcome (*write)(dao::Database&, TradeLine&) = nullptr;
    int next = col;
    switch (col) {
    case ColQuantity:
        write = &UpdateRowQuantity;
        next = ColAmount;
        break;
    case ColPrice:
        if (!confirm(header + QStringLiteral("를 변경하시겠습니까?"), header + QStringLiteral(" 변경"))) {
            putBack(col, row);
            return;
        }
        write = &ChangeUnitPrice;
        next = ColAmount;
        break;
    case ColAmount:
        if (!confirm(header + QStringLiteral("를 변경하시겠습니까?"), header + QStringLiteral(" 변경"))) {
            putBack(col, row);
            return;
        }
        write = &UpdateRowAmount;
        next = ColCollect;
        break;
    case ColDC:
        if (!confirm(header + QStringLiteral("을 변경하시겠습니까?"), header + QStringLiteral("  변경"))) {
            putBack(col, row);
            return;
        }
        write = &UpdateRowDC;
        next = ColCollect;
        break;
    case ColCollect:
        if (!confirm(header + QStringLiteral("을 변경하시겠습니까?"), header + QStringLiteral(" 변경"))) {
            putBack(col, row);
            return;
        }
        write = GetCellText(grdList, ColKind, row) == ::KindText(TradeMode, true) ? &UpdateCollectRow : &UpdateRowCollect;
        next = ColCharge;
        break;
    default:
        break; // the unpaid amount and the hidden cells are never written
    }
    if (write) {
        TradeLine line = lineAt(row);
        const LedgerOutcome out = write(*ActiveDB, line);
        if (showStoredLine(out, line, row, col)) {
            if (!out.rowGone) showBalance(line.cell(ColCuCode));
            return;
        }
        if (keepTypedAfterFailure(out, col, row)) return;
        putLine(line, row);
        showMessages(out);
        grdList->setFocus();
        // A refused value is typed again where it was.
        SpreadGoCell(grdList, out.done() ? next : col, row);
        if (!out.done() && col == ColQuantity) return;
    }
    showBalance(cuCode);
}

void frmTrade::grdList_EntryRefused(int col, int row, const QString& typed)
{
    // Only a written line's cells are written, and none of them while a new line waits for its
    // customer (F2); elsewhere the cell keeps what it held without a word, as a typed quantity does.
    if (NewEntryPending || PopupOpen || GetCellText(grdList, ColCode, row).isEmpty()
        || GetCellText(grdList, ColCustomer, row).isEmpty())
        return;
    ui::showMessage(EntryRefusal(typed), AppTitle);
    grdList->setFocus();
    SpreadGoCell(grdList, col, row);
}

void frmTrade::takeWaitingCaller()
{
    if (m_holdCallers) return;
    QMetaObject::invokeMethod(this, [this] {
        if (!m_holdCallers) InputFromSeeID(QString());
    }, Qt::QueuedConnection);
}

void frmTrade::operatorEntersCustomerCell()
{
    if (!m_holdCallers || grdList->activeCol() != ColCustomer) return;
    m_holdCallers = false;
    takeWaitingCaller();
}

bool frmTrade::InputFromSeeID(const QString& Telno)
{
    // The number has its place before the waiting list is asked for one, so a number taken from the
    // list is never dropped. Only the list waits for the operator after a search that found nobody: a
    // call coming in now is a caller on the line, and goes into the empty cell.
    if (grdList->activeCol() != ColCustomer || (Telno.isEmpty() && m_holdCallers)) return false;
    const int row = grdList->activeRow();
    // What the operator is typing there counts as the cell's text: the number waits for it.
    if (row < 1 || !grdList->shownText(ColCustomer, row).isEmpty()) return false;
    const QString number = Telno.isEmpty() ? DequeueCallerNumber() : Telno;
    if (number.isEmpty()) return false;
    grdList->setCellText(ColCustomer, row, number);
    SavedCellText.clear();
    bool consume = false;
    grdList_KeyDown(Qt::Key_Return, Qt::NoModifier, &consume);
    return true;
}

void frmTrade::CmbYY_GotFocus()
{
    YearOnFocus = CmbYY->currentText();
}

void frmTrade::CmbYY_Click()
{
    if (SettingUp || m_openingYear) return;
    m_openingYear = true;
    OpenYearFile();
    m_openingYear = false;
}

bool frmTrade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != CmbYY) {
        if (event->type() == QEvent::MouseButtonPress && grdList->isEditing()
            && watched == grdList->indexWidget(grdList->currentIndex()))
            operatorEntersCustomerCell();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier) return false; // the drop-down
        const int last = CmbYY->count() - 1;
        int index = CmbYY->currentIndex();
        switch (key->key()) {
        case Qt::Key_Up:
            index = std::max(index - 1, 0);
            break;
        case Qt::Key_Down:
            index = std::min(index + 1, last);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_Home:
            index = 0;
            break;
        case Qt::Key_PageDown:
        case Qt::Key_End:
            index = last;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CmbYY_Click();
            return true;
        default:
            return false;
        }
        CmbYY->setCurrentIndex(index);
        return true;
    }
    if (event->type() == QEvent::Wheel) return true; // a wheel would open every year it passes
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && CmbYY->currentText() != m_listedYear)
        CmbYY_Click();
    return false;
}

void frmTrade::CmbMM_Click()
{
    if (SettingUp) return;
    // Today's day in the chosen month, or the month's last day when it has no such day: the date
    // goes into the new line as it is.
    const QDate last = LastDayOfMonth(CmbYY->currentText(), CmbMM->currentText());
    const int day = last.isValid() ? std::min(shell::today().day(), last.day()) : shell::today().day();
    EntryDate = CmbMM->currentText() + u'-' + QStringLiteral("%1").arg(day, 2, 10, QChar(u'0'));
    OpenYearFile();
}

void frmTrade::OpenYearFile()
{
    const QString year = CmbYY->currentText();
    if (year != YearOnFocus) {
        const QString path = JoinPath(DBFolder, QStringLiteral("Oil%1.mdb").arg(year));
        const QFileInfo file(dao::resolvePathNoCase(path));
        if (!file.exists() || !file.isFile()) {
            ui::showMessage(path + QStringLiteral(" 데이터베이스 파일이 없습니다."), AppTitle);
            CmbYY->setCurrentText(YearOnFocus);
            return;
        }
        // A file that is there but does not open is named too, and the year goes back: the list
        // must not show a year whose file the writes do not reach.
        if (!OpenYearDB(path)) {
            ui::showMessage(QStringLiteral("데이터베이스를 열수 없습니다. ") + path, AppTitle);
            CmbYY->setCurrentText(YearOnFocus);
            return;
        }
        // An older year's file is brought to this version as the start-up year's is, once; a file
        // that cannot have its layout is not worked on, and the year goes back.
        if (!UpgradeYearFile(ActiveDB)) {
            OpenYearDB(JoinPath(DBFolder, QStringLiteral("Oil%1.mdb").arg(YearOnFocus)));
            CmbYY->setCurrentText(YearOnFocus);
            return;
        }
        EnsureTradeListIndex(*ActiveDB);
        m_lastYearPath = LastYearDBPath(year);
        m_lastYearDb.reset();
        // The panel's heading now names the year before this one: its lines are read again from that
        // year's file, for the customer they were of, or none are left under the new heading.
        const QString shownCode = m_lastYearCode;
        m_lastYearCode.clear();
        lblLastYearNote->clear();
        grdLastYear->clearSheet();
        grdLastYear->setMaxRows(0);
        if (chkLastYear->isChecked()) LoadLastYearList(shownCode);
        // The information panel sits over the grid: the customer it shows is read again from the
        // year the grid now lists.
        if (!m_panelCode.isEmpty()) ShowCustomerInfo(m_panelCode);
        TellYearOpened();
    }

    // Another month is another place for the cursor: callers held back in the old one are taken again,
    // also when the cursor comes back to the very cell it left, whose editor then stays open.
    m_holdCallers = false;
    LoadTradeList(QString(), false);
    grdList->setFocus();
    toEmptyLine();
    pnlCaption->setText(searchHint());
    if (grdList->activeCol() == ColCustomer) takeWaitingCaller();
}

QString frmTrade::LastYearDBPath(const QString& year)
{
    const int previous = year.toInt() - 1;
    lblLastYear->setText(QString::number(previous));
    const QString path = JoinPath(DBFolder, YearFileName(previous));
    // Whatever stands under the name is the panel's to read or to say why it cannot.
    const QFileInfo file(dao::resolvePathNoCase(path));
    // A link whose file is gone is still named in the panel.
    return file.exists() || file.isSymLink() ? path : QString();
}

void frmTrade::chkLastYear_Click()
{
    const int panelHeight = pnlLastyear->height();
    if (chkLastYear->isChecked()) {
        pnlLastyear->show();
        grdList->resize(grdList->width(), pnlLastyear->y() - grdList->y());
        if (isVisible()) LoadLastYearList(txtCuCode->text());
    } else {
        pnlLastyear->hide();
        grdList->resize(grdList->width(), pnlLastyear->y() + panelHeight - grdList->y());
    }
}

void frmTrade::LoadLastYearList(const QString& code)
{
    if (code.isEmpty() || code == m_lastYearCode) return;
    m_lastYearCode = code;
    if (m_lastYearPath.isEmpty()) {
        grdLastYear->setMaxRows(0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblLastYearNote->clear();
    // The previous year's file is only read: its own connection, opened read-only.
    QString note;
    QString olderCode = code;
    if (!m_lastYearDb) m_lastYearDb = OpenNeighbourYear(m_lastYearPath, &note);
    if (m_lastYearDb) note = lastYearClash(code, olderCode);
    if (!note.isEmpty()) {
        // The file cannot be read, or the code names another customer there: said, and no lines.
        lblLastYearNote->setText(note);
        grdLastYear->clearSheet();
        grdLastYear->setMaxRows(0);
        QApplication::restoreOverrideCursor();
        return;
    }
    TradeListQuery q = BuildTradeListQuery(TradeMode, CuClass, olderCode, true, QString(), QString());
    q.sql.replace(s(kCustomerOrder), s(kLastYearOrder));
    RsPtr rs = m_lastYearDb ? m_lastYearDb->openSnapshot(q.sql, q.params) : nullptr;
    // Its lines in another form (a column the panel lists missing) are said, not shown as none.
    if (!rs && m_lastYearDb) lblLastYearNote->setText(NeighbourYearRefusal(m_lastYearPath, m_lastYearDb->lastError()));
    const int rows = rs ? rs->recordCount() : 0;
    if (rs) {
        grdLastYear->loadRecordset(*rs, rows, TradeColCount);
        grdLastYear->setMaxRows(rows);
        showQuantities(grdLastYear, *rs, rows);
    } else {
        grdLastYear->clearSheet();
        grdLastYear->setMaxRows(0);
    }
    grdLastYear->setBlockForeColor(ColUnpaid, 1, ColUnpaid, grdLastYear->maxRows(), kRed);
    if (SettingUp)
        grdLastYear->setColumnList(ColKind, { ::KindText(TradeMode, false), ::KindText(TradeMode, true) });
    QApplication::restoreOverrideCursor();
}

QString frmTrade::lastYearClash(const QString& code, QString& olderCode)
{
    const std::optional<qint32> id = CodeOf(code);
    if (!id || !ActiveDB) return QString();
    const QString sql = QStringLiteral("SELECT C_Name FROM Customer WHERE Code = ?");
    const auto older = m_lastYearDb->openSnapshot(sql, { *id });
    if (!older) return NeighbourYearRefusal(m_lastYearPath, m_lastYearDb->lastError());
    // Registered again this year and joined by the operator to last year's record of another code:
    // that record's lines are its last year, whatever last year holds under this code.
    const std::optional<CarriedMark> carried = CarriedFrom(*ActiveDB, QFileInfo(m_lastYearPath).fileName());
    if (const std::optional<qint64> joined = carried ? carried->joinedFrom(CodeKind::Customer, *id) : std::nullopt) {
        olderCode = QString::number(*joined);
        return QString();
    }
    const auto newer = ActiveDB->openSnapshot(sql, { *id });
    if (!newer || older->recordCount() == 0 || newer->recordCount() == 0) return QString();
    const QString olderName = older->value(0).toString();
    if (SameRecord(CodeKind::Customer, carried, *id, olderName, newer->value(0).toString())) return QString();
    return QStringLiteral("전년도의 %1번은 다른 거래처(%2)입니다.").arg(*id).arg(olderName);
}

bool frmTrade::enterKey(int col, int row)
{
    switch (col) {
    case ColDate:
        SpreadGoCell(grdList, ColCustomer, row);
        return true;
    case ColCustomer:
        if (PopupOpen) return true;
        if (!SavedCellText.isEmpty()) {
            SpreadGoCell(grdList, ColOil, row);
            return true;
        }
        if (!takeCustomer(row)) {
            grdList->setCellText(ColCustomer, row, QString());
            // The cursor put back after a search that found nobody is not the operator entering the
            // cell: the next caller waits until then, rather than the list being searched through.
            m_holdCallers = true;
            grdList->setFocus();
            SpreadGoCell(grdList, ColCustomer, row);
        }
        return true;
    case ColOil:
        if (PopupOpen) return true;
        if (GetCellText(grdList, ColKind, row) == ::KindText(TradeMode, true)) return true;
        if (SavedCellText.isEmpty()) {
            if (!SearchOil(row)) {
                grdList->setFocus();
                SpreadGoCell(grdList, ColOil, row);
                return true;
            }
            TradeLine line = lineAt(row);
            const LedgerOutcome out = UpdateRowOil(*ActiveDB, line);
            txtOCode->clear();
            if (showStoredLine(out, line, row, ColOil)) return true;
            showMessages(out);
            putLine(line, row);
        }
        SpreadGoCell(grdList, ColQuantity, row);
        txtOCode->clear();
        return true;
    case ColQuantity:
    case ColPrice:
        SpreadGoCell(grdList, ColAmount, row);
        return true;
    case ColAmount:
    case ColDC:
        SpreadGoCell(grdList, ColCollect, row);
        return true;
    case ColCollect:
        SpreadGoCell(grdList, ColCharge, row);
        return true;
    case ColCharge: {
        if (PopupOpen) return true;
        if (GetCellText(grdList, ColCuCode, row).isEmpty()) {
            ui::showMessage(QStringLiteral("상호명(소속회사)를 먼저 입력하세요"), AppTitle);
            grdList->setFocus();
            SpreadGoCell(grdList, ColCustomer, row);
            return true;
        }
        if (SavedCellText.isEmpty() && SearchCharge(row)) {
            TradeLine line = lineAt(row);
            const LedgerOutcome out = UpdateRowCharge(*ActiveDB, line);
            txtCCode->clear();
            if (showStoredLine(out, line, row, ColCharge)) return true;
            showMessages(out);
            putLine(line, row);
        }
        toNextLine(row);
        txtCCode->clear();
        return true;
    }
    default:
        return false;
    }
}

void frmTrade::showCustomerWindow(int key, int row)
{
    const QString cuCode = GetCellText(grdList, ColCuCode, row);
    if (cuCode.isEmpty()) return;
    PopupOpen = true;
    if (key == Qt::Key_F5) {
        FrmSummary* totals = ui::Forms::get<FrmSummary>();
        totals->InitForm(quint8(TradeMode), quint8(CuClass), cuCode, GetCellText(grdList, ColCustomer, row),
            CmbYY->currentText());
        ui::runModal(totals);
    } else {
        frmVDeci* payments = ui::Forms::get<frmVDeci>();
        payments->SetObject(cuCode);
        payments->InitForm(TradeMode);
        ui::runModal(payments);
    }
    PopupOpen = false;
    // A payment corrected or deleted there moved the balance the panel shows (and its line, shown
    // anew, may have left the list).
    if (key == Qt::Key_F8) {
        if (GetCellText(grdList, ColCuCode, row) == cuCode)
            showLineCustomer(row);
        else
            refreshPanel();
    }
    if (row == ListedRows + 1) {
        pnlCaption->setText(searchHint());
        grdList->setCellText(ColDate, row, EntryDate);
        grdList->setFocus();
        SpreadGoCell(grdList, ColCustomer, row);
    }
}

bool frmTrade::takeCustomer(int row)
{
    if (!SearchCustomerForRow(row)) return false;
    TradeLine line = lineAt(EntryRow);
    const CustomerInfo customer = CustomerInfoOf(*ActiveDB, line.cell(ColCuCode), TradeMode, CuClass);
    const LedgerOutcome outcome = InsertTradeRow(*ActiveDB, line, customer);
    showMessages(outcome);
    // A line whose row could not be written is shown as what is stored: an empty entry line.
    if (outcome.status == LedgerStatus::Failed)
        for (int col = 1; col <= TradeColCount; ++col)
            if (col != ColDate) line.cell(col).clear();
    putLine(line, EntryRow);
    grdList->setFocus();
    // The reload may have left the cursor on the line after it, which has no row to leave from.
    SpreadGoCell(grdList, ColCustomer, EntryRow);
    SpreadGoCell(grdList, ColOil, EntryRow);
    txtCuCode->clear();
    return true;
}

void frmTrade::toNextLine(int row)
{
    // A finished line leads on to the next new one.
    if (row == ListedRows) grdList->setMaxRows(std::max(grdList->maxRows(), ListedRows + 1));
    // A listed line's date cell shows its row's date, not the next entry's.
    if (GetCellText(grdList, ColCode, row + 1).isEmpty()) grdList->setCellText(ColDate, row + 1, EntryDate);
    SpreadGoCell(grdList, ColCustomer, row + 1);
}

void frmTrade::deleteLine(int row)
{
    // A change typed into the cell was settled before the key came; an editor left open would write
    // its text back into the line that moves up into this place.
    grdList->endEdit(false);
    TradeLine line = lineAt(row);
    if (!line.hasRow()) return;
    const QString cuCode = line.cell(ColCuCode);
    SetBlockBackColor(grdList, 1, row, TradeColCount, row, DeletingRowColor);
    if (ui::showMessage(QStringLiteral("선택하신 거래내역을 삭제하시겠습니까?"), QStringLiteral("거래내역 삭제"),
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes) {
        SetBlockBackColor(grdList, 1, row, TradeColCount, row, Qt::white);
        grdList->setFocus();
        SpreadGoCell(grdList, ColCustomer, row);
        return;
    }
    const LedgerOutcome out = DeleteTradeLine(*ActiveDB, line);
    SetBlockBackColor(grdList, 1, row, TradeColCount, row, Qt::white);
    if (showStoredLine(out, line, row, ColCustomer)) return;
    showMessages(out);
    if (!out.done()) {
        grdList->setFocus();
        return;
    }

    removeListedLine(row);
    ShowTimedMessage(QStringLiteral("거래내역을 삭제하였습니다."), 500);
    // After the strip: the focus it took came back with the line that moved up, and the panel
    // ends on the balance the deletion left.
    const int balance = ::NonPay(cuCode);
    pnlInfo[1]->setText(
        balance == 0 ? QStringLiteral("0") : text::formatNumber(double(balance), QStringLiteral("#,###,###")));
    grdList->setFocus();
    if (ListedRows == 0) {
        pnlCaption->setText(searchHint());
        grdList->setCellText(ColDate, row, EntryDate);
        SpreadGoCell(grdList, ColCustomer, row);
    }
}

void frmTrade::showLineCustomer(int row)
{
    const QString code = GetCellText(grdList, ColCuCode, row);
    if (code.isEmpty())
        ClearCustomerInfo();
    else
        ShowCustomerInfo(code);
}

void frmTrade::grdList_Click(int col, int row)
{
    if (row < 1) return;
    if (col == ColCustomer && row == grdList->activeRow()) operatorEntersCustomerCell();
    showLineCustomer(row);
}

void frmTrade::grdList_KeyUp(int key, Qt::KeyboardModifiers /*shift*/)
{
    if (key == Qt::Key_Up || key == Qt::Key_Down) showLineCustomer(grdList->activeRow());
}

void frmTrade::grdList_GotFocus()
{
    PopupOpen = false;
    const int row = grdList->activeRow();
    if (row == ListedRows + 1 && GetCellText(grdList, ColCode, row).isEmpty()
        && GetCellText(grdList, ColDate, row).isEmpty()) {
        grdList->setCellText(ColDate, row, EntryDate);
        SpreadGoCell(grdList, ColCustomer, row);
        pnlCaption->setText(searchHint());
    }
    SetHangulMode(true);
}

void frmTrade::grdList_LostFocus()
{
    const QString code = GetCellText(grdList, ColCuCode, grdList->activeRow());
    if (code.isEmpty()) return;
    // The focus a question box took gives nothing to refresh.
    if (ConfirmShown) {
        ConfirmShown = false;
        return;
    }
    ShowCustomerInfo(code);
}

void frmTrade::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Activate();
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_placed) return;
    m_placed = true;
    frame->move(0, 0);
    if (QMdiArea* area = frame->mdiArea()) {
        m_activation
            = connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* active) {
                  if (active == frame) Form_Activate();
              });
    }
}

void frmTrade::closeEvent(QCloseEvent* event)
{
    // Form_Unload: every change was written when it was made. Closing is a command: a change typed
    // into the open cell is settled first, as leaving the cell settles it (its question, then the
    // write, or nothing on No); an open cell without one goes with the window.
    // A write the file refused keeps the window open with the typed change, as any command waits.
    if (!grdList->settleTypedChange()) {
        event->ignore();
        return;
    }
    grdList->disconnect(this);
    grdList->endEdit(false);
    SetStatus(QString());
    event->accept();
}

void frmTrade::btnMap_Click()
{
    // One sketch at a time: pressed again while the editor's answer is awaited, the button offers to
    // stop waiting (an editor closed without answering would otherwise keep the entry waiting).
    if (mapsketch::waiting(this)) {
        mapsketch::offerToStop(this);
        return;
    }
    // The grid's cell-leave handling stays out of the way until the handshake gives the grid back.
    PopupOpen = true;
    const int row = grdList->activeRow();
    const QString code = GetCellText(grdList, ColCuCode, row);
    if (code.isEmpty()) {
        PopupOpen = false;
        ui::showMessage(TradeMode == SectionPurchase ? QStringLiteral("구매소를 선택하여 주십시요.")
                                                     : QStringLiteral("고객을 선택하여 주십시요."),
            AppTitle);
        return;
    }
    QPointer<frmTrade> self(this);
    const auto finished = [self, row](mapsketch::Outcome outcome, const QString& name) {
        if (!self) return;
        if (outcome == mapsketch::Outcome::Failed) return;
        if (outcome == mapsketch::Outcome::Stored) {
            self->txtMapFile->setText(name);
            self->btnMap->setText(name.isEmpty() ? QStringLiteral("약도없슴") : QStringLiteral("약도있슴"));
        }
        self->PopupOpen = false;
        // The operator who went on to another line (typing there, perhaps) stays where he is: the
        // answer is stored on its own line, and his is not left as if he had finished it.
        if (self->grdList->activeRow() != row) return;
        self->grdList->setFocus();
        SpreadGoCell(self->grdList, ColCustomer, row);
    };
    // Nothing waits when the editor could not be started or given its keys: the grid is the operator's.
    if (!mapsketch::start({ ActiveDB, code, txtMapFile->text(), true, this }, finished)) PopupOpen = false;
}
