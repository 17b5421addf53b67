/*
 * Runs a child window for entering, changing and deleting reservations, with six input fields, a
 * column of command buttons and a grid that lists the reservations of the customer class named on
 * btnGubun. Picking a grid row fills the fields in browse state. Focusing or typing in a field
 * switches EditState to StateChange for a listed row or StateNew for the empty row. Enter in the
 * search field runs SearchCustomer, which finds the customer through frmClientList or registers
 * one through frmNewClient, and the save then writes through UpdateReservation or
 * InsertReservation and reloads the list with Refresh_Sheet. Filling keeps code-driven field
 * changes from counting as typing. LastRow carries the row to return to across reloads, and
 * m_stamps and m_listedFrom let writes detect rows changed elsewhere or a list read from another
 * file.
 */
#include "ledger/frmTradeReserve.h"

#include "core/DateBoxes.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/PickWindow.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "ledger/TradeLine.h"
#include "ledger/frmReserve.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window's outer size in twips, as it was drawn.
namespace tradereserve {
constexpr int kWidth = 11730, kHeight = 8610;
} // namespace tradereserve

// The phone field's own shape; showPhone drops this pattern for any number the mask would alter.
const QString kTelMask = QStringLiteral("####-####");
// btnGubun's caption is always one of these two, and the constructor and shownClass read the
// listed class back from it, so the caption doubles as state.
const QString kGeneral = QStringLiteral("일반고객");
const QString kWhole = QStringLiteral("도매고객");
// Another window of this program released or deleted the reservation being changed.
const QString kReservationGone = QStringLiteral(
    "변경하던 예약을 다른 창에서 판매등록하였거나 삭제하였습니다.\r\n입력하던 내용은 저장되지 않았습니다.");

// Every field in the order Down moves through them.
constexpr std::array<int, 6> kFields { frmTradeReserve::InSearch, frmTradeReserve::InName, frmTradeReserve::InCard,
    frmTradeReserve::InTel, frmTradeReserve::InDealDate, frmTradeReserve::InRDate };

// Used to default both date fields after a customer pick, and to refill a date field left blank.
QString todayText()
{
    return shell::today().toString(StoredDateFormat);
}

// A date cell as the field shows it: the day when it is one, else nothing.
QString dateText(const QString& cell)
{
    // Only the first ten characters are parsed, so a cell holding a time after the day shows just
    // the day, and an unparseable cell shows empty.
    const std::optional<QDate> date = ReserveDate(cell.left(10));
    return date ? date->toString(StoredDateFormat) : QString();
}

} // namespace

frmTradeReserve::frmTradeReserve()
{
    setWindowTitle(QStringLiteral("석유배달 예약등록"));
    // Built before the filter loop below, which only reaches children that already exist.
    buildControls();
    // Every control's keys come here first, as the window previews them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Form_Load: the list reads and the writes go to one file, the shared connection's.
    if (ActiveDB) EnsureReserveIndex(*ActiveDB);
    // buildControls leaves the caption at kGeneral, so the first list is always the general class.
    ListClass = btnGubun->text() == kGeneral ? quint8(CuGeneral) : quint8(CuWhole);
    Refresh_Sheet(ListClass);
    // Rows written by any window arrive here, so the list can follow writes made elsewhere.
    connect(&RowNews::hub(), &RowNews::written, this, &frmTradeReserve::showWrittenRows);
}

frmTradeReserve::~frmTradeReserve()
{
    // The focus leaves the fields as the children go; no handler of this window may see it.
    for (QWidget* w : findChildren<QWidget*>())
        w->removeEventFilter(this);
    // Grid signals raised while children are torn down must not reach slots of a half-destroyed
    // window.
    grdList->disconnect(this);
}

