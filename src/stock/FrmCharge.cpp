/*
 * The staff and vehicle register window: an entry panel of eight boxes above a grid that lists
 * every Charge row, with all reads and writes going through a ChargeStore bound to the year's
 * database. Choosing a grid row fills the panel through FillInputs, which also records the row's
 * stamp in m_shown. Typing sets the mode through inputChanged, and Save inserts a row or updates
 * one with that stamp, so a row changed at another desk is refused and shown again as stored. The
 * hidden txt2 holds the company code the lookup fills, and JoinD is written from it. An event
 * filter on every child handles box hints, cleanup when a box is left, Enter, arrows, Escape,
 * Insert and F1.
 */
#include "stock/FrmCharge.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPostCode.h"
#include "platform/grid/Grid.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"
#include "stock/ChargeBoxes.h"
#include "core/PickWindow.h"
#include "stock/CompanyPick.h"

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
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace charge {
// The grid always has at least this many rows, so an empty row for a new entry always follows the
// list.
constexpr int kMinRows = 500;
// The fixed window height used when InitForm shows the panel alone.
constexpr int kPanelOnlyHeight = 1995 / 15;

// The ten-digit mobile layout: used for a stored number of fewer than eleven digits, and as the
// empty box's mask after it is left.
const QString kCallMask10 = QStringLiteral("###-###-####");
} // namespace charge

// Shown in the status bar whenever the window is shown or activated; closeEvent clears it.
const QString kStatusHelp = QStringLiteral(
    " [판매 담당/차량검색: 글자앞에 '*' 입력]     [신규등록: INSERT]     [항목, 내역 이동:↑,↓]");

// Every box of the panel in the order Enter moves through them.
constexpr std::array<int, 8> kInputs { FrmCharge::InName, FrmCharge::InCall, FrmCharge::InTel,
    FrmCharge::InPost, FrmCharge::InCertificate, FrmCharge::InCompany, FrmCharge::InAddr, FrmCharge::InNote };

// Apostrophes are removed both when a box is left and when the row for a save is built.
QString withoutApostrophes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

// An empty text counts as all digits.
bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Puts a stored value into a masked box. A value the mask would show otherwise (a telephone written
// in another layout) is shown as stored in a plain box, so that a save writes back what was read.
void setMasked(ui::MaskEdit* box, const QString& pattern, const QString& value, bool digitsOnly)
{
    box->setPattern(pattern);
    // An empty value leaves the box with the fresh mask and nothing typed.
    if (value.isEmpty()) return;
    box->setText(value);
    // With digitsOnly, only the digits are compared, so a stored "1234561234567" and the masked
    // "123456-1234567" count as the same.
    const bool same = digitsOnly
        ? WithoutDashes(box->text()) == WithoutDashes(value)
        : box->text() == value;
    if (same) return;
    // The mask is dropped and the box becomes plain, holding the stored text unchanged.
    box->setPattern(QString());
    box->setText(value);
}

// The mobile mask by its count of digits: eleven take "###-####-####", any other count "###-###-####".
void setMobile(ui::MaskEdit* box, const QString& value)
{
    QString digits = WithoutDashes(value);
    digits.remove(QLatin1Char(' '));
    // Example: "010-1234-5678" has eleven digits and gets the eleven-digit mask, and
    // "011-123-4567" has ten and gets the ten-digit mask. A value with other characters, or with
    // more than eleven digits, goes through setMasked, which falls back to plain text if the mask
    // would alter it.
    if (!allDigits(digits) || digits.size() > 11) {
        setMasked(box, ChargeCallMask, value, false);
        return;
    }
    box->setPattern(digits.size() == 11 ? ChargeCallMask : charge::kCallMask10);
    // Only the digits are typed into the box, so the mask places the dashes itself.
    if (!digits.isEmpty()) box->setText(digits);
    // Falls back to the plain stored text only when the value held blanks the mask dropped and the
    // box now shows something else. A value that differs from the box only in its dashes keeps the
    // mask.
    if (!value.isEmpty() && box->text() != value && WithoutDashes(value) != digits) {
        box->setPattern(QString());
        box->setText(value);
    }
}

} // namespace

