/*
 * Keeps the register of oils on sale for the year the sales entry shows: a grid lists each stored
 * oil with its opening-stock row, and five entry fields show, change or add one. Picking a grid
 * row fills the fields and records the stamps of what was shown; typing moves the window from
 * browse into edit or new mode, and a save hands the fields and those stamps to the OilStore.
 * Every reload ends on the grid's last, empty row, meant for a new oil, unless m_reselectRow names
 * a row to return to. m_filling marks field changes made by code so they never count as typing,
 * and written-row news from other windows reloads the list in place.
 */
#include "stock/frmOil.h"

#include "core/StoredValues.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/Widgets.h"
#include "stock/OilBoxes.h"
#include "stock/frmDelOil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace oil_local {
// Indexes into txtInput and into fieldTexts' array; they follow a different order from the grid
// columns below.
constexpr int kName = 0, kStock = 1, kCost = 2, kSale = 3, kInitQty = 4;
// Grid columns start at 1 and row 0 holds the headers, so the recordset's 0-based record r sits in
// grid row r + 1.
enum ListCol {
    ColName = 1,
    ColCost = 2,
    ColSale = 3,
    ColInitQty = 4,
    ColStock = 5,
    ColCode = 6,
    ColTCode = 7
};
} // namespace oil_local

// Key help put on the status bar whenever this window is shown, activated or reloaded.
const QString kStatus = QStringLiteral("[신규등록 : INSERT]      [삭제된 석유 리스트 출력:F5]");

// Each oil's opening-stock row names it; an oil without one is not listed, one with two twice.
// The stamps after the shown columns let a save check what this list showed.
QString listSql()
{
    // The first seven selected columns fill grid columns 1 to 7 in this order, so any reordering
    // here must follow ListCol; the stamps after them live only in the recordset.
    return QStringLiteral("SELECT O.Name AS OName, O.Cost AS OCost, O.Sale AS OSale, T.Quantity AS TQuantity, "
                          "O.Stock AS OStock, O.Code AS OCode, T.Code AS TCode, %1 AS OilStamp, "
                          "%2 AS StockStamp, %3 AS OpeningStamp "
                          "FROM Trade AS T LEFT JOIN Oil AS O ON O.Code = T.OCode "
                          "WHERE T.Section = 2 AND O.Used <> 0 AND O.Disp <> 0 ORDER BY O.Code, T.Code")
        .arg(OilStore::oilShape().stampSql(QStringLiteral("O")), OilStore::stockShape().stampSql(QStringLiteral("O")),
            OilStore::openingShape().stampSql(QStringLiteral("T")));
}

// Null reads as zero and two decimals are always shown, e.g. 1234.5 gives "1234.50".
QString priceText(const QVariant& value)
{
    return QString::number(value.isNull() ? 0.0 : value.toDouble(), 'f', 2);
}

// Null reads as zero; the figure is rounded by text::roundHalfEven before it is shown.
QString wholeText(const QVariant& value)
{
    return QString::number(value.isNull() ? 0 : text::roundHalfEven(value.toDouble()));
}

// What the entry fields show of a listed oil, by field index.
std::array<QString, 5> fieldTexts(const dao::Recordset& rs)
{
    // showWrittenRows also uses these texts as the record of what the fields showed, so they must
    // format exactly as ShowOil fills the fields.
    std::array<QString, 5> texts;
    texts[oil_local::kName] = NullToStr(rs.value(QStringLiteral("OName")));
    texts[oil_local::kStock] = wholeText(rs.value(QStringLiteral("OStock")));
    texts[oil_local::kCost] = priceText(rs.value(QStringLiteral("OCost")));
    texts[oil_local::kSale] = priceText(rs.value(QStringLiteral("OSale")));
    texts[oil_local::kInitQty] = wholeText(rs.value(QStringLiteral("TQuantity")));
    return texts;
}

} // namespace