void frmTradeReserve::buildControls()
{
    setFont(ui::formFont());

    fraInput = new QGroupBox(QStringLiteral("예약 등록"), this);
    fraInput->setObjectName(QStringLiteral("fraInput"));
    // index places the widgets in txtInput and lblTitle; a null mask makes a plain QLineEdit.
    struct Field
    {
        int index;
        const char* caption;
        const QString* mask;
    };
    const Field fields[] = { { InSearch, "검색(&F1)", nullptr }, { InName, "상 호 명", nullptr },
        { InCard, "카드번호", nullptr }, { InTel, "전화번호", &kTelMask }, { InDealDate, "주문일자", &DateBoxMask },
        { InRDate, "예약일자", &DateBoxMask } };
    for (const Field& f : fields) {
        // box() casts with static_cast, so only the masked fields (InTel, InDealDate, InRDate) may
        // be reached through it.
        QLineEdit* field = f.mask ? new ui::MaskEdit(*f.mask, fraInput) : new QLineEdit(fraInput);
        field->setObjectName(QStringLiteral("txtInput_%1").arg(f.index));
        txtInput[size_t(f.index)] = field;
        auto* title = new QLabel(QString::fromUtf8(f.caption), fraInput);
        title->setObjectName(QStringLiteral("lblTitle_%1").arg(f.index));
        ui::raisePanel(title);
        // The buddy lets a caption's & mnemonic move the focus into its field.
        title->setBuddy(field);
        lblTitle[size_t(f.index)] = title;
    }
    // These three are only ever filled from the chosen customer or a listed row, never typed.
    for (const int index : { InName, InCard, InTel })
        txtInput[size_t(index)]->setReadOnly(true);
    ui::fitLineEditTo(txtInput[InSearch], widest::firmName());
    ui::fitLineEditTo(txtInput[InName], widest::firmName());
    ui::fitLineEditTo(txtInput[InCard], QStringLiteral("0000-0000-0000-0000"));
    // A number longer than the mask shows unmasked, and whole.
    box(InTel)->setWidestText(widest::phone());

    txtCusCode = new QLineEdit(this);
    txtCusCode->setObjectName(QStringLiteral("txtCusCode"));
    txtCusCode->hide();
    // The hidden txtCusCode holds the picked customer's code: the pick windows write it through
    // SetObject and FillCustomer and the save read it.
    DropPickWhenTypedOver(txtInput[InSearch], txtCusCode);

    btnNew = ui::makeButton(this, "btnNew", QStringLiteral("신 규(&N)"));
    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저 장(&S)"));
    btnCancel = ui::makeButton(this, "btnCancel", QStringLiteral("취 소(&E)"));
    btnDelete = ui::makeButton(this, "btnDelete", QStringLiteral("삭 제(&D)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫 기(&X)"));
    btnGubun = ui::makeButton(this, "btnGubun", kWhole);
    // The button is sized for the kWhole caption before kGeneral is shown, so toggling never
    // changes its width.
    btnGubun->setMinimumWidth(btnGubun->sizeHint().width());
    btnGubun->setText(kGeneral);
    btnToday = ui::makeButton(this, "btnToday", QStringLiteral("예약조회"));

    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    pnlFunction->setFrameShape(QFrame::Panel);
    pnlFunction->setFrameShadow(QFrame::Sunken);
    // Wide enough for the longest hint fieldFocusIn shows, plus a margin.
    pnlFunction->setMinimumWidth(
        pnlFunction->fontMetrics().horizontalAdvance(QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오!        [검색:엔터]"))
        + 12);

    auto* g = new QGridLayout(fraInput);
    g->setHorizontalSpacing(4);
    // Each caption sits in column col with its field to its right, spanning span columns.
    auto place = [g, this](int index, int row, int col, int span = 1) {
        g->addWidget(lblTitle[size_t(index)], row, col);
        g->addWidget(txtInput[size_t(index)], row, col + 1, 1, span);
    };
    place(InSearch, 0, 0, 3);
    place(InName, 1, 0);
    place(InCard, 1, 2);
    place(InTel, 2, 0);
    place(InDealDate, 2, 2);
    place(InRDate, 2, 4);
    g->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { btnNew, btnSave, btnCancel, btnDelete, btnExit })
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(fraInput, 1);
    top->addLayout(buttons);

    auto* function = new QHBoxLayout;
    function->addWidget(pnlFunction, 1);
    function->addWidget(btnGubun);
    function->addWidget(btnToday);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    // Grid columns run from ColDealDate (1) to ColDDD; row 0 holds the headers, so headers and
    // widths are indexed c - 1.
    grdList->setMaxCols(ColDDD);
    grdList->setMaxRows(1);
    const char* const headers[] = { "주문일자", "상  호", "카드번호", "전  화", "주    소", "예약일자", "코드", "DDD" };
    // The code and DDD columns get no width; they carry data for the code but stay hidden.
    const double widths[] = { 10, 16, 10, 12, 26, 10, 0, 0 };
    for (int c = ColDealDate; c <= ColDDD; ++c) {
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
        grdList->setColWidth(c, widths[c - 1]);
    }
    grdList->setColHidden(ColCode, true);
    grdList->setColHidden(ColDDD, true);
    grdList->fitColWidth(ColDealDate, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColCuComp, widest::firmName());
    grdList->fitColWidth(ColTel, widest::phone());
    grdList->fitColWidth(ColAddr, widest::address());
    grdList->fitColWidth(ColRDate, QStringLiteral("0000-00-00"));
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(top);
    main->addLayout(function);
    main->addWidget(grdList, 1);
    grdList->setMinimumHeight(200);
    SetFormSize(this, tradereserve::kWidth, tradereserve::kHeight);

    // Tab walks the fields in kFields order, then the buttons and the grid.
    QList<QWidget*> order;
    for (const int index : kFields)
        order << txtInput[size_t(index)];
    order << btnSave << btnCancel << btnDelete << grdList << btnNew << btnExit << btnGubun << btnToday;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The date fields are left out: typing a date changes no state here, and focusing it has
    // already enabled the save.
    for (const int index : { InSearch, InName, InCard, InTel })
        connect(txtInput[size_t(index)], &QLineEdit::textChanged, this, &frmTradeReserve::fieldChanged);
    connect(btnNew, &QPushButton::clicked, this, &frmTradeReserve::btnNew_Click);
    connect(btnSave, &QPushButton::clicked, this, &frmTradeReserve::btnSave_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmTradeReserve::btnCancel_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmTradeReserve::btnDelete_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmTradeReserve::btnExit_Click);
    connect(btnGubun, &QPushButton::clicked, this, &frmTradeReserve::btnGubun_Click);
    connect(btnToday, &QPushButton::clicked, this, &frmTradeReserve::btnToday_Click);
    connect(grdList, &grid::Grid::keyDown, this, &frmTradeReserve::grdList_KeyDown);
    connect(grdList, &grid::Grid::keyUp, this, &frmTradeReserve::grdList_KeyUp);
    connect(grdList, &grid::Grid::cellClicked, this, &frmTradeReserve::grdList_Click);
}