FrmCharge::FrmCharge()
{
    setWindowTitle(QStringLiteral("판매 담당/차량 등록"));
    // Closing does not delete the window, so the instance and its state survive to be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    // Once open, it follows the sales entry's year list to the year it moves to.
    connect(&YearNews::hub(), &YearNews::opened, this, [this] {
        // Before InitForm, m_db is null and nothing happens. A move to the year already shown is
        // ignored.
        if (!m_db || m_db == ActiveDB) return;
        m_db = ActiveDB;
        m_store = std::make_unique<ChargeStore>(m_db);
        setWindowTitle(CaptionWithYear(QStringLiteral("판매 담당/차량 등록"), m_db));
        // A change in progress is dropped along with the old year. The list reloads unless the
        // window shows only its panel.
        setMode(ModeBrowse, false);
        if (!grdList->isHidden()) LoadList();
    });
    // Starts with empty fields in browse mode, and Delete stays off until a listed row is shown.
    ClearInputs();
    setMode(ModeBrowse, false);
    btnDel->setEnabled(false);
    // Every control's keys come here first, as the window previews them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

FrmCharge::~FrmCharge() = default;

void FrmCharge::buildControls()
{
    setFont(ui::formFont());

    struct Box
    {
        int index;
        const char* caption;
        const QString* mask;
    };
    // Each box is stored at its In… index, not at its position in this table. Masked entries
    // become MaskEdit, and later code casts the telephone, mobile and certificate boxes to
    // MaskEdit, so those three must keep a mask here.
    const Box boxes[] = { { InName, "담당/차번", nullptr }, { InTel, "전화번호", &ChargeTelMask },
        { InAddr, "주    소", nullptr }, { InPost, "우편번호", nullptr },
        { InCall, "핸 드 폰", &ChargeCallMask }, { InCertificate, "주민번호", &ChargeCertificateMask },
        { InCompany, "소속회사", nullptr }, { InNote, "메    모", nullptr } };
    for (const Box& b : boxes) {
        QLineEdit* box = b.mask ? new ui::MaskEdit(*b.mask, this) : new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(b.index));
        txtInput[size_t(b.index)] = box;
        auto* title = new QLabel(QString::fromUtf8(b.caption), this);
        title->setObjectName(QStringLiteral("pnlTitle_%1").arg(b.index));
        ui::raisePanel(title);
        pnlTitle[size_t(b.index)] = title;
    }
    // The telephone box shows a number with its area code unmasked; the others hold what the lists
    // call their widest.
    static_cast<ui::MaskEdit*>(txtInput[InTel])->setWidestText(widest::phone());
    FitChargeBoxes(txtInput[InName], txtInput[InPost], txtInput[InCompany], txtInput[InAddr], txtInput[InNote]);
    // txt2 is the hidden company-code box. DropPickWhenTypedOver ties it to the company box, and
    // Save checks that pairing through SearchPendingPick.
    txt2 = new QLineEdit(this);
    txt2->setObjectName(QStringLiteral("txt2"));
    txt2->hide();
    DropPickWhenTypedOver(txtInput[InCompany], txt2);
    btnNew = ui::makeButton(this, "btnNew", QStringLiteral("신규(&N)"));
    btnPost = ui::makeButton(this, "btnPost", QStringLiteral("..."));
    // Click focus only, so Tab and Enter pass over the button; Enter in the postal box runs the
    // same lookup.
    btnPost->setFocusPolicy(Qt::ClickFocus);
    // A button for three dots: the width goes to the boxes beside it.
    btnPost->setFixedWidth(btnPost->fontMetrics().horizontalAdvance(btnPost->text()) + 16);
    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저장(&S)"));
    btnDel = ui::makeButton(this, "btnDel", QStringLiteral("삭제(&D)"));
    btnCancel = ui::makeButton(this, "btnCancel", QStringLiteral("취소(&C)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));

    auto* frame = new QGroupBox(QStringLiteral("인적 사항"), this);
    frame->setObjectName(QStringLiteral("fraInput"));
    auto* g = new QGridLayout(frame);
    // Tight spacing: with boxes wide enough for their numbers the register still fits 800 pixels.
    g->setHorizontalSpacing(4);
    // Puts a caption in column col and its box in the next column, spanning span columns.
    auto place = [g](QWidget* title, QWidget* box, int row, int col, int span = 1) {
        g->addWidget(title, row, col);
        g->addWidget(box, row, col + 1, 1, span);
    };
    place(pnlTitle[InName], txtInput[InName], 0, 0);
    g->addWidget(btnNew, 0, 2);
    place(pnlTitle[InCall], txtInput[InCall], 0, 3);
    place(pnlTitle[InTel], txtInput[InTel], 1, 0);
    auto* post = new QHBoxLayout;
    post->addWidget(txtInput[InPost], 1);
    post->addWidget(btnPost);
    g->addWidget(pnlTitle[InPost], 1, 2);
    g->addLayout(post, 1, 3);
    place(pnlTitle[InCertificate], txtInput[InCertificate], 1, 4);
    // The company stands on the first row, where there is room for a firm's name.
    place(pnlTitle[InCompany], txtInput[InCompany], 0, 5);
    place(pnlTitle[InAddr], txtInput[InAddr], 2, 0, 3);
    place(pnlTitle[InNote], txtInput[InNote], 2, 4, 3);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { btnSave, btnDel, btnCancel, btnExit })
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);

    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    // The headers and widths tables are read at c - 1, so they hold one entry per column from
    // ColName (column 1) to ColCode, in column order. Row 0 holds the headers.
    grdList->setMaxCols(ColCode);
    grdList->setMaxRows(charge::kMinRows);
    const char* const headers[]
        = { "담당/차번호", "소속회사", "전화번호", "휴 대 폰", "주    소", "메   모", "코드" };
    // The memo column gives up width to the others so the register fits a small screen; the memo box
    // above shows the whole text of the row chosen.
    const double widths[] = { 11, 13.75, 12.38, 12.37, 22.25, 10, 0 };
    for (int c = ColName; c <= ColCode; ++c) {
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
        grdList->setColWidth(c, widths[c - 1]);
    }
    // The code column stays hidden; codeAt reads it to find the record behind a row, and LoadList
    // hides it again after each load.
    grdList->setColHidden(ColCode, true);
    // Fits the visible columns to the widest values the lists call for; the grid's minimum width
    // then covers all of them.
    grdList->fitColWidth(ColName, widest::vehicle());
    grdList->fitColWidth(ColCompany, widest::firmName());
    grdList->fitColWidth(ColTel, widest::phone());
    grdList->fitColWidth(ColCall, widest::phone());
    grdList->fitColWidth(ColAddr, widest::address());
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(top);
    main->addWidget(pnlComment);
    main->addWidget(grdList, 1);

    // Tab follows the same box order as Enter (kInputs), then goes through the buttons and ends at
    // the grid.
    QList<QWidget*> order;
    for (const int index : kInputs)
        order << txtInput[size_t(index)];
    order << btnNew << btnSave << btnDel << btnCancel << btnExit << grdList;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (const int index : kInputs) {
        if (index == InCompany) continue; // the company changes only through its lookup
        connect(txtInput[size_t(index)], &QLineEdit::textEdited, this, &FrmCharge::inputChanged);
    }
    connect(btnNew, &QPushButton::clicked, this, &FrmCharge::btnNew_Click);
    connect(btnSave, &QPushButton::clicked, this, &FrmCharge::btnSave_Click);
    connect(btnDel, &QPushButton::clicked, this, &FrmCharge::btnDel_Click);
    connect(btnCancel, &QPushButton::clicked, this, &FrmCharge::btnCancel_Click);
    connect(btnPost, &QPushButton::clicked, this, &FrmCharge::btnPost_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmCharge::closeWindow);
    // Row 0 is the header row, so clicking it does nothing.
    connect(grdList, &grid::Grid::cellClicked, this, [this](int, int row) {
        if (row > 0) ShowRow(row);
    });
    connect(grdList, &grid::Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        // Every key that moves the list's row refills the fields, so a save never lands on another row.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Home || key == Qt::Key_End)
            ShowRow(grdList->activeRow());
    });
    // Entering the grid clears the hint a box left in the comment panel.
    connect(grdList, &grid::Grid::focusEntered, this, [this] { pnlComment->clear(); });
}