frmOil::frmOil()
{
    setWindowTitle(QStringLiteral("판매 석유 등록"));
    setFont(ui::formFont());
    // The controls must exist before the fields are cleared and before the filters below are
    // installed.
    buildControls();
    SetFormSize(this, 7380, 6270);
    ClearOilInputs();
    // Each child built so far gets this filter, which routes field keys and the window-wide keys
    // (Esc, F5, F1, Insert) through eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Writes made by other windows reach showWrittenRows.
    connect(&RowNews::hub(), &RowNews::written, this, &frmOil::showWrittenRows);
    // Once open, it follows the sales entry's year list to the year it moves to.
    connect(&YearNews::hub(), &YearNews::opened, this, [this] {
        // m_db is set only by the first InitForm, so a window never initialised follows nothing;
        // the current mode is kept.
        if (m_db && m_db != ActiveDB) InitForm(m_mode, 0);
    });
}

frmOil::~frmOil() = default;

void frmOil::buildControls()
{
    frmeInput = new QFrame(this);
    frmeInput->setObjectName(QStringLiteral("frmeInput"));
    frmeInput->setFrameShape(QFrame::Box);
    const char* const titles[] = { "석유명(&F1)", "현재고량", "구 입 가", "판 매 가", "기초유량" };
    for (int i = 0; i < int(txtInput.size()); ++i) {
        auto* box = new QLineEdit(frmeInput);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        txtInput[size_t(i)] = box;
        auto* title = new QLabel(QString::fromUtf8(titles[i]), frmeInput);
        title->setObjectName(QStringLiteral("pnlTitle_%1").arg(i));
        ui::raisePanel(title);
        title->setBuddy(box);
        pnlTitle[size_t(i)] = title;
    }
    // A name is at most 50 characters.
    ui::setMaxChars(txtInput[oil_local::kName], 50);
    // Prices allow an optional minus, up to 16 digits or commas and up to two decimals; whole
    // figures allow up to 13 digits or commas and no decimals.
    const QString price = QStringLiteral("-?[0-9,]{0,16}(\\.[0-9]{0,2})?");
    const QString whole = QStringLiteral("-?[0-9,]{0,13}");
    for (const int i : { oil_local::kCost, oil_local::kSale })
        txtInput[size_t(i)]->setValidator(new ui::NumberValidator(price, txtInput[size_t(i)]));
    for (const int i : { oil_local::kStock, oil_local::kInitQty })
        txtInput[size_t(i)]->setValidator(new ui::NumberValidator(whole, txtInput[size_t(i)]));
    for (const int i : { oil_local::kStock, oil_local::kCost, oil_local::kSale, oil_local::kInitQty })
        txtInput[size_t(i)]->setAlignment(Qt::AlignRight);

    auto* fields = new QGridLayout(frmeInput);
    // Name, purchase and sale price stack in the left pair of columns, opening and current stock
    // in the right pair.
    const int left[] = { oil_local::kName, oil_local::kCost, oil_local::kSale };
    for (int r = 0; r < 3; ++r) {
        fields->addWidget(pnlTitle[size_t(left[r])], r, 0);
        fields->addWidget(txtInput[size_t(left[r])], r, 1);
    }
    const int right[] = { oil_local::kInitQty, oil_local::kStock };
    for (int r = 0; r < 2; ++r) {
        fields->addWidget(pnlTitle[size_t(right[r])], r, 2);
        fields->addWidget(txtInput[size_t(right[r])], r, 3);
    }

    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);
    btnNew = ui::makeButton(this, "btnNew", QStringLiteral("신규(&N)"));
    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저장(&S)"));
    btnDel = ui::makeButton(this, "btnDel", QStringLiteral("삭제(&D)"));
    btnCancel = ui::makeButton(this, "btnCancel", QStringLiteral("취소(&C)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnNew, btnSave, btnDel, btnCancel, btnExit })
        buttons->addWidget(b);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    // The grid ends at the opening-stock code column and holds only the header row until a list is
    // loaded.
    grdList->setMaxCols(oil_local::ColTCode);
    grdList->setMaxRows(1);
    const char* const headers[]
        = { "석  유  명", "구 입 가", "판 매 가", "기초유량", "현재고량", "코드", "기초유량코드" };
    // headers[c - 1] because columns start at 1.
    for (int c = oil_local::ColName; c <= oil_local::ColTCode; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    for (const int c : { oil_local::ColCost, oil_local::ColSale })
        grdList->setNumberFormat(c, grid::NumberFormat { 2, true });
    for (const int c : { oil_local::ColInitQty, oil_local::ColStock })
        grdList->setNumberFormat(c, grid::NumberFormat { 0, true });
    grdList->setColWidth(oil_local::ColName, 15.75);
    for (int c = oil_local::ColCost; c <= oil_local::ColStock; ++c)
        grdList->setColWidth(c, 10.6);
    // The hidden code columns hold the oil code and opening-stock row code that rowOfShown,
    // shownAt and the save and delete checks read.
    grdList->setColHidden(oil_local::ColCode, true);
    grdList->setColHidden(oil_local::ColTCode, true);
    grdList->fitColWidth(oil_local::ColName, widest::oilName());
    for (const int c : { oil_local::ColCost, oil_local::ColSale })
        grdList->fitColWidth(c, widest::registerPrice());
    for (const int c : { oil_local::ColInitQty, oil_local::ColStock })
        grdList->fitColWidth(c, widest::stock());
    // The list is never narrower than all its visible columns.
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* main = new QVBoxLayout(this);
    main->addWidget(frmeInput);
    main->addWidget(pnlComment);
    main->addLayout(buttons);
    main->addWidget(grdList, 1);

    // Tab runs through the fields, then the buttons and the list, with btnNew last.
    const QList<QWidget*> order { txtInput[oil_local::kName], txtInput[oil_local::kCost], txtInput[oil_local::kSale], txtInput[oil_local::kInitQty],
        txtInput[oil_local::kStock], btnSave, btnDel, btnCancel, btnExit, grdList, btnNew };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* box : txtInput)
        connect(box, &QLineEdit::textChanged, this, &frmOil::inputChanged);
    connect(btnNew, &QPushButton::clicked, this, &frmOil::btnNew_Click);
    connect(btnSave, &QPushButton::clicked, this, &frmOil::btnSave_Click);
    connect(btnDel, &QPushButton::clicked, this, &frmOil::btnDel_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmOil::btnCancel_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmOil::closeWindow);
    // A click on the header row does nothing.
    connect(grdList, &grid::Grid::cellClicked, this, [this](int, int row) {
        if (row > 0) ShowOilRow(grdList->activeRow());
    });
    connect(grdList, &grid::Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        // Every key that moves the list's row refills the fields, so a save never lands on another row.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Home || key == Qt::Key_End)
            ShowOilRow(grdList->activeRow());
    });
    // Delete on the list is taken from the grid and asks to remove the active row's oil.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key == Qt::Key_Delete) {
            *consume = true;
            btnDel_Click();
        }
    });
    // The hint panel describes fields only, so it empties when the list takes focus.
    connect(grdList, &grid::Grid::focusEntered, this, [this] { pnlComment->clear(); });
}