// Valid only for fields built as ui::MaskEdit in buildControls.
ui::MaskEdit* frmTradeReserve::box(int index) const
{
    return static_cast<ui::MaskEdit*>(txtInput[size_t(index)]);
}

quint8 frmTradeReserve::shownClass() const
{
    return btnGubun->text() == kGeneral ? quint8(CuGeneral) : quint8(CuWhole);
}

// Returns the buttons and state to plain browsing without touching the list.
void frmTradeReserve::InitForm()
{
    Filling = false;
    EditState = StateBrowse;
    LastRow = -1;
    btnNew->setEnabled(true);
    btnDelete->setEnabled(false);
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    // The window opens with the typing in the search field.
    txtInput[InSearch]->setFocus();
}

QString frmTradeReserve::codeAt(int row) const
{
    // Row 0 is the header and negative rows mean none, so both yield an empty code, as does the
    // empty row past the last record.
    return row >= 1 ? GetCellText(grdList, ColCode, row).trimmed() : QString();
}

// Pairs the row's numeric code (0 when it is not a number) with the stamp read when the list was
// loaded, or no stamp when the code is not in m_stamps; the write helpers compare it to detect
// changes from elsewhere.
RowStamp frmTradeReserve::listedAt(int row) const
{
    const QString code = codeAt(row);
    const auto stamp = m_stamps.constFind(code);
    return { CodeOf(code).value_or(0), stamp == m_stamps.constEnd() ? std::nullopt : std::optional<qint64>(*stamp) };
}

// Called when a write finds the row changed elsewhere. Dropping the customer and LastRow makes
// Refresh_Sheet clear the fields before the same row position is chosen again.
void frmTradeReserve::showStored(int row)
{
    ChosenCustomer.reset();
    LastRow = -1;
    Refresh_Sheet(ListClass);
    // Kept within the list: row 5 in a list of three records becomes 4, the empty row.
    const int at = std::clamp(row, 1, RowCount + 1);
    SpreadGoCell(grdList, ColDealDate, at);
    SelectListRow(at);
    // Told once the window shows what is stored.
    ui::showMessage(MsgChangedElsewhere, AppTitle);
}