void FrmCharge::InitForm(quint8 nMode, qint32 /*lWnd*/)
{
    // The year the sales entry's list shows, as every register.
    m_db = ActiveDB;
    setWindowTitle(CaptionWithYear(QStringLiteral("판매 담당/차량 등록"), m_db));
    m_store = std::make_unique<ChargeStore>(m_db);
    setMode(ModeBrowse, false);
    // Mode 1 shows the panel alone, at a fixed height, and loads no list.
    if (nMode == 1) {
        grdList->hide();
        setFixedHeight(charge::kPanelOnlyHeight);
        return;
    }
    LoadList();
}

QString FrmCharge::CompanyNameOf(const QString& code) const
{
    // An empty code runs no lookup. Before InitForm, a store on ActiveDB is made just for this one
    // lookup.
    if (code.isEmpty()) return {};
    return m_store ? m_store->CompanyNameOf(code) : ChargeStore(ActiveDB).CompanyNameOf(code);
}

void FrmCharge::setMode(EntryMode mode, bool saveOn)
{
    m_mode = mode;
    // Save and Cancel are switched together, separately from the mode, so ModeNew can start with
    // both off.
    btnSave->setEnabled(saveOn);
    btnCancel->setEnabled(saveOn);
}

QString FrmCharge::codeAt(int row) const
{
    // Rows 0 and below have no code, and an empty row past the list gives ''.
    return row >= 1 ? GetCellText(grdList, ColCode, row).trimmed() : QString();
}