// Binds the window to the year ActiveDB holds, building a new OilStore only when that year
// changes, then reloads with m_reselectRow cleared so the cursor lands on the empty row in new
// mode. lWnd is not used.
void frmOil::InitForm(quint8 nMode, qint32 /*lWnd*/)
{
    m_mode = nMode;
    // The year the sales entry's list shows, as every register.
    if (m_db != ActiveDB) {
        m_db = ActiveDB;
        m_store = std::make_unique<OilStore>(m_db);
    }
    m_state = ModeBrowse;
    m_reselectRow = -1;
    setWindowTitle(CaptionWithYear(QStringLiteral("석유명 등록"), m_db));
    LoadOilList();
}

void frmOil::setButtons(bool save, bool cancel)
{
    btnSave->setEnabled(save);
    btnCancel->setEnabled(cancel);
}

// Rereads the list and rebuilds the grid with one extra empty row; m_filling stays set throughout
// so no refill counts as typing.
void frmOil::LoadOilList()
{
    m_filling = true;
    m_list = OpenDBOn(listSql(), m_db);
    // A list that fails to open counts as an empty one.
    m_listCount = m_list ? m_list->recordCount() : 0;
    if (m_list) {
        grdList->loadRecordset(*m_list, m_listCount + 1, oil_local::ColTCode);
    } else {
        grdList->clearSheet();
        grdList->setMaxRows(1);
    }
    // ShowOilRow clears m_filling on its way out, so it is set again for the rest of the reload.
    if (m_reselectRow > 0) {
        ShowOilRow(m_reselectRow);
        m_filling = true;
        m_state = ModeBrowse;
    } else {
        // With no row to return to: the empty row, cleared fields and new mode.
        SpreadGoCell(grdList, oil_local::ColName, m_listCount + 1);
        ClearOilInputs();
        m_state = ModeNew;
    }
    // The grid may have clamped the active row, so the cursor is put on the name column of
    // whichever row ended active.
    SpreadGoCell(grdList, oil_local::ColName, grdList->activeRow());
    btnNew->setEnabled(true);
    btnDel->setEnabled(false);
    setButtons(false, false);
    SetStatus(kStatus);
    m_filling = false;
}