void frmTradeReserve::showWrittenRows(const WrittenRows& rows)
{
    // The list is short: every line is checked, as rows told by their customer name no listed column.
    if (!listIsActive() || !rows.isOn(ActiveDB.get()) || !rows.touches(QStringLiteral("Trade"))
        || !ListedReservationsChanged(*ActiveDB, m_stamps))
        return;
    // The code is taken before the reload, which replaces every row.
    const QString code = codeAt(grdList->activeRow());
    // The reload must not count as typing: Filling is forced on and its earlier value put back
    // afterwards.
    const bool filling = std::exchange(Filling, true);
    loadList(ListClass);
    Filling = filling;
    // With no listed row active, the cursor goes to the new empty row.
    int at = RowCount + 1;
    if (!code.isEmpty()) {
        at = 0;
        for (int row = 1; row <= RowCount && at == 0; ++row)
            if (codeAt(row) == code) at = row;
    }
    if (at == 0) {
        // The reservation the fields show is none any more: a save from them would change another.
        // What the operator had typed over it is told gone rather than cleared without a word.
        bool typedOver = false;
        // Only in StateChange; each field is compared with the text FillFromRow put there.
        for (size_t i = 0; i < txtInput.size() && EditState == StateChange; ++i)
            typedOver = typedOver || (txtInput[i] && txtInput[i]->text() != m_filledTexts[i]);
        // With LastRow at -1, Refresh_Sheet clears the fields and lands on the empty row.
        LastRow = -1;
        Refresh_Sheet(ListClass);
        if (typedOver) ui::showMessage(kReservationGone, AppTitle);
        return;
    }
    SpreadGoCell(grdList, ColDealDate, at);
    // Browsing refills the fields from the moved row; a change keeps the typed text and only
    // follows its row's new position.
    if (EditState == StateBrowse)
        SelectListRow(at);
    else if (EditState == StateChange)
        LastRow = at;
}

bool frmTradeReserve::isListed(int row) const
{
    return !codeAt(row).isEmpty();
}

void frmTradeReserve::Refresh_Sheet(quint8 byMode)
{
    // Stays set through loading and reselecting, so no fill reaches fieldChanged.
    Filling = true;
    loadList(byMode);

    int row = RowCount + 1;
    // Example: LastRow 4 selects row 3; LastRow 1 stays at 1.
    if (LastRow > 0) {
        // The row above the one last worked on is the one chosen now.
        LastRow = std::clamp(LastRow - 1, 1, RowCount + 1);
        row = LastRow;
        SpreadGoCell(grdList, ColDealDate, row);
        SelectListRow(row);
    } else {
        SpreadGoCell(grdList, ColDealDate, row);
        ClearInput();
    }
    SpreadGoCell(grdList, ColDealDate, row);
    // Every reload ends in browse state with only New enabled, whatever was being edited.
    EditState = StateBrowse;
    ListClass = byMode;
    Filling = false;
    btnNew->setEnabled(true);
    btnSave->setEnabled(false);
    btnDelete->setEnabled(false);
    btnCancel->setEnabled(false);
}

void frmTradeReserve::loadList(quint8 byMode)
{
    // Without a connection the list is empty and m_listedFrom is cleared, which keeps listIsActive
    // false.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReserveQuery q = BuildReserveEntryList(byMode);
    RsPtr rs = ActiveDB ? OpenDB(q.sql, true, q.params) : RsPtr();
    // Recorded so listIsActive can tell whether later writes would go to the file this list came
    // from.
    m_listedFrom = ActiveDB ? ActiveDB->path() : QString();
    RowCount = rs ? rs->recordCount() : 0;
    m_stamps.clear();
    if (rs) {
        // Row RowCount + 1, past the last record, is the empty row that new entries start from.
        grdList->loadRecordset(*rs, RowCount + 1, ColDDD);
        for (int r = 0; r < RowCount; ++r) {
            rs->move(r);
            // Each stamp is keyed by the code field (recordset fields are zero-based, grid columns
            // one-based) and read from field ColDDD, one past the field that fills column ColDDD.
            m_stamps.insert(rs->value(ColCode - 1).toString(), rs->value(ColDDD).toLongLong());
        }
    } else {
        grdList->clearSheet();
        grdList->setMaxRows(RowCount + 1);
    }
    QApplication::restoreOverrideCursor();
}