void FrmCharge::goRow(int row)
{
    // Moves the grid's active cell to the name column of that row.
    SpreadGoCell(grdList, ColName, row);
}

void FrmCharge::LoadList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RsPtr rs = m_store ? m_store->OpenList() : RsPtr();
    m_rowCount = rs ? rs->recordCount() : 0;
    // Example: 120 records give 500 grid rows; 500 records give 501, so row m_rowCount + 1 is
    // always empty.
    const int rows = m_rowCount >= charge::kMinRows ? m_rowCount + 1 : charge::kMinRows;
    if (rs) {
        // Rows 1 to m_rowCount hold the records, which is why the cursor then goes to m_rowCount +
        // 1, the empty row for a new entry.
        grdList->loadRecordset(*rs, rows);
    } else {
        grdList->clearSheet();
        grdList->setMaxRows(rows);
    }
    grdList->setColHidden(ColCode, true);
    goRow(m_rowCount + 1);
    // A reload ends any change in progress: the fields are emptied, the mode is browse and Delete
    // is off.
    ClearInputs();
    setMode(ModeBrowse, false);
    btnDel->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void FrmCharge::ShowRow(int row)
{
    if (row < 1) return;
    const QString code = codeAt(row);
    // A row without a code is the empty row, so the fields clear and Delete goes off. Either way,
    // Save stays off until something is typed.
    if (!code.isEmpty()) {
        FillInputs(code);
        btnDel->setEnabled(true);
    } else {
        ClearInputs();
        btnDel->setEnabled(false);
    }
    setMode(ModeBrowse, false);
}