// Rows 0 and below are ignored; otherwise the fields are filled from the row's record, or cleared
// for the empty row.
void frmOil::ShowOilRow(int row)
{
    if (row <= 0) return;
    m_filling = true;
    SpreadGoCell(grdList, oil_local::ColName, row);
    const int active = grdList->activeRow();
    // Only a named row within the list has a record, at 0-based position active - 1.
    if (!GetCellText(grdList, oil_local::ColName, active).isEmpty() && m_list && active <= m_listCount) {
        m_list->move(active - 1);
        ShowOil(*m_list);
        btnDel->setEnabled(true);
    } else {
        ClearOilInputs();
        btnDel->setEnabled(false);
    }
    m_state = ModeBrowse;
    btnNew->setEnabled(true);
    setButtons(false, false);
    m_filling = false;
}

void frmOil::ShowOil(const dao::Recordset& rs)
{
    // Stamps are taken before the fields are filled, so both always describe the same record.
    takeShown(rs);
    const std::array<QString, 5> texts = fieldTexts(rs);
    for (int i = 0; i < int(texts.size()); ++i)
        txtInput[size_t(i)]->setText(texts[size_t(i)]);
}

void frmOil::takeShown(const dao::Recordset& rs)
{
    const QVariant code = rs.value(QStringLiteral("OCode"));
    // The stamps of the oil, its stock and its opening-stock Trade row, plus the stored stock
    // rounded to a whole number; shownAt later hands these to the store with a save or delete.
    m_shown = { { code, rs.value(QStringLiteral("OilStamp")).toLongLong() },
        { code, rs.value(QStringLiteral("StockStamp")).toLongLong() },
        { rs.value(QStringLiteral("TCode")), rs.value(QStringLiteral("OpeningStamp")).toLongLong() },
        qint32(text::roundHalfEven(StoredNumber(rs.value(QStringLiteral("OStock"))))) };
}

// The grid row of the oil the fields show, 0 when the list holds it no more.
int frmOil::rowOfShown() const
{
    // Nothing shown gives 0; both codes are compared as text, since an oil with two opening rows
    // is listed twice under one oil code.
    if (!m_shown.oil.isSet()) return 0;
    for (int row = 1; row <= m_listCount; ++row)
        if (GetCellText(grdList, oil_local::ColCode, row) == m_shown.oil.key.toString()
            && GetCellText(grdList, oil_local::ColTCode, row) == m_shown.opening.key.toString())
            return row;
    return 0;
}