void frmTradeReserve::SelectListRow(int row)
{
    // The header row and "no row" are ignored, leaving the fields as they are.
    if (row <= 0) return;
    ChosenCustomer.reset();
    // A listed row fills the fields and can be deleted; the empty row clears them.
    if (isListed(row)) {
        FillFromRow(row);
        btnDelete->setEnabled(true);
    } else {
        ClearInput();
        btnDelete->setEnabled(false);
    }
    btnNew->setEnabled(true);
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    EditState = StateBrowse;
}

void frmTradeReserve::showPhone(const QString& value)
{
    // The mask shows a number of its own shape; any other number is shown (and stored again) whole.
    ui::MaskEdit* tel = box(InTel);
    tel->setPattern(kTelMask);
    if (value.isEmpty()) return;
    tel->setText(value);
    // When the masked text equals the value, the mask fits it; otherwise the pattern is dropped
    // and the value set again whole.
    if (tel->text() == value) return;
    tel->setPattern(QString());
    tel->setText(value);
}

void frmTradeReserve::FillFromRow(int row)
{
    // Saved and restored rather than reset, so a call from inside Refresh_Sheet leaves Filling
    // set.
    const bool filling = Filling;
    Filling = true;
    auto cell = [this, row](int col) { return GetCellText(grdList, col, row).trimmed(); };
    txtCusCode->setText(cell(ColCode));
    const QString name = cell(ColCuComp);
    // A customer without a name is shown in the search field by its phone number.
    txtInput[InSearch]->setText(name.isEmpty() ? cell(ColTel) : name);
    txtInput[InDealDate]->setText(dateText(cell(ColDealDate)));
    txtInput[InName]->setText(name);
    txtInput[InCard]->setText(cell(ColCuName));
    showPhone(cell(ColTel));
    txtInput[InRDate]->setText(dateText(cell(ColRDate)));
    // Long texts show from their start.
    for (QLineEdit* field : txtInput)
        if (field) field->setCursorPosition(0);
    // This snapshot is what showWrittenRows compares against to find typing that would be lost.
    for (size_t i = 0; i < txtInput.size(); ++i)
        m_filledTexts[i] = txtInput[i] ? txtInput[i]->text() : QString();
    Filling = filling;
}

void frmTradeReserve::ClearInput()
{
    const bool filling = Filling;
    Filling = true;
    for (const int index : kFields)
        txtInput[size_t(index)]->clear();
    showPhone(QString());
    txtCusCode->clear();
    Filling = filling;
}

// No connection, a code that is not a number, or an unknown customer leaves ChosenCustomer empty
// and clears the three customer fields, keeping the search text as typed.
void frmTradeReserve::FillCustomer(const QString& code)
{
    const std::optional<qint32> number = CodeOf(code);
    ChosenCustomer = ActiveDB && number ? ReadReserveCustomer(*ActiveDB, *number) : std::nullopt;
    if (!ChosenCustomer) {
        txtInput[InName]->clear();
        txtInput[InCard]->clear();
        showPhone(QString());
        return;
    }
    const ReserveCustomer& c = *ChosenCustomer;
    txtInput[InSearch]->setText(c.C_Name.isEmpty() ? c.Tel_Home : c.C_Name);
    txtInput[InName]->setText(c.C_Name);
    txtInput[InCard]->setText(c.U_Name);
    showPhone(c.Tel_Home);
}