void FrmCharge::FillInputs(const QString& code)
{
    ClearInputs();
    bool isCode = false;
    // A code that is not a number leaves the fields empty and m_shown cleared.
    const qint32 value = code.toInt(&isCode);
    if (!isCode || !m_db) return;
    // The stamp comes from the same query as the values, so m_shown always matches exactly what
    // the boxes show.
    RsPtr rs = OpenDBOn(
        QStringLiteral("SELECT *, %1 AS RowStamp FROM Charge WHERE Code = ?").arg(ChargeStore::shape().stampSql()),
        m_db, { value });
    if (!rs || rs->recordCount() == 0) return;
    // Update and Delete later send m_shown back through shownAt.
    m_shown = { value, rs->value(QStringLiteral("RowStamp")).toLongLong() };
    auto text = [&rs](const char* name) { return NullToStr(rs->value(QString::fromLatin1(name))); };
    txtInput[InName]->setText(text("Name"));
    setMasked(
        static_cast<ui::MaskEdit*>(txtInput[InCertificate]), ChargeCertificateMask, text("Certificate"), true);
    // The raw JoinD goes into txt2, and the company box shows its name, or '' when it names no
    // customer.
    txt2->setText(text("JoinD"));
    txtInput[InCompany]->setText(CompanyNameOf(txt2->text()));
    txtInput[InPost]->setText(FormatPostCode(text("Post")));
    setMasked(static_cast<ui::MaskEdit*>(txtInput[InTel]), ChargeTelMask, text("Tel_Home"), false);
    setMobile(static_cast<ui::MaskEdit*>(txtInput[InCall]), text("HPhone"));
    txtInput[InAddr]->setText(text("Addr1"));
    // The address is shown from its beginning rather than its end.
    txtInput[InAddr]->setCursorPosition(0);
    txtInput[InNote]->setText(text("BNote"));
}

void FrmCharge::ClearInputs()
{
    for (const int index : kInputs)
        txtInput[size_t(index)]->clear();
    // The masks return to their defaults, undoing any plain box left by setMasked or setMobile.
    static_cast<ui::MaskEdit*>(txtInput[InTel])->setPattern(ChargeTelMask);
    static_cast<ui::MaskEdit*>(txtInput[InCall])->setPattern(ChargeCallMask);
    static_cast<ui::MaskEdit*>(txtInput[InCertificate])->setPattern(ChargeCertificateMask);
    txt2->clear();
    // Clearing m_shown means no later write can pass using the old row's stamp.
    m_shown = {};
}

// The row the fields show when it is the grid's row `row`; an empty stamp (never passes) otherwise.
RowStamp FrmCharge::shownAt(int row) const
{
    const QString code = codeAt(row);
    // Example: if the fields were filled from code 12 while the cursor sits on code 15, the result
    // is key 15 with no stamp, and the store refuses the write.
    if (code.isEmpty() || m_shown.key.toString() != code) return { code.toInt(), std::nullopt };
    return m_shown;
}

// A write refused because another desk changed or deleted the row: the operator is told and sees the
// row as stored now, or the list without it.
void FrmCharge::ShowStoredAfterRefusal(const StoreResult& result)
{
    ShowError(result.error);
    // The error is shown in every case; only a changedElsewhere refusal reloads the list.
    if (!result.changedElsewhere) return;
    const QString code = QString::number(result.code);
    LoadList();
    // Finds the row again by its code after the reload. If the row was deleted, the cursor stays
    // on the empty row that LoadList chose.
    for (int row = 1; row <= m_rowCount; ++row) {
        if (codeAt(row) != code) continue;
        goRow(row);
        ShowRow(row);
        btnDel->setEnabled(true);
        break;
    }
}

void FrmCharge::inputChanged()
{
    // The mode follows the cursor's row. With nothing listed, every edit counts as a new entry;
    // otherwise a coded row becomes an edit of that row.
    if (listEmpty()) {
        setMode(ModeNew, true);
        return;
    }
    // On the empty row, a new entry needs a name; with the name box empty, the mode stays browse
    // with Save off.
    if (!codeAt(grdList->activeRow()).isEmpty())
        setMode(ModeEdit, true);
    else if (!txtInput[InName]->text().isEmpty())
        setMode(ModeNew, true);
    else
        setMode(ModeBrowse, false);
}

void FrmCharge::btnNew_Click()
{
    goRow(m_rowCount + 1);
    ClearInputs();
    btnDel->setEnabled(false);
    // Starts a new entry with Save off; it turns on at the first edit, through inputChanged.
    setMode(ModeNew, false);
    txtInput[InName]->setFocus();
}

