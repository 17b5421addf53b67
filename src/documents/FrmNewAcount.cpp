/*
 * Runs the manual tax-invoice entry dialog: the operator types an issue date and a deal date,
 * picks a buyer by name through the customer list, and types a total and an item on each grid
 * line. Save then stores every complete line through SaveManualInvoices, on a TaxRegister
 * connection of its own. The name box and the hidden txtCCode form a pair that the event filter
 * and SearchBuyer keep together, so a name without a picked code is dropped on leaving the box. A
 * total is split into its supply and VAT cells through ApplyTotal, either by Enter in the total
 * cell (grdList_KeyDown) or by leaving an edited total (grdList_EditMode). InitForm is called
 * before showing. Closing asks about unsaved lines through confirmClose, and the close button also
 * brings back the tax invoice window on its first tab.
 */
#include "documents/FrmNewAcount.h"

#include "core/DateBoxes.h"
#include "core/GridHelpers.h"
#include "core/PickWindow.h"
#include "core/PrintOptions.h"
#include "core/WindowHelpers.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "documents/FrmTax.h"
#include "documents/ManualInvoice.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Rows the grid offers; Save walks every one of them, rows 1 to 50, and skips the blank ones.
constexpr int kRows = 50;

// Deal-date pattern when InitForm gets byGubun 0, a year and a month only; dateIsValid tells the
// two patterns apart by comparing with this string.
const QString kMonthMask = QStringLiteral("####-##");
const QString kTotalHint = QStringLiteral("합계액을 입력하세요. 세금설정은 출력화면에서 가능합니다.");
const QString kItemHint = QStringLiteral("품목을 입력하세요");
const QString kNoBuyer = QStringLiteral("거래처를 먼저 선택하여 주십시요.");
const QString kSaveError = QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.");
// The status line the tax invoice window shows; hideEvent puts it back when this dialog goes away,
// while showEvent blanks it.
const QString kTaxStatus = QStringLiteral(
    "[전체보기:ESC]  [신규등록:F2]  [삭제:F4]  [약식 집계:F5]  [결재내역조회:F8]  [항목,내역 이동:↑.↓]");

QString amountText(qint32 value)
{
    // "#,###,###" shows nothing for zero, which would make the line look unfinished.
    return value == 0 ? QStringLiteral("0") : text::formatNumber(double(value), QStringLiteral("#,###,###"));
}

// Lets pending paints and focus changes run before text is selected or the focus moves on, while
// keystrokes and clicks wait in the queue.
void yieldToEvents()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Keys that a date box turns into a field move through KeyToTab, once its date is valid.
bool movesFocus(int key)
{
    return ui::isEnterKey(key) || key == Qt::Key_Down || key == Qt::Key_Up;
}

} // namespace

FrmNewAcount::FrmNewAcount(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("세금계산서 등록"));
    buildControls();
}

FrmNewAcount::~FrmNewAcount()
{
    // The controls outlive this part of the window while they are taken down; they must not call
    // back into it.
    grdList->disconnect(this);
    for (QWidget* w : { static_cast<QWidget*>(txtDate[0]), static_cast<QWidget*>(txtDate[1]),
             static_cast<QWidget*>(txtInput) })
        w->removeEventFilter(this);
}