void frmTradeReserve::SearchCustomer()
{
    const QString search = txtInput[InSearch]->text();
    bool chosen = false;
    // The QPointer turns to null if the list window is deleted while shown, and that counts as no
    // pick.
    QPointer<frmClientList> pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCusCode);
    const PickAnswer answer = pop->InitForm(search, 1, ListClass);
    // Refused: nothing is picked and the typing goes back to the search field.
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput[InSearch]->setFocus();
        return;
    }
    // A single match is taken without showing the list.
    if (answer == PickOne) {
        ui::Forms::unload<frmClientList>();
        chosen = true;
    } else if (answer == PickList) {
        pop->ShowUnder(txtInput[InSearch]);
        chosen = pop && pop->result() == QDialog::Accepted;
    } else {
        ui::Forms::unload<frmClientList>();
        const QString missing = ListClass == CuWhole ? QStringLiteral("원하는 도매상이 등록되어 있지 않습니다.")
                                                     : QStringLiteral("원하는 고객이 등록되어 있지 않습니다.");
        const ui::Answer add = ui::showMessage(missing + QStringLiteral("\n\r") + QStringLiteral("등록하시겠습니까?"),
            QStringLiteral("고객 등록"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
        if (add != ui::Answer::Yes) {
            txtInput[InSearch]->clear();
            txtInput[InSearch]->setFocus();
            return;
        }
        frmNewClient* quick = ui::Forms::get<frmNewClient>();
        quick->SetObject(txtCusCode);
        quick->InitForm(search, 1, ListClass);
        PlaceUnder(quick, txtInput[InSearch]);
        chosen = ui::runModal(quick) == QDialog::Accepted;
    }
    // A pick fills the customer fields and sets both dates to today.
    if (chosen) {
        FillCustomer(txtCusCode->text());
        txtInput[InDealDate]->setText(todayText());
        txtInput[InRDate]->setText(todayText());
    }
    // Reached after any pick, declined pick or registration; only a refusal or a declined
    // registration returns earlier.
    FocusField(txtInput[InRDate]);
}

void frmTradeReserve::btnNew_Click()
{
    // The empty row is made active first, so fieldFocusIn below sees an unlisted row and enters
    // StateNew.
    SpreadGoCell(grdList, ColDealDate, RowCount + 1);
    ClearInput();
    ChosenCustomer.reset();
    btnNew->setEnabled(false);
    btnSave->setEnabled(false);
    txtInput[InSearch]->setFocus();
    // The focus may have been in the field already: entering it is what starts the entry.
    fieldFocusIn(InSearch);
}

void frmTradeReserve::btnSave_Click()
{
    // A customer typed over since its pick is searched as Enter does; the save waits to be pressed again.
    if (SearchPendingPick(txtInput[InSearch], txtCusCode, [this] { SearchCustomer(); })) return;
    // Nothing is saved without a picked customer code.
    if (txtCusCode->text().trimmed().isEmpty()) return;
    const bool change = EditState == StateChange;
    // A new entry needs the customer read by FillCustomer; a change may go ahead with none and
    // passes an empty customer.
    if (!change && !ChosenCustomer) return;
    // Both dates must parse as days before the question is asked.
    if (!DatesTyped({ box(InDealDate), box(InRDate) }, MsgNotADate, true)) return;
    if (ui::showMessage(QStringLiteral("%1하시겠습니까?   ").arg(change ? QStringLiteral("수정") : QStringLiteral("등록")),
            AppTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes)
        return;

    ReserveEntry entry;
    entry.customer = ChosenCustomer;
    entry.phone = txtInput[InTel]->text();
    entry.dealDate = ReserveDate(txtInput[InDealDate]->text());
    entry.rDate = ReserveDate(txtInput[InRDate]->text());
    if (change) {
        // The active row is the one being changed; LastRow makes the reload land on the row above
        // it.
        const int row = grdList->activeRow();
        LastRow = row;
        const std::optional<qint32> code = CodeOf(codeAt(row));
        // A line released since it was listed is a sale now, and a code listed from another year's
        // file names another row here: neither is changed. One another desk changed or deleted
        // meanwhile is shown as stored.
        const int written = listIsActive() && code ? UpdateReservation(*ActiveDB, listedAt(row), entry) : -1;
        if (written == ReserveChangedElsewhere) {
            showStored(row);
            return;
        }
        // Exactly one written row counts as success; -1 (wrong file or non-numeric code) and any
        // other count are reported through ReserveFailureText.
        if (written != 1) {
            ui::showMessage(ReserveFailureText(written, QStringLiteral("데이터 삽입 중 오류발생")), AppTitle);
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 수정되었습니다!"), 200);
    } else {
        const int inserted = ActiveDB ? InsertReservation(*ActiveDB, entry) : -1;
        if (inserted != 1) {
            ui::showMessage(ReserveFailureText(inserted, QStringLiteral("데이터 삽입 중 오류발생")), AppTitle);
            return;
        }
        // A new entry returns the cursor to the empty row after the reload.
        LastRow = -1;
        ShowTimedMessage(QStringLiteral("자료가 저장되었습니다!"), 200);
    }
    ChosenCustomer.reset();
    ClearInput();
    Refresh_Sheet(ListClass);
    txtInput[InSearch]->setFocus();
}

void frmTradeReserve::btnDelete_Click()
{
    const int row = grdList->activeRow();
    const QString code = codeAt(row);
    // Set before the empty check, so even an unlisted row updates where the next reload lands.
    LastRow = row;
    if (code.isEmpty()) return;
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료를 삭제하시겠습니까?    "), QStringLiteral("자료 삭제"),
        ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
    if (answer == ui::Answer::Yes) {
        const std::optional<qint32> number = CodeOf(code);
        // A line released since it was listed is a sale now, and a code listed from another year's
        // file names another row here: neither is deleted.
        const int deleted = listIsActive() && number ? DeleteReservation(*ActiveDB, listedAt(row)) : -1;
        if (deleted == ReserveChangedElsewhere) {
            showStored(row);
            return;
        }
        if (deleted != 1) {
            ui::showMessage(ReserveFailureText(deleted, QStringLiteral("데이터를 삭제하는 중 오류발생   ")), AppTitle);
            return;
        }
        // The fields change nothing any more; the news of this deletion, which may come while the
        // strip stands, is no other window's doing.
        EditState = StateBrowse;
        ShowTimedMessage(QStringLiteral("자료가 삭제되었습니다!"), 200);
        Refresh_Sheet(shownClass());
    }
    // Reached after a declined prompt or a successful delete, and leaves the window ready for a
    // new entry on the empty row.
    btnNew_Click();
}

void frmTradeReserve::btnCancel_Click()
{
    // No is the default answer here, unlike the other prompts.
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료 등록을 취소하시겠습니까?   "), QStringLiteral("입력 취소"),
        ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    // Only an entry or change is reset; selecting the empty row clears the fields and sets the
    // delete button again from that row.
    if (EditState == StateNew || EditState == StateChange) {
        SpreadGoCell(grdList, ColDealDate, RowCount + 1);
        btnNew->setEnabled(true);
        btnDelete->setEnabled(true);
        btnSave->setEnabled(false);
        btnCancel->setEnabled(false);
        EditState = StateBrowse;
        SelectListRow(RowCount + 1);
    }
    txtInput[InSearch]->setFocus();
}

void frmTradeReserve::btnGubun_Click()
{
    if (btnGubun->text() == kGeneral) {
        btnGubun->setText(kWhole);
        ListClass = CuWhole;
    } else {
        btnGubun->setText(kGeneral);
        ListClass = CuGeneral;
    }
    // LastRow carries over, so a positive one selects the row above it in the other class's list.
    Refresh_Sheet(ListClass);
}

void frmTradeReserve::btnToday_Click()
{
    // Opens the reservation view window as a sibling child.
    frmReserve* view = ui::Forms::get<frmReserve>();
    view->InitForm();
    ShowChild(view);
}

void frmTradeReserve::btnExit_Click()
{
    CloseChildWindow(this);
}

void frmTradeReserve::escape()
{
    // Outside a new entry, Escape closes the window.
    if (EditState != StateNew) {
        btnExit_Click();
        return;
    }
    const ui::Answer answer = ui::showMessage(QStringLiteral("작업을 취소하시겠습니까?   "),
        QStringLiteral("예약 등록 취소"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
    // Yes only moves the grid cursor to row RowCount; the fields and EditState are left as they
    // are.
    if (answer == ui::Answer::Yes) SpreadGoCell(grdList, ColDealDate, RowCount);
}

bool frmTradeReserve::listIsActive() const
{
    // The sales entry's year list may have moved the shared connection to another year's file since.
    return ActiveDB && !m_listedFrom.isEmpty() && QFileInfo(ActiveDB->path()) == QFileInfo(m_listedFrom);
}

int frmTradeReserve::indexOf(const QObject* watched) const
{
    // Only the six input fields give an index; every other widget, txtCusCode included, gives -1.
    for (const int index : kFields)
        if (txtInput[size_t(index)] == watched) return index;
    return -1;
}

void frmTradeReserve::fieldFocusIn(int index)
{
    // Merely entering a field chooses the state from the active row and enables the save.
    const int row = grdList->activeRow();
    if (isListed(row)) {
        EditState = StateChange;
        LastRow = row;
    } else {
        EditState = StateNew;
    }
    btnSave->setEnabled(true);
    switch (index) {
    case InSearch:
        pnlFunction->setText(QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오!        [검색:엔터]"));
        break;
    case InDealDate:
        pnlFunction->setText(QStringLiteral("자동으로 입력됩니다."));
        break;
    case InRDate:
        pnlFunction->setText(QStringLiteral("배달날짜를 입력하여 주십시요."));
        break;
    default:
        break;
    }
}

void frmTradeReserve::fieldFocusOut(int index)
{
    // Only the two date fields are handled.
    if (index != InDealDate && index != InRDate) return;
    // An emptied date asks for today; any other text stays as typed, for the save to refuse.
    if (box(index)->isBlank()) box(index)->setText(todayText());
}

void frmTradeReserve::fieldChanged()
{
    // Fills done by code are not typing.
    if (Filling) return;
    const int row = grdList->activeRow();
    LastRow = row;
    // A listed row means a change; otherwise a picked code means a new entry, and with neither
    // nothing can be saved.
    if (isListed(row)) {
        EditState = StateChange;
        btnSave->setEnabled(true);
        btnCancel->setEnabled(true);
    } else if (!txtCusCode->text().isEmpty()) {
        EditState = StateNew;
        btnSave->setEnabled(true);
        btnCancel->setEnabled(true);
    } else {
        EditState = StateBrowse;
        btnSave->setEnabled(false);
        btnCancel->setEnabled(false);
    }
}

// Enter, Up and Down in a field; true when the key was used.
bool frmTradeReserve::fieldKey(int index, int key)
{
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        // MoveFocus takes 0 for the next field and 1 for the previous one.
        MoveFocus(key == Qt::Key_Down ? 0 : 1);
        return true;
    }
    if (!ui::isEnterKey(key)) return false;
    switch (index) {
    case InSearch:
        SearchCustomer();
        break;
    case InDealDate:
        FocusField(txtInput[InRDate]);
        break;
    case InRDate:
        // Enter in the last field goes to the save when it can be pressed, else to New.
        if (btnSave->isEnabled())
            btnSave->setFocus();
        else
            btnNew->setFocus();
        break;
    default:
        MoveFocus(0);
        break;
    }
    return true;
}

// Setting consume keeps the grid from acting on the key itself.
void frmTradeReserve::grdList_KeyDown(int key, Qt::KeyboardModifiers, bool* consume)
{
    switch (key) {
    case Qt::Key_Right:
        *consume = true;
        txtInput[InSearch]->setFocus();
        break;
    case Qt::Key_Left:
        *consume = true;
        btnDelete->setFocus();
        break;
    case Qt::Key_Delete:
        *consume = true;
        btnDelete_Click();
        break;
    default:
        break;
    }
}

void frmTradeReserve::grdList_KeyUp(int key, Qt::KeyboardModifiers)
{
    // Handled on release, when the grid's active row has already moved.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        SelectListRow(grdList->activeRow());
}

void frmTradeReserve::grdList_Click(int, int row)
{
    // The hint of a field left behind is cleared.
    pnlFunction->clear();
    SelectListRow(row);
}

bool frmTradeReserve::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    // Focus changes are acted on but still passed on to the widget.
    if (event->type() == QEvent::FocusIn && index >= 0) fieldFocusIn(index);
    if (event->type() == QEvent::FocusOut && index >= 0) fieldFocusOut(index);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Insert:
        // Insert starts an entry only as IsNewRecordKey allows; other Insert presses go on to the
        // widget.
        if (!IsNewRecordKey(static_cast<QKeyEvent*>(event))) break;
        btnNew_Click();
        return true;
    case Qt::Key_F1:
        txtInput[InSearch]->setFocus();
        return true;
    default:
        break;
    }
    // A key fieldKey does not use is left for the field itself.
    if (index >= 0) return fieldKey(index, key);
    // Arrow keys move between the save button and its neighbours.
    if (watched == btnSave) {
        if (key == Qt::Key_Right || key == Qt::Key_Down) {
            btnCancel->setFocus();
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Up) {
            FocusField(txtInput[InDealDate]);
            return true;
        }
    }
    if (watched == btnDelete) {
        if (key == Qt::Key_Right) {
            grdList->setFocus();
            return true;
        }
        if (key == Qt::Key_Left) {
            btnCancel->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmTradeReserve::event(QEvent* event)
{
    // The status bar text is cleared each time the window is shown or activated.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) SetStatus(QString());
    // The window opens in the top left corner of the main window's client area.
    if (event->type() == QEvent::Show && !m_placed) {
        // m_placed is set only inside a QMdiSubWindow, so placement is tried again on later shows
        // until one is found.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->move(0, 0);
            m_placed = true;
        }
    }
    return QWidget::event(event);
}

void frmTradeReserve::closeEvent(QCloseEvent* event)
{
    // Clears the status bar text, and the close always goes ahead.
    SetStatus(QString());
    event->accept();
}