ChargeRow FrmCharge::rowFromInputs() const
{
    const bool edit = m_mode == ModeEdit;
    auto box = [this](int index) { return withoutApostrophes(txtInput[size_t(index)]->text()); };
    ChargeRow row;
    row.name = box(InName);
    // The certificate is stored as digits only, with surrounding blanks trimmed.
    row.certificate = WithoutDashes(box(InCertificate)).trimmed();
    // The postal code loses its dashes. A change trims blanks first, while a new row keeps them.
    row.post = WithoutDashes(edit ? box(InPost).trimmed() : box(InPost));
    row.addr1 = box(InAddr);
    // A change writes a number as its box shows it; a new row writes it trimmed.
    row.telHome = ChargeStore::PhoneValue(box(InTel), !edit);
    row.hPhone = ChargeStore::PhoneValue(box(InCall), !edit);
    // JoinD is the code the last company pick left in txt2, or '' when there is none.
    row.joinD = txt2->text();
    row.bNote = box(InNote);
    return row;
}

void FrmCharge::btnSave_Click()
{
    // Does nothing in browse mode, or before InitForm has made the store.
    if (!m_store || (m_mode != ModeNew && m_mode != ModeEdit)) return;
    // A company typed over since its pick is searched as Enter does; the save waits to be pressed again.
    if (SearchPendingPick(txtInput[InCompany], txt2, [this] { FindCompany(); })) return;
    // Saved while the typing is still in it, the mobile number is stored as its box shows it once left.
    if (txtInput[InCall]->hasFocus()) settleMobile();
    if (m_mode == ModeNew) {
        // After a failed insert, the window stays in new mode and keeps the fields for another
        // try.
        const StoreResult result = m_store->Insert(rowFromInputs());
        if (!result.ok) {
            ShowError(result.error);
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 저장되었습니다!"), 200);
    } else {
        // An edit whose cursor has moved onto the empty row is not saved.
        if (codeAt(grdList->activeRow()).isEmpty()) return;
        // A failed update goes through ShowStoredAfterRefusal, so a changed-elsewhere refusal
        // shows the row as it is now stored.
        const StoreResult result = m_store->Update(shownAt(grdList->activeRow()), rowFromInputs());
        if (!result.ok) {
            ShowStoredAfterRefusal(result);
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 수정되었습니다!"), 200);
    }
    // After a successful save, the list reloads and the panel is set for the next new entry.
    LoadList();
    btnNew_Click();
}

void FrmCharge::btnDel_Click()
{
    const int row = grdList->activeRow();
    const QString shown = codeAt(row);
    if (shown.isEmpty() || !m_store) return;
    const int cols = grdList->maxCols();
    // The row is coloured while the question is open and reset to its plain colour before the
    // answer is acted on.
    SetBlockBackColor(grdList, 1, row, cols, row, DeletingRowColor);
    const ui::Answer answer = ui::showMessage(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "),
        QStringLiteral("자료삭제확인"), ui::Buttons::YesNo, ui::Icon::Critical, ui::Answer::Yes);
    SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
    if (answer == ui::Answer::Yes) {
        // The stamp is empty when the fields show a different row than the cursor, so the store
        // refuses the delete instead of removing a row the operator did not see.
        const StoreResult result = m_store->Delete(shownAt(row));
        if (!result.ok) {
            ShowStoredAfterRefusal(result);
            grdList->setFocus();
            return;
        }
        ShowTimedMessage(QStringLiteral("자료가 삭제되었습니다!"), 200);
        LoadList();
        // After a delete, the cursor goes to the last listed row, or to row 1 when none remain.
        const int last = std::max(m_rowCount, 1);
        goRow(last);
        ShowRow(last);
    }
    grdList->setFocus();
}

void FrmCharge::btnCancel_Click()
{
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료 등록을 취소하시겠습니까?   "),
        QStringLiteral("자료 등록 취소"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    // Moving to the empty row after the list lets ShowRow clear the fields and set browse mode.
    if (!listEmpty()) {
        goRow(m_rowCount + 1);
        ShowRow(m_rowCount + 1);
    } else {
        ClearInputs();
        setMode(ModeBrowse, false);
    }
    txtInput[InName]->setFocus();
    ShowTimedMessage(QStringLiteral("자료 등록이 취소되었습니다!"), 200);
}

void FrmCharge::escape()
{
    // In browse mode, Escape closes the window. Otherwise it asks first, and a yes moves to the
    // last listed row rather than to the empty row Cancel uses.
    if (m_mode == ModeBrowse) {
        closeWindow();
        return;
    }
    const ui::Answer answer = ui::showMessage(QStringLiteral("현재 작업을 취소하시겠습니까?   "),
        QStringLiteral("작업 취소"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    if (!listEmpty()) {
        goRow(m_rowCount);
        ShowRow(m_rowCount);
    }
    txtInput[InName]->setFocus();
}

void FrmCharge::FindCompany()
{
    FindChargeCompany(txtInput[InCompany], txt2, [this](const QString& code) { return CompanyNameOf(code); });
}

void FrmCharge::btnPost_Click()
{
    QLineEdit* post = txtInput[InPost];
    QLineEdit* addr = txtInput[InAddr];
    const QString addrBefore = addr->text().trimmed();
    const QString postBefore = post->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPostCode* pop = ui::Forms::get<frmPostCode>();
    pop->SetObject(addr, post);
    const QString typed = post->text().trimmed();
    // Searches by village name when the box is empty or its first character takes two bytes in
    // CP949, as a Hangul syllable does; otherwise it searches by postal number.
    const bool byVillage = typed.isEmpty() || text::cp949CharLength(typed, 0) == 2;
    const PickAnswer answer = pop->InitForm(WithoutDashes(post->text()).trimmed(), byVillage);
    QApplication::restoreOverrideCursor();
    if (answer == PickRefused) {
        ui::Forms::unload<frmPostCode>();
        post->setFocus();
        return;
    }
    // A single match fills both boxes at once and the window is unloaded; with several matches the
    // window is shown under the postal box.
    if (answer == PickOne)
        ui::Forms::unload<frmPostCode>();
    else
        pop->ShowUnder(post);
    // Nothing chosen: the postal box gets back what it held when it was entered.
    if (addr->text().trimmed() == addrBefore) post->setText(m_postAtFocus);
    // Only a real change to either box counts as typing for the mode.
    if (post->text() != postBefore || addr->text().trimmed() != addrBefore) inputChanged();
    if (addr->text().isEmpty()) return;
    addr->setFocus();
    // The cursor waits after a blank for the street number; a lookup left without a choice must not
    // pile up blanks behind the address.
    if (!addr->text().endsWith(QLatin1Char(' '))) addr->setText(addr->text() + QLatin1Char(' '));
    // end(false) puts the cursor after the last character without selecting anything.
    addr->end(false);
}

void FrmCharge::closeWindow()
{
    CloseChildWindow(this);
}

void FrmCharge::closeEvent(QCloseEvent* event)
{
    // Removes the status help the window put up.
    SetStatus(QString());
    event->accept();
}

bool FrmCharge::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) SetStatus(kStatusHelp);
    // The window opens in the top left corner of the main window's client area.
    if (event->type() == QEvent::Show && !m_placed) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->move(0, 0);
            // m_placed stops later shows from moving the window again; it stays false until the
            // window sits in an MDI frame.
            m_placed = true;
        }
    }
    return QWidget::event(event);
}

int FrmCharge::indexOf(const QObject* watched) const
{
    // Returns -1 for anything other than the eight entry boxes; the filter uses this to tell boxes
    // apart from buttons and the grid.
    for (const int index : kInputs)
        if (txtInput[size_t(index)] == watched) return index;
    return -1;
}

void FrmCharge::inputFocusIn(int index)
{
    const char* hint = "";
    switch (index) {
    case InName:
        hint = "차번호를 입력 하십시오.";
        break;
    case InTel:
        hint = "전화 번호를 '-' 없이 입력 하십시오.";
        break;
    case InAddr:
        hint = "번지를 입력하십시요.";
        break;
    case InPost:
        hint = "찾고자 하는 읍/면/동을 입력후 엔터치세요.";
        // The postal box's text at focus is kept so btnPost_Click can restore it when the lookup
        // leaves the address unchanged.
        m_postAtFocus = txtInput[InPost]->text();
        break;
    case InCall:
        hint = "핸드폰 번호를 입력하십시오.";
        break;
    case InCertificate:
        hint = "주민번호를 입력 하십시오.";
        break;
    case InCompany:
        hint = "소속회사를 입력하십시요.";
        break;
    case InNote:
        hint = "기타 사항을 입력 하십시오.";
        break;
    default:
        break;
    }
    pnlComment->setText(QString::fromUtf8(hint));
}

void FrmCharge::inputFocusOut(int index)
{
    QLineEdit* box = txtInput[size_t(index)];
    // A box's text is rewritten only when it actually holds an apostrophe.
    if (box->text().contains(QLatin1Char('\''))) box->setText(withoutApostrophes(box->text()));
    // When the mobile box is left, its mask is reset to fit the count of digits typed.
    if (index == InCall) settleMobile();
    if (index == InAddr) box->setCursorPosition(0);
    pnlComment->clear();
}

void FrmCharge::settleMobile()
{
    auto* call = static_cast<ui::MaskEdit*>(txtInput[InCall]);
    // A plain box is empty when it has no text, and a masked box when isBlank reports nothing
    // typed. An empty box gets the ten-digit mask; otherwise setMobile remasks the number, so
    // eleven typed digits get the eleven-digit mask.
    const bool empty = call->pattern().isEmpty() ? call->text().isEmpty() : call->isBlank();
    if (empty)
        call->setPattern(charge::kCallMask10);
    else
        setMobile(call, call->text());
}

// Enter, Up and Down in an entry box; true when the key was used.
bool FrmCharge::inputKey(int index, int key)
{
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        // MoveFocus(0) moves forward and MoveFocus(1) moves back, matching Down and Up.
        MoveFocus(key == Qt::Key_Down ? 0 : 1);
        return true;
    }
    if (!ui::isEnterKey(key)) return false;
    switch (index) {
    // Enter in the postal box runs the lookup instead of moving on.
    case InPost:
        btnPost_Click();
        break;
    // After the company lookup, focus is set back on the company box first, so MoveFocus(0) moves
    // on from it even if a pick window took focus.
    case InCompany:
        FindCompany();
        txtInput[InCompany]->setFocus();
        MoveFocus(0);
        break;
    case InNote:
        // Enter in the memo box goes to Save only when there is something to save; otherwise it
        // moves on like any other box.
        if ((m_mode == ModeNew || m_mode == ModeEdit) && btnSave->isEnabled())
            btnSave->setFocus();
        else
            MoveFocus(0);
        break;
    default:
        MoveFocus(0);
        break;
    }
    return true;
}

