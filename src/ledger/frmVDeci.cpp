/*
 * A dialog showing one counterpart's payments, one grid line each, in which only the payment
 * column can be typed into. SetObject or a search through txtInput puts a code into the hidden
 * txtCusCode; InitForm reads the payments with LoadPayments and keeps each line's stamp under its
 * code. Ending an edit of a payment sends CorrectPayment, and the Delete key or the delete button
 * sends DeletePayment, each passing the stamp the line was listed with. The list is read again
 * after each call except a correction refused outright. An event filter on every child sees keys
 * first: Esc closes unless a cell is being edited, and Enter in the search box runs the customer
 * pick.
 */
#include "ledger/frmVDeci.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "customers/frmClientList.h"
#include "ledger/LineValues.h"
#include "ledger/PaymentHistory.h"
#include "platform/grid/Grid.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The widest amount a money column holds.
const QString kWidestAmount = QStringLiteral("-2,147,483,648");

} // namespace

frmVDeci::frmVDeci(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("결재 현황 조회"));
    setFont(ui::formFont());

    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    ui::fitLineEditTo(txtInput, widest::firmName());

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setMaxCols(ColCode);
    grdList->setCellText(ColDate, 0, QStringLiteral("결재일자"));
    grdList->setCellText(ColSaleAll, 0, QStringLiteral("판매금"));
    grdList->setCellText(ColCollect, 0, QStringLiteral("입  금"));
    grdList->setCellText(ColRemaining, 0, QStringLiteral("잔  액"));
    grdList->setCellText(ColCode, 0, QStringLiteral("코드"));
    // Amounts are limited to plus or minus 9,999,999,999.
    grid::NumberFormat won { 0, true, -9999999999.0, 9999999999.0 };
    // Whatever is typed reaches the end of the edit, where what is no payment is refused aloud.
    won.anyText = true;
    // The three money columns are numeric and right aligned, starting at width 12 before being
    // fitted to the widest amount text.
    for (const int col : { ColSaleAll, ColCollect, ColRemaining }) {
        grdList->setColumnType(col, grid::CellType::Number);
        grdList->setNumberFormat(col, won);
        grdList->setColumnAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        grdList->setColWidth(col, 12);
        grdList->fitColWidth(col, kWidestAmount);
    }
    grdList->setColWidth(ColDate, 10);
    grdList->fitColWidth(ColDate, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColDate, QStringLiteral("일부결재"));
    grdList->setColHidden(ColCode, true);
    // The payment is the only figure the operator changes.
    grdList->setEditable(true);
    // Every column but ColCollect is locked, so although the grid is editable, only the payment
    // takes typing.
    for (const int col : { ColDate, ColSaleAll, ColRemaining, ColCode }) grdList->setColumnLocked(col, true);
    // At least MinLines (13) lines are shown even with fewer payments; InitForm keeps the same
    // floor.
    grdList->setMaxRows(MinLines);

    btnDel = ui::makeButton(this, "btnDel", QStringLiteral("삭제(&D)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));

    // The hidden box carries the counterpart's code; txtInput_Enter hands it to the pick window,
    // which writes the chosen code into it.
    txtCusCode = new QLineEdit(this);
    txtCusCode->setObjectName(QStringLiteral("txtCusCode"));
    txtCusCode->setEnabled(false);
    txtCusCode->hide();

    // Thirteen lines show whole, with the headers and room for the scroll bar once there are more.
    const int lineHeight = grdList->verticalHeader()->defaultSectionSize();
    // For example, a 25-pixel header, 22-pixel lines and a 1-pixel frame give 25 + 13 × 22 + 2 + 2
    // = 315.
    const int gridHeight = grdList->horizontalHeader()->sizeHint().height() + MinLines * lineHeight
        + 2 * grdList->frameWidth() + 2;
    const int gridWidth = grdList->widthForColumns();
    // The grid's fixed size, together with the layout's fixed size constraint, sets the dialog's
    // size; the search box is made at least as wide as the grid.
    grdList->setFixedSize(gridWidth, gridHeight);
    txtInput->setMinimumWidth(gridWidth);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnExit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(txtInput);
    main->addWidget(grdList);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtInput, grdList);
    setTabOrder(grdList, btnDel);
    setTabOrder(btnDel, btnExit);

    connect(btnDel, &QPushButton::clicked, this, &frmVDeci::btnDel_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmVDeci::btnExit_Click);
    connect(grdList, &grid::Grid::editModeChanged, this, &frmVDeci::grdList_EditMode);
    connect(grdList, &grid::Grid::keyDown, this, &frmVDeci::grdList_KeyDown);
    // A payment the cell cannot take is said, as the ledger's cells say it; the cell keeps its amount.
    connect(grdList, &grid::Grid::entryRefused, this, [this](int col, int row, const QString& typed) {
        // Refusals in other columns, or on padding lines without a code, are ignored.
        if (col != ColCollect || GetCellText(grdList, ColCode, row).isEmpty()) return;
        ui::showMessage(EntryRefusal(typed), AppTitle);
        grdList->setFocus();
        // Focus goes back to the refused cell so the operator can type again.
        SpreadGoCell(grdList, col, row);
    });
    // The window sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    txtInput->setFocus();
}