void FrmNewAcount::buildControls()
{
    setFont(ui::formFont());

    const QString captions[] = { QStringLiteral("작성일자"), QStringLiteral("거래일자") };
    auto* fields = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        ui::raisePanel(label);
        txtDate[size_t(i)] = new ui::MaskEdit(DateBoxMask, this);
        txtDate[size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        fields->addWidget(label, 0, i * 2);
        fields->addWidget(txtDate[size_t(i)], 0, i * 2 + 1);
    }
    auto* lblName = new QLabel(QStringLiteral("매출처명"), this);
    ui::raisePanel(lblName);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    ui::fitLineEditTo(txtInput, widest::firmName());
    txtCCode = new QLineEdit(this);
    txtCCode->setObjectName(QStringLiteral("txtCCode"));
    // Holds the picked buyer's code out of sight; the visible box beside it shows only the trade
    // name.
    txtCCode->hide();
    DropPickWhenTypedOver(txtInput, txtCCode);
    fields->addWidget(lblName, 1, 0);
    fields->addWidget(txtInput, 1, 1, 1, 3);
    fields->setColumnStretch(4, 1);

    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저장(&S)"));
    btnQuit = ui::makeButton(this, "btnQuit", QStringLiteral("닫기(&Q)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnQuit);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    // Four columns, ColSupply 1 through ColItem 4, so ColItem doubles as the column count; row 0
    // holds the headers.
    grdList->setMaxCols(ColItem);
    grdList->setMaxRows(kRows);
    const char* const headers[] = { "공 급 가 액", "부 가 세", "합 계 액", "품      목" };
    for (int c = ColSupply; c <= ColItem; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setEditable(true);
    // The supply and VAT cells follow from the total.
    grdList->setColumnLocked(ColSupply, true);
    grdList->setColumnLocked(ColVat, true);
    for (int c : { ColSupply, ColVat, ColTotal }) {
        grdList->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for the widest qint32 text, which at 14 characters also matches the total
        // column's maximum length below.
        grdList->fitColWidth(c, QStringLiteral("-2,147,483,648"));
    }
    grdList->setColumnMaxLength(ColTotal, 14);
    grdList->setColumnMaxLength(ColItem, 50);
    grdList->fitColWidth(ColItem, widest::oilName() + QStringLiteral("외 999건"));
    grdList->setEditModePermanent(true);
    grdList->setMinimumWidth(grdList->widthForColumns());
    grdList->setMinimumHeight(grdList->fontMetrics().height() * 12);

    pnlCaption = new QLabel(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setMinimumWidth(pnlCaption->fontMetrics().horizontalAdvance(kTotalHint) + 16);

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addWidget(grdList, 1);
    main->addWidget(pnlCaption);
    main->addLayout(buttons);
    KeepFixedSize(this);

    setTabOrder(txtDate[0], txtDate[1]);
    setTabOrder(txtDate[1], txtInput);
    setTabOrder(txtInput, grdList);
    setTabOrder(grdList, btnSave);
    setTabOrder(btnSave, btnQuit);

    // The filter gives these boxes their hints, date checks and key handling; the grid reports
    // through its signals instead.
    for (QWidget* w : { static_cast<QWidget*>(txtDate[0]), static_cast<QWidget*>(txtDate[1]),
             static_cast<QWidget*>(txtInput) })
        w->installEventFilter(this);
    connect(btnSave, &QPushButton::clicked, this, &FrmNewAcount::btnSave_Click);
    connect(btnQuit, &QPushButton::clicked, this, &FrmNewAcount::btnQuit_Click);
    connect(grdList, &grid::Grid::focusEntered, this, &FrmNewAcount::grdList_GotFocus);
    connect(grdList, &grid::Grid::editModeChanged, this, &FrmNewAcount::grdList_EditMode);
    connect(grdList, &grid::Grid::leaveCell, this, &FrmNewAcount::grdList_LeaveCell);
    connect(grdList, &grid::Grid::keyDown, this, &FrmNewAcount::grdList_KeyDown);
}

void FrmNewAcount::InitForm(const QString& sCode, const QString& sDate1, const QString& sDate2,
    const QString& sTaxCode, quint8 byGubun, bool bNew)
{
    m_code = sCode;
    txtDate[0]->setText(sDate1);
    // byGubun 0 gives a deal month: the pattern switches to the month mask and only the first
    // seven characters of sDate2 are kept, the part that forms a stored date once "-01" is
    // appended.
    if (byGubun != 0) {
        txtDate[1]->setPattern(DateBoxMask);
        txtDate[1]->setText(sDate2);
    } else {
        txtDate[1]->setPattern(kMonthMask);
        txtDate[1]->setText(sDate2.left(7));
    }
    if (bNew)
        ClearSheet(grdList);
    else
        m_taxCode = sTaxCode;
    m_hangul = true;
    m_unsaved = false;
}

QString FrmNewAcount::FindTrader(const QString& sCode)
{
    // A code that does not parse as a number finds no customer; txtCCode is written only when the
    // customer row exists, so a failed lookup leaves the old code in place.
    bool ok = false;
    const qint32 code = sCode.trimmed().toInt(&ok);
    if (!ok) return {};
    RsPtr rs = OpenDB(QStringLiteral("SELECT C_Name FROM Customer WHERE Code = ?"), true, { code });
    if (!rs || rs->eof()) return {};
    txtCCode->setText(sCode);
    return rs->value(0).toString();
}

void FrmNewAcount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // First showing only: 555/15 and 1200/15 come to 37 and 80 by integer division; later
        // showings keep the place the operator left the dialog in.
        move(555 / 15, 1200 / 15);
    }
    SetStatus(QStringLiteral(" "));
    txtDate[0]->setFocus();
}

void FrmNewAcount::hideEvent(QHideEvent* event)
{
    SetStatus(kTaxStatus);
    QDialog::hideEvent(event);
}

// A month-pattern box must hold seven characters that parse as a date with "-01" added; a
// full-date box must hold ten that parse as they stand. Blank or half-typed boxes fail both
// checks.
bool FrmNewAcount::dateIsValid(int index) const
{
    const QString t = txtDate[size_t(index)]->text().trimmed();
    if (txtDate[size_t(index)]->pattern() == kMonthMask)
        return t.size() == 7 && QDate::fromString(t + QStringLiteral("-01"), StoredDateFormat).isValid();
    return t.size() == 10 && QDate::fromString(t, StoredDateFormat).isValid();
}

bool FrmNewAcount::refuseDate(int index)
{
    // A refusal already under way, such as one raised again while its own message box moves the
    // focus, shows no second message; either way the answer is false.
    if (m_checkingDate) return false;
    m_checkingDate = true;
    ui::showMessage(MsgNotADate, AppTitle);
    txtDate[size_t(index)]->setFocus();
    m_checkingDate = false;
    return false;
}

bool FrmNewAcount::eventFilter(QObject* watched, QEvent* event)
{
    const int dateIndex = watched == txtDate[0] ? 0 : watched == txtDate[1] ? 1 : -1;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (dateIndex >= 0) {
            pnlCaption->setText(dateIndex == 0 ? QStringLiteral("작성일자를 입력하세요.") : QStringLiteral("거래일자를 입력하세요."));
            yieldToEvents();
            SelectAllText();
        } else if (watched == txtInput) {
            pnlCaption->setText(QStringLiteral("매출처명을 선택하여 주십시요.  [검색:Enter]"));
            SetHangulMode(m_hangul);
            yieldToEvents();
            txtInput->selectAll();
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or pop-up of this window taking the focus is no leaving of the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        if (dateIndex >= 0 && !dateIsValid(dateIndex) && isVisible()) {
            // Put back once the focus change under way has finished.
            QPointer<FrmNewAcount> self(this);
            // The QPointer drops the call if the dialog is gone by then, and the date is checked
            // again because the operator may have fixed it meanwhile.
            QMetaObject::invokeMethod(this, [self, dateIndex] {
                if (self && self->isVisible() && !self->dateIsValid(dateIndex)) self->refuseDate(dateIndex);
            }, Qt::QueuedConnection);
        } else if (watched == txtInput) {
            // The name and the code go together.
            if (txtCCode->text().isEmpty()) txtInput->clear();
            if (txtInput->text().isEmpty()) txtCCode->clear();
            pnlCaption->clear();
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (dateIndex >= 0) {
            if (movesFocus(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // An invalid date keeps the key from moving on: refuseDate returns false, so the
                // filter returns true and eats the key.
                if (!dateIsValid(dateIndex)) return !refuseDate(dateIndex);
                // Once the date is valid, Tab and Backtab are left to Qt's own focus chain, and
                // Enter, Up and Down are turned into the same moves.
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab) break;
                KeyToTab(key);
                return true;
            }
        } else if (watched == txtInput) {
            // The Hangul/Latin key: the box comes back in the mode the operator used last.
            if (key == Qt::Key_Hangul) m_hangul = !m_hangul;
            if (ui::isEnterKey(key)) {
                SearchBuyer();
                return true;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                KeyToTab(key);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmNewAcount::SearchBuyer()
{
    const QString text = txtInput->text();
    // The list window writes the chosen code into txtCCode; its answer says whether it was
    // refused, found none, found one, or has a list to show under the name box.
    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCCode);
    const PickAnswer answer = pop->InitForm(text, 1, 0);
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput->setFocus();
        return;
    }
    if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        // With no match the operator may register a new customer right away; that window writes
        // its code into txtCCode as well.
        const QString question = (text.isEmpty() ? QStringLiteral("등록되어 있는 매출처가 없습니다.")
                                                 : QStringLiteral("검색한 매출처가 없습니다."))
            + QStringLiteral("\r\n") + QStringLiteral("매출처를 등록하시겠습니까?");
        if (ui::showMessage(question, QStringLiteral("매출처 검색"), ui::Buttons::YesNo, ui::Icon::Question,
                ui::Answer::Yes)
            == ui::Answer::Yes) {
            frmNewClient* add = ui::Forms::get<frmNewClient>();
            add->SetObject(txtCCode);
            add->InitForm(text, 1, 0);
            PlaceUnder(add, txtInput);
            ui::runModal(add);
        }
    } else if (answer == PickOne) {
        ui::Forms::unload<frmClientList>();
    } else {
        pop->ShowUnder(txtInput);
    }
    // Whichever way the search went, the name is rewritten from the code, so the box shows the
    // registered trade name or nothing.
    if (!txtCCode->text().isEmpty())
        txtInput->setText(FindTrader(txtCCode->text()));
    else
        txtInput->clear();
    yieldToEvents();
    grdList->setFocus();
}

void FrmNewAcount::grdList_GotFocus()
{
    if (txtInput->text().isEmpty()) {
        // The focus goes back first, so the message box returns it to the name box.
        txtInput->setFocus();
        ui::showMessage(kNoBuyer, AppTitle);
        return;
    }
    pnlCaption->setText(kTotalHint);
    // Lands on the total cell of the current row, or on row 1 when activeRow is below 1.
    SpreadGoCell(grdList, ColTotal, std::max(grdList->activeRow(), 1));
}

void FrmNewAcount::grdList_EditMode(int col, int row, bool editing, bool changed)
{
    if (editing) {
        if (col == ColTotal) pnlCaption->setText(kTotalHint);
        if (col == ColItem) pnlCaption->setText(kItemHint);
        return;
    }
    if (!changed) return;
    m_unsaved = true;
    // A total changed and left without Enter still splits, so the amounts never disagree with it.
    if (col == ColTotal && !m_enterInTotal) ApplyTotal(row, false);
}

void FrmNewAcount::grdList_LeaveCell(int, int, int newCol, int newRow, bool*)
{
    if (newRow < 1) return;
    // Supply and VAT are locked and derived, so landing on either one moves the cursor to the
    // total of the same row.
    if (newCol == ColSupply || newCol == ColVat) {
        grdList->setActiveCell(ColTotal, newRow);
        pnlCaption->setText(kTotalHint);
    } else if (newCol == ColTotal) {
        pnlCaption->setText(kTotalHint);
    }
}

void FrmNewAcount::grdList_KeyDown(int key, Qt::KeyboardModifiers, bool* consume)
{
    if (!ui::isEnterKey(key)) return;
    *consume = true;
    const int row = grdList->activeRow();
    if (grdList->activeCol() == ColTotal) {
        // While this flag is set, the end of this edit does no split in grdList_EditMode; the
        // split is done just below, with a message when the text is no total.
        m_enterInTotal = true;
        if (grdList->isEditing()) grdList->endEdit(true);
        m_enterInTotal = false;
        // Only a good total moves the cursor on to the item cell; a bad one leaves it on the total
        // to be corrected.
        if (ApplyTotal(row, true)) grdList->setActiveCell(ColItem, row);
    } else if (grdList->isEditing()) {
        grdList->endEdit(true);
    }
}

bool FrmNewAcount::ApplyTotal(int row, bool showMessage)
{
    const ManualTotal total = SplitManualTotal(grdList->cellText(ColTotal, row));
    if (total.error != ManualTotalError::None) {
        // The typed text stays for the operator to correct; the line is not complete without the split.
        grdList->setCellText(ColSupply, row, {});
        grdList->setCellText(ColVat, row, {});
        if (showMessage) ui::showMessage(ManualTotalMessage(total.error), AppTitle);
        return false;
    }
    grdList->setCellText(ColSupply, row, amountText(total.split.supply));
    grdList->setCellText(ColVat, row, amountText(total.split.tax));
    grdList->setCellText(ColTotal, row, amountText(total.split.total));
    return true;
}

bool FrmNewAcount::Save()
{
    if (grdList->isEditing()) grdList->endEdit(true);
    for (int i = 0; i < 2; ++i) {
        if (!dateIsValid(i)) {
            txtDate[size_t(i)]->setFocus();
            return refuseDate(i);
        }
    }
    // A buyer typed over since its pick is searched as Enter does; the lines wait for the next save.
    if (SearchPendingPick(txtInput, txtCCode, [this] { SearchBuyer(); })) return false;
    if (txtCCode->text().isEmpty() || txtInput->text().trimmed().isEmpty()) {
        txtInput->setFocus();
        ui::showMessage(kNoBuyer, AppTitle);
        return false;
    }
    QList<ManualLine> lines;
    // filled counts how many of the four cells hold text; a row with none is skipped, so blank
    // rows between lines do no harm.
    for (int row = 1; row <= grdList->maxRows(); ++row) {
        int filled = 0;
        for (int c = ColSupply; c <= ColItem; ++c)
            if (!GetCellText(grdList, c, row).trimmed().isEmpty()) ++filled;
        if (filled == 0) continue;
        const ManualTotal total = SplitManualTotal(GetCellText(grdList, ColTotal, row));
        // A row stops the save when fewer than four cells are filled (ColItem being 4) or when its
        // total will not split. For example, a total and an item typed but the total refused by
        // ApplyTotal: supply and VAT are blank, filled is 2, and the message names that row.
        if (filled < ColItem || total.error != ManualTotalError::None) {
            ui::showMessage(QStringLiteral("%1번째 줄의 합계액과 품목을 모두 입력하세요.").arg(row), AppTitle);
            grdList->setFocus();
            // The cursor goes to the item cell when only the item is missing, and to the total
            // otherwise.
            SpreadGoCell(grdList, GetCellText(grdList, ColItem, row).trimmed().isEmpty() && total.error == ManualTotalError::None
                    ? int(ColItem) : int(ColTotal), row);
            return false;
        }
        lines.append({ total.split.supply, total.split.tax, total.split.total, GetCellText(grdList, ColItem, row) });
    }
    if (lines.isEmpty()) {
        ui::showMessage(QStringLiteral("저장할 내역이 없습니다."), AppTitle);
        return false;
    }

    // A connection of its own for the save, closed when it is done.
    dao::Error error;
    std::unique_ptr<TaxRegister> reg = TaxRegister::open(&error);
    if (!reg || !SaveManualInvoices(*reg, txtDate[0]->text(), txtDate[1]->text(), txtCCode->text().toInt(),
                    txtInput->text(), lines, nullptr, &error)) {
        ui::showMessage(kSaveError, AppTitle);
        return false;
    }
    // The connection is closed before the message box waits for the operator.
    reg.reset();
    ui::showMessage(QStringLiteral("내역을 저장하였습니다.") + QStringLiteral("\r\n")
            + QStringLiteral("출력을 원하시면 닫기 버튼을 누르신 후") + QStringLiteral("\r\n")
            + QStringLiteral("세금계산서 재발행에서 출력하세요."),
        AppTitle);
    // Only the lines, the buyer and its code are cleared; the dates stay for the next batch.
    ClearSheet(grdList);
    txtInput->clear();
    txtCCode->clear();
    m_unsaved = false;
    txtDate[0]->setFocus();
    return true;
}

void FrmNewAcount::btnSave_Click()
{
    Save();
}

bool FrmNewAcount::confirmClose()
{
    if (grdList->isEditing()) grdList->endEdit(true);
    if (!m_unsaved) return true;
    // Answering No closes without saving and drops the lines.
    if (ui::showMessage(QStringLiteral("세금계산서 내역을 저장하시겠습니까?"), QStringLiteral("세금계산서 내역 저장"),
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes)
        return true;
    // Lines that could not be saved keep the window open, so nothing typed is lost.
    return Save();
}

void FrmNewAcount::btnQuit_Click()
{
    if (!confirmClose()) return;
    MsgChoice = 1;
    QDialog::accept();
    FrmTax* tax = ui::Forms::get<FrmTax>();
    // The tax invoice window returns to its first tab; InitForm(1) resets its period to this month
    // and reloads the candidates before it is shown.
    if (tax->currentTab() != 0) tax->tabSection->setCurrentIndex(0);
    tax->InitForm(1);
    ShowChild(tax);
}

void FrmNewAcount::reject()
{
    if (!confirmClose()) return;
    QDialog::reject();
}