// Another window of this copy moved an oil's stock (a sale or purchase at the entry) or its opening
// stock (the re-carry): the list and the fields show it, so a save goes on from what is stored and
// is never refused as another desk's change. A figure the operator typed over the one shown stays.
void frmOil::showWrittenRows(const WrittenRows& rows)
{
    // Ignored before a year is bound, for writes to another year's file, and for writes touching
    // neither Oil nor Trade.
    if (!m_db || !rows.isOn(m_db.get()) || !(rows.touches(QStringLiteral("Oil")) || rows.touches(QStringLiteral("Trade"))))
        return;
    const int active = grdList->activeRow();
    if (m_state == ModeBrowse || m_state == ModeNew) {
        // A new oil being typed keeps its fields; the list under it is read again.
        const bool typingNew = m_state == ModeNew && active > m_listCount;
        std::array<QString, 5> typed;
        for (size_t i = 0; i < typed.size(); ++i)
            typed[i] = txtInput[i]->text();
        const bool saveOn = btnSave->isEnabled();
        const bool cancelOn = btnCancel->isEnabled();
        const OilShown before = m_shown;
        m_reselectRow = -1;
        LoadOilList();
        if (!typingNew) {
            // The oil shown before, wherever the list now has it.
            m_shown = before;
            const int row = rowOfShown();
            m_shown = {};
            // When the oil is gone, the reload's empty row in new mode stays.
            if (row == 0) return;
            m_reselectRow = row;
            ShowOilRow(row);
            return;
        }
        // The typed texts go back under m_filling so they don't change the mode again, and save
        // and cancel regain their earlier states.
        m_filling = true;
        for (size_t i = 0; i < typed.size(); ++i)
            txtInput[i]->setText(typed[i]);
        m_filling = false;
        setButtons(saveOn, cancelOn);
        return;
    }
    // Changing a listed oil: the fields the operator left as shown take the stored figures.
    std::array<QString, 5> shownBefore;
    // The old record at the cursor gives the texts the fields showed before editing; this branch
    // rereads the list directly, not through LoadOilList, which would clear the fields and leave
    // edit mode.
    if (m_list && active >= 1 && active <= m_listCount) {
        m_list->move(active - 1);
        shownBefore = fieldTexts(*m_list);
    }
    const OilShown before = m_shown;
    m_filling = true;
    m_list = OpenDBOn(listSql(), m_db);
    m_listCount = m_list ? m_list->recordCount() : 0;
    if (m_list) grdList->loadRecordset(*m_list, m_listCount + 1, oil_local::ColTCode);
    m_shown = before;
    const int row = rowOfShown();
    m_filling = false;
    if (row == 0) {
        // Gone from the list: its fields would change nothing any more.
        m_reselectRow = -1;
        LoadOilList();
        return;
    }
    // The fields are restamped from the new record, so the save is checked against what is stored
    // now.
    SpreadGoCell(grdList, oil_local::ColName, row);
    m_reselectRow = row;
    m_list->move(row - 1);
    takeShown(*m_list);
    const std::array<QString, 5> stored = fieldTexts(*m_list);
    m_filling = true;
    for (size_t i = 0; i < stored.size(); ++i)
        if (txtInput[i]->text() == shownBefore[i]) txtInput[i]->setText(stored[i]);
    m_filling = false;
}

void frmOil::ClearOilInputs()
{
    // m_filling is saved and restored, so a caller already inside a fill keeps it set.
    const bool filling = m_filling;
    m_filling = true;
    // Forgetting the shown stamps means shownAt then yields empty stamps for every row.
    m_shown = {};
    txtInput[oil_local::kName]->clear();
    txtInput[oil_local::kCost]->setText(QStringLiteral("0.00"));
    txtInput[oil_local::kSale]->setText(QStringLiteral("0.00"));
    txtInput[oil_local::kInitQty]->setText(QStringLiteral("0"));
    txtInput[oil_local::kStock]->setText(QStringLiteral("0"));
    m_filling = filling;
}