frmVDeci::~frmVDeci()
{
    // The grid's last edit may end as the children go; no handler of this window may see it.
    grdList->disconnect(this);
}

void frmVDeci::SetObject(const QString& sCode, const QString& /*sName*/)
{
    // Only the code is set; the list changes at the next InitForm.
    txtCusCode->setText(sCode);
}

void frmVDeci::InitForm(int byMode)
{
    // The window active at the first load becomes the owner that showEvent centres over; QPointer
    // clears it if that window is destroyed.
    if (!m_owner) m_owner = QApplication::activeWindow();
    // Cells of the previous load are cleared across all columns first, so a shorter list leaves no
    // stale lines below it.
    if (m_rowCount > 0) ClearBlock(grdList, 1, 1, ColCode, m_rowCount);
    m_mode = byMode;
    const PaymentList list
        = ActiveDB && !txtCusCode->text().isEmpty() ? LoadPayments(*ActiveDB, txtCusCode->text()) : PaymentList {};
    m_rowCount = list.RowsRead;
    // Stamps are dropped so codes from the previous counterpart cannot match a new line.
    m_stamps.clear();
    grdList->setMaxRows(std::max(MinLines, m_rowCount));
    int row = 0;
    for (const PaymentLine& line : list.Lines) {
        ++row;
        grdList->setCellText(ColDate, row, line.Date);
        grdList->setCellValue(ColSaleAll, row, double(line.SaleAll));
        grdList->setCellValue(ColCollect, row, double(line.Collect));
        grdList->setCellValue(ColRemaining, row, double(line.Remaining));
        grdList->setCellText(ColCode, row, line.Code);
        m_stamps.insert(line.Code, line.Stamp);
    }
}

std::optional<qint64> frmVDeci::listedStamp(int row) const
{
    // The key is the line's hidden code; a padding line or a code not in the last load gives
    // nothing.
    const auto it = m_stamps.constFind(GetCellText(grdList, ColCode, row));
    if (it == m_stamps.constEnd()) return std::nullopt;
    return *it;
}

qint64 frmVDeci::amountAt(int row) const
{
    const std::optional<double> value = grdList->cellValue(ColCollect, row);
    // Rounded to the nearest whole amount, so 1234.5 becomes 1235.
    return value ? qint64(std::llround(*value)) : 0;
}

void frmVDeci::grdList_EditMode(int col, int row, bool editing, bool changed)
{
    // Padding lines carry no code, so any edit begun on them is ended without keeping it.
    if (GetCellText(grdList, ColCode, row).isEmpty()) {
        // No payment on this line: nothing to edit, and the window stays open.
        if (editing) grdList->endEdit(false);
        return;
    }
    if (col != ColCollect) return;
    if (editing) {
        // The amount at the start of the edit is what a refusal or the Delete key puts back.
        m_oldAmount = amountAt(row);
        return;
    }
    // An edit that changed nothing sends nothing.
    if (!changed || !ActiveDB) return;
    const LedgerOutcome out
        = CorrectPayment(*ActiveDB, txtCusCode->text(), GetCellText(grdList, ColCode, row), listedStamp(row), amountAt(row));
    // Only a plain refusal keeps the list as it is; success, failure or a change at another desk
    // reloads it.
    const bool refused = out.status == LedgerStatus::Refused && !out.changedElsewhere;
    // Done: the balance after the payment follows; failed or changed at another desk: the list shows
    // the ledger as it is, before the operator reads why.
    if (!refused) InitForm(m_mode);
    for (const QString& message : out.messages) ui::showMessage(message, AppTitle);
    // After a plain refusal the cell gets back the amount it had before the edit, once the
    // messages have been shown.
    if (refused) grdList->setCellValue(ColCollect, row, double(m_oldAmount));
}