bool FrmCharge::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    // Focus events are handled for the entry boxes and then passed on; they are never consumed.
    if (event->type() == QEvent::FocusIn && index >= 0) inputFocusIn(index);
    if (event->type() == QEvent::FocusOut && index >= 0) inputFocusOut(index);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Insert:
        // Insert counts only when IsNewRecordKey accepts the event; otherwise it falls through to
        // the box or control.
        if (!IsNewRecordKey(static_cast<QKeyEvent*>(event))) break;
        btnNew_Click();
        return true;
    case Qt::Key_F1:
        txtInput[InName]->setFocus();
        return true;
    default:
        break;
    }
    // Every other key in an entry box ends here, and inputKey's answer decides whether the box
    // still gets it.
    if (index >= 0) return inputKey(index, key);
    const bool enter = ui::isEnterKey(key);
    // Delete in the grid acts like the Delete button for the cursor's row.
    if (watched == grdList && key == Qt::Key_Delete) {
        btnDel_Click();
        return true;
    }
    // Up on New goes back to the memo box, the last entry box, with its text selected.
    if (watched == btnNew && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (key == Qt::Key_Up) {
            txtInput[InNote]->setFocus();
            txtInput[InNote]->selectAll();
        } else {
            MoveFocus(0);
        }
        return true;
    }
    // Down on Close enters the grid at its first row and shows that row in the fields.
    if (watched == btnExit && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (key == Qt::Key_Up) {
            MoveFocus(1);
        } else {
            grdList->setFocus();
            goRow(1);
            ShowRow(1);
        }
        return true;
    }
    // Enter clicks whichever button has focus, not only the default one.
    if (enter && qobject_cast<QPushButton*>(watched)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