void frmOil::inputChanged()
{
    // Ignored while the fields are filled by code and while the list holds no oils.
    if (m_filling || m_listCount == 0) return;
    const int row = grdList->activeRow();
    // The active row becomes the one a reload after a save returns to.
    m_reselectRow = row;
    // A row whose stock cell has a figure is a listed oil, so typing edits it; on the empty row a
    // typed name means a new oil and an emptied name returns to browse.
    if (!GetCellText(grdList, oil_local::ColStock, row).trimmed().isEmpty()) {
        m_state = ModeEdit;
        setButtons(true, true);
    } else if (!txtInput[oil_local::kName]->text().isEmpty()) {
        m_state = ModeNew;
        setButtons(true, true);
    } else {
        m_state = ModeBrowse;
        setButtons(false, false);
    }
}

void frmOil::btnNew_Click()
{
    // The empty row past the list takes the new oil.
    SpreadGoCell(grdList, oil_local::ColName, m_listCount + 1);
    ClearOilInputs();
    btnNew->setEnabled(true);
    btnDel->setEnabled(false);
    setButtons(false, false);
    m_state = ModeNew;
    txtInput[oil_local::kName]->setFocus();
}

OilInput frmOil::inputs() const
{
    OilInput in;
    in.name = txtInput[oil_local::kName]->text();
    in.cost = txtInput[oil_local::kCost]->text();
    in.sale = txtInput[oil_local::kSale]->text();
    in.stock = txtInput[oil_local::kStock]->text();
    in.initQty = txtInput[oil_local::kInitQty]->text();
    return in;
}