void frmVDeci::grdList_KeyDown(int key, Qt::KeyboardModifiers /*modifiers*/, bool* consume)
{
    // Only Delete is consumed; every other key goes on to the grid.
    if (key != Qt::Key_Delete) return;
    *consume = true;
    // During an edit, Delete undoes the typing by restoring the amount from the start of the edit,
    // rather than deleting the payment.
    if (grdList->isEditing()) {
        grdList->setCellValue(ColCollect, grdList->activeRow(), double(m_oldAmount));
        return;
    }
    btnDel_Click();
}

void frmVDeci::btnDel_Click()
{
    const int row = grdList->activeRow();
    const QString code = GetCellText(grdList, ColCode, row);
    // A padding line has no payment to delete.
    if (code.isEmpty()) return;
    // The line stays tinted while the question is open and is set back at the end whatever the
    // answer.
    SetBlockBackColor(grdList, 1, row, ColCode, row, DeletingRowColor);
    const ui::Answer answer = ui::showMessage(QStringLiteral("선택하신 결재내역을 삭제하시겠습니까?"),
        QStringLiteral("결재 삭제"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
    if (answer == ui::Answer::Yes && ActiveDB) {
        const LedgerOutcome out = DeletePayment(*ActiveDB, txtCusCode->text(), code, listedStamp(row));
        // The list is read again even when the deletion failed, and the messages follow.
        InitForm(m_mode);
        for (const QString& message : out.messages) ui::showMessage(message, AppTitle);
    }
    SetBlockBackColor(grdList, 1, row, ColCode, row, PlainRowColor);
}

void frmVDeci::btnExit_Click()
{
    close();
}

void frmVDeci::txtInput_Enter()
{
    frmClientList* pop = ui::Forms::get<frmClientList>();
    // The pick window writes the chosen customer's code into txtCusCode.
    pop->SetObject(txtCusCode);
    // Class 3: the ordinary and the wholesale customers alike on the sale side.
    const PickAnswer answer = pop->InitForm(txtInput->text(), m_mode, 3);
    // Refused: the pick window goes and the search box keeps focus. None: it goes with a message
    // and the list is not reloaded. One: the code is already in place. Several: the window is
    // shown under the search box.
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput->setFocus();
        return;
    }
    if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        ui::showMessage(QStringLiteral("검색한 조건의 거래처가 없습니다."), QStringLiteral("결재 내역"));
        return;
    }
    if (answer == PickOne)
        ui::Forms::unload<frmClientList>();
    else
        pop->ShowUnder(txtInput);
    if (!txtCusCode->text().isEmpty()) {
        // The search text is replaced by the found customer's name, or emptied without a
        // connection.
        txtInput->setText(ActiveDB ? FindCustomerName(*ActiveDB, txtCusCode->text()) : QString());
    } else {
        txtInput->setFocus();
    }
    // The list is reloaded whatever the pick left in txtCusCode; an empty code gives an empty
    // list.
    InitForm(m_mode);
    grdList->setFocus();
}

bool frmVDeci::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An Esc inside the grid's cell editor is the editor's: it ends the edit without keeping it.
        if (key == Qt::Key_Escape && !grdList->isEditing()) {
            close();
            return true;
        }
        // Only Enter in the search box runs the pick, and returning true stops the key there.
        if (watched == txtInput && ui::isEnterKey(key)) {
            txtInput_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVDeci::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window (leaving the registry) rather than only hiding it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmVDeci::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred over the owner's top-level window each time it is shown, or with no
    // owner when there is none.
    ui::centreOver(this, m_owner ? m_owner->window() : nullptr);
    txtInput->setFocus();
}