void frmOil::btnSave_Click()
{
    // Nothing is saved while browsing; m_store exists only after InitForm.
    if (m_state == ModeBrowse || !m_store) return;
    // An oil without a name could never be found or revived by its name.
    if (txtInput[oil_local::kName]->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("석유명을 입력하여 주십시요."), AppTitle);
        txtInput[oil_local::kName]->setFocus();
        return;
    }
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료를 저장하시겠습니까?   "),
        QStringLiteral("자료 저장"), ui::Buttons::YesNo, ui::Icon::Question);
    if (answer != ui::Answer::Yes) return;

    if (m_state == ModeNew) {
        const StoreResult result = m_store->SaveNew(inputs());
        if (!result.ok) {
            ShowError(result.error);
            focusRefusedBox();
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 등록되었습니다!"), 200);
        // After adding, the reload lands on the empty row, ready for the next oil.
        m_reselectRow = -1;
    } else {
        // Both hidden codes must read as integers, which the empty row's cells don't, so a save
        // there returns quietly.
        const int row = grdList->activeRow();
        bool codeOk = false;
        bool tradeOk = false;
        GetCellText(grdList, oil_local::ColCode, row).toInt(&codeOk);
        GetCellText(grdList, oil_local::ColTCode, row).toInt(&tradeOk);
        if (!codeOk || !tradeOk) return;
        const StoreResult result = m_store->Modify(shownAt(row), inputs());
        if (!result.ok) {
            ShowStoredAfterRefusal(result);
            // A refusal over another desk's change has already reloaded the fields, so focus moves
            // to the refused box only for a refusal of the input itself.
            if (!result.changedElsewhere) focusRefusedBox();
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 수정되었습니다!"), 200);
    }
    // After a change, m_reselectRow still holds the edited row from inputChanged, so the reload
    // returns to it.
    LoadOilList();
    m_state = ModeBrowse;
    txtInput[oil_local::kName]->setFocus();
}

void frmOil::btnDel_Click()
{
    const int row = grdList->activeRow();
    bool isCode = false;
    // Only a row with an oil code can be deleted; the empty row has none.
    GetCellText(grdList, oil_local::ColCode, row).toInt(&isCode);
    if (!isCode || !m_store) return;
    const int cols = grdList->maxCols();
    // The whole row is tinted while the operator is asked, and untinted whatever the answer.
    SetBlockBackColor(grdList, 1, row, cols, row, DeletingRowColor);
    if (ui::showMessage(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
            ui::Buttons::YesNo, ui::Icon::Critical)
        != ui::Answer::Yes) {
        SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
        grdList->setFocus();
        return;
    }
    // The second question defaults to No, and its answer goes to Remove as keepShown.
    const bool keepShown
        = ui::showMessage(QStringLiteral("삭제후 재고현황을 계속보시겠습니까?   "),
              QStringLiteral("석유 삭제"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No)
        == ui::Answer::Yes;
    SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
    const StoreResult result = m_store->Remove(shownAt(row).oil, keepShown);
    if (!result.ok) {
        if (result.changedElsewhere)
            ShowStoredAfterRefusal(result);
        else
            ui::showMessage(result.error, AppTitle);
        return;
    }
    ShowTimedMessage(QStringLiteral("자료가 삭제되었습니다!"), 200);
    // The reload leaves the cursor on the empty row after the list with the fields emptied, ready
    // for a new oil: emptied fields over a listed oil would let the next name typed overwrite it.
    m_reselectRow = -1;
    LoadOilList();
    txtInput[oil_local::kName]->setFocus();
}

// Hands the refused input and all five boxes to FocusRefusedOilBox, which picks the box to focus.
void frmOil::focusRefusedBox()
{
    FocusRefusedOilBox(inputs(), { .name = txtInput[oil_local::kName], .cost = txtInput[oil_local::kCost], .sale = txtInput[oil_local::kSale],
        .initQty = txtInput[oil_local::kInitQty], .stock = txtInput[oil_local::kStock] });
}

// The oil the fields show when it is the grid's row `row`; empty stamps (never pass) otherwise.
OilShown frmOil::shownAt(int row) const
{
    const QString code = GetCellText(grdList, oil_local::ColCode, row);
    const QString tradeCode = GetCellText(grdList, oil_local::ColTCode, row);
    // Codes are compared as text, as in rowOfShown.
    if (m_shown.oil.key.toString() == code && m_shown.opening.key.toString() == tradeCode) return m_shown;
    OilShown none;
    // Only the oil key is set, read from the code cell; an empty cell gives 0.
    none.oil.key = code.toInt();
    return none;
}

// A write refused because another desk changed or removed the oil: the operator is told and sees the
// oil as stored now, or the list without it.
void frmOil::ShowStoredAfterRefusal(const StoreResult& result)
{
    // The error is always shown; the reload happens only for a change made elsewhere.
    ShowError(result.error);
    if (!result.changedElsewhere) return;
    const QString code = QString::number(result.code);
    // The list reloads onto the empty row, then the first row with result.code is reselected; when
    // none has it the oil was removed and the empty row stays.
    m_reselectRow = -1;
    LoadOilList();
    for (int row = 1; row <= m_listCount; ++row) {
        if (GetCellText(grdList, oil_local::ColCode, row) != code) continue;
        m_reselectRow = row;
        ShowOilRow(row);
        break;
    }
}

void frmOil::btnCancel_Click()
{
    if (ui::showMessage(QStringLiteral("자료 등록을 취소하시겠습니까?   "), QStringLiteral("입력 취소"),
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No)
        != ui::Answer::Yes)
        return;
    // ShowOilRow on the empty row clears the fields, disables delete and returns to browse.
    if (m_listCount > 0) {
        ShowOilRow(m_listCount + 1);
    } else {
        ClearOilInputs();
    }
    txtInput[oil_local::kName]->setFocus();
    ShowTimedMessage(QStringLiteral("자료 입력을 취소하였습니다!   "), 200);
}

void frmOil::escape()
{
    // Escape closes a browsing window and otherwise asks before returning to the empty row.
    if (m_state == ModeBrowse) {
        closeWindow();
        return;
    }
    if (ui::showMessage(QStringLiteral("작업을 취소하시겠습니까?   "), QStringLiteral("석유 등록"),
            ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Answer::Yes)
        ShowOilRow(m_listCount + 1);
}

void frmOil::ShowDeletedOils()
{
    frmDelOil* removed = ui::Forms::get<frmDelOil>();
    ui::runModal(removed);
    ui::Forms::unload<frmDelOil>();
    // The list is read again once the dialog is unloaded, so it shows whatever the dialog changed.
    LoadOilList();
}

void frmOil::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetStatus(kStatus);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The frame is placed only once, the first time the window shows inside an MDI frame.
    if (!frame || m_placed) return;
    m_placed = true;
    if (QMdiArea* area = frame->mdiArea()) {
        // Centred horizontally, clamped to 0 when the frame is wider than the area.
        frame->move(std::max(0, (area->viewport()->width() - frame->width()) / 2), 720 / 15);
        // The key help belongs to whichever child window is active.
        connect(area, &QMdiArea::subWindowActivated, this, [frame](QMdiSubWindow* active) {
            if (active == frame) SetStatus(kStatus);
        });
    }
}

void frmOil::closeWindow()
{
    CloseChildWindow(this);
}

void frmOil::closeEvent(QCloseEvent* event)
{
    // Every close clears the status bar and releases the recordset.
    SetStatus(QString());
    m_list.reset();
    event->accept();
}

void frmOil::inputFocusIn(int index)
{
    // Entering a field while adding or editing turns save back on.
    if ((m_state == ModeNew || m_state == ModeEdit) && !btnSave->isEnabled()) btnSave->setEnabled(true);
    // Hints follow field index order, kName to kInitQty.
    static const char* const hints[] = { "등록할 석유 이름을 입력하세요.", "현재 재고량을 입력하세요.",
        "석유 구매가를 입력하세요.", "석유 판매가를 입력하세요.", "기초 재고량을 입력하세요." };
    pnlComment->setText(QString::fromUtf8(hints[index]));
}

bool frmOil::inputKey(int index, int key)
{
    // Up and Down move focus between controls instead of acting inside the text; Down passes 0 to
    // MoveFocus, Up 1.
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        MoveFocus(key == Qt::Key_Down ? 0 : 1);
        return true;
    }
    if (!ui::isEnterKey(key)) return false;
    // The stock field is last in the fields' tab order, so Enter there goes to save when adding or
    // editing; elsewhere Enter moves on.
    if (index == oil_local::kStock && (m_state == ModeNew || m_state == ModeEdit)) {
        btnSave->setEnabled(true);
        btnSave->setFocus();
    } else {
        MoveFocus(0);
    }
    return true;
}

bool frmOil::eventFilter(QObject* watched, QEvent* event)
{
    // index is -1 for every watched widget that is not an entry field.
    const auto it = std::find(txtInput.begin(), txtInput.end(), watched);
    const int index = it == txtInput.end() ? -1 : int(it - txtInput.begin());
    if (event->type() == QEvent::FocusIn && index >= 0) inputFocusIn(index);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    // These keys act wherever focus is among the filtered children.
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_F5:
        ShowDeletedOils();
        return true;
    case Qt::Key_F1:
        txtInput[oil_local::kName]->setFocus();
        return true;
    case Qt::Key_Insert:
        // Insert starts a new oil only from a field or the list, and only when IsNewRecordKey
        // accepts the event; otherwise it falls through.
        if ((index >= 0 || watched == grdList) && IsNewRecordKey(static_cast<QKeyEvent*>(event))) {
            btnNew_Click();
            return true;
        }
        break;
    default:
        break;
    }
    // Every remaining key on a field goes to inputKey, which consumes Up, Down and Enter only.
    if (index >= 0) return inputKey(index, key);
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        // Enter on a button clicks it when enabled and is swallowed either way.
        if (ui::isEnterKey(key)) {
            if (b->isEnabled()) b->click();
            return true;
        }
        // btnNew is last in the tab order, so Up and Down on it move focus as in the fields.
        if (b == btnNew && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            MoveFocus(key == Qt::Key_Down ? 0 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
