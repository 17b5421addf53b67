/*
 * Keeps the dispenser register: each row of Oiler with its tank stock and last entry time, plus
 * one blank row at the end. F2, F3 and F5 open one input panel over the list, to register a
 * dispenser, enter a delivery and meter reading, or reset stock and meter. The OK button passes
 * the panel to the matching Save function. For readings, resets and deletions, that function first
 * checks inside a transaction that the row is still the one the list showed. A stored row that no
 * longer matches goes through showStored, which reloads the list. Keys from every child go through
 * one event filter, and the window reloads when the shared year connection moves.
 */
#include "stock/frmOiler.h"

#include "core/EntryLimits.h"
#include "core/RowGuard.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "platform/grid/Grid.h"
#include "platform/text/SeenText.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

namespace oiler {
// These are the list query's field positions from 1. The stamp is its sixth field, beyond the
// grid's column count, and is hidden again after each load.
constexpr int kNameCol = 1, kEditDateCol = 4, kCodeCol = 5, kStampCol = 6;
} // namespace oiler
// Twips at 15 a pixel: placed at 1380, 1230 in the main window, 6960 x 4410 with its frame.
constexpr QPoint kPlace { 92, 82 };
// The frame's outer size. The window itself is 8 pixels narrower and 30 lower.
constexpr QSize kFrameSize { 464, 294 };
// The duration passed to the timed messages of the panel's saves.
constexpr int kStripTime = 2000;

// A dispenser as the list shows it; its code may be given again once the highest is deleted, so a
// panel's write checks the whole row it was opened on.
const RowShape& dispenserShape()
{
    // Meter is among the compared fields although the list does not show it, so a reading saved at
    // another desk also counts as a change.
    static const RowShape kShape { QStringLiteral("Oiler"), QStringLiteral("Code"),
        { QStringLiteral("Name"), QStringLiteral("OilKind"), QStringLiteral("Rest"), QStringLiteral("Meter"),
            QStringLiteral("EditDate") } };
    return kShape;
}

namespace oiler {
QString listSql()
{
    return QStringLiteral("SELECT Name, OilKind, Rest, EditDate, Code, %1 AS RowStamp FROM Oiler ORDER BY Code;")
        .arg(dispenserShape().stampSql());
}
} // namespace oiler

const QString kSaved = QStringLiteral("자료가 저장되었습니다!");
const QString kNotSaved = QStringLiteral("데이터를 삽입하는 중 오류가 발생했습니다!");
const QString kMeterBelow = QStringLiteral("미터량이 잘못 입력되었습니다!");
const QString kNumberOutOfRange = QStringLiteral("입력값이 허용 범위를 벗어났습니다!");
const QString kStockOutOfRange = QStringLiteral("재고량이 허용 범위를 벗어났습니다!");

// Used both for typed numbers and for the computed stock, so either outside 32 bits is refused.
bool inInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace

WholeNumberCheck ParseWholeNumber(const QString& text, qint32* value)
{
    // Only an optional minus and digits pass, after trimming. "+5", "1.0" or an empty text is
    // NotANumber. A long run of digits such as 99999999999 is OutOfRange.
    static const QRegularExpression kWhole(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!kWhole.match(trimmed).hasMatch()) return WholeNumberCheck::NotANumber;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (!ok || !inInt32(number)) return WholeNumberCheck::OutOfRange;
    // The value is written only on success, and a null pointer only validates.
    if (value) *value = qint32(number);
    return WholeNumberCheck::Ok;
}

OilerReadingResult OilerReading(
    bool firstReading, qint32 storedRest, qint32 storedMeter, qint32 purchase, qint32 newMeter)
{
    // A first reading takes the delivery as the whole stock, and the typed meter is not compared.
    if (firstReading) return { OilerReadingResult::Stored, purchase };
    // A meter that went back leaves the stored stock as the result, which is not written.
    if (newMeter < storedMeter) return { OilerReadingResult::MeterBelow, storedRest };
    // Every term fits in 32 bits, so the sum cannot overflow in 64.
    const qint64 rest = qint64(storedRest) + purchase - (qint64(newMeter) - storedMeter);
    if (!inInt32(rest)) return { OilerReadingResult::StockOutOfRange, storedRest };
    return { OilerReadingResult::Stored, qint32(rest) };
}

QString OilerEditDate(const QDateTime& when)
{
    // The year has two digits, followed by a 24-hour time to the second.
    return when.toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
}

frmOiler::frmOiler()
{
    setWindowTitle(QStringLiteral("주유기별 재고관리"));
    setFont(ui::formFont());
    buildControls();
    // Once open, it follows the sales entry's year list to the year it moves to.
    connect(&YearNews::hub(), &YearNews::opened, this, [this] {
        // This runs only after InitForm has set m_db, and only when the active connection differs
        // from it.
        if (m_db && m_db != ActiveDB) InitForm();
    });
    // Only the children built so far get the filter, so every key of the window's own controls
    // reaches eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmOiler::~frmOiler() = default;

void frmOiler::buildControls()
{
    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(oiler::kCodeCol);
    const char* const headers[] = { "주유기명칭", "주유기유종", "탱크재고량", "최종등록일시", "코드" };
    const double widths[] = { 9.75, 13.25, 10.5, 21.25 };
    for (int c = 1; c <= oiler::kCodeCol; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    for (int c = 1; c < oiler::kCodeCol; ++c)
        grdList->setColWidth(c, widths[c - 1]);
    grdList->setColHidden(oiler::kCodeCol, true);
    grdList->setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    grdList->fitColWidth(2, widest::oilName());
    grdList->fitColWidth(3, widest::stock());
    // The window grows with the columns, never below its designed width.
    SetFormSize(this, 6960, 4410);
    // The width is at least 456, or the columns' width plus 12. The height is fixed at 264.
    setFixedSize(std::max(kFrameSize.width() - 8, grdList->widthForColumns() + 12), kFrameSize.height() - 30);
    grdList->setGeometry(6, 6, width() - 12, 196);

    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);
    pnlComment->setText(QStringLiteral("    [F2:주유기 등록]     [F3:매입,미터량등록] \r\n"
                                       "    [F4:주유기 삭제]     [F5:초기화]"));
    // The key help leaves 128 pixels on the right for the exit button, placed at 116 from the
    // edge.
    pnlComment->setGeometry(6, 208, width() - 128, 48);

    btnExit = new QPushButton(QStringLiteral("닫 기(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    btnExit->setGeometry(width() - 116, 214, 110, 36);

    SpnInput = new QFrame(this);
    SpnInput->setObjectName(QStringLiteral("SpnInput"));
    SpnInput->setFrameShape(QFrame::Panel);
    SpnInput->setFrameShadow(QFrame::Raised);
    SpnInput->setAutoFillBackground(true);
    // The panel sits over the list and stays hidden until OpenPanel shows it.
    SpnInput->setGeometry(50, 30, 356, 150);

    SpnTitle = new QLabel(SpnInput);
    SpnTitle->setObjectName(QStringLiteral("SpnTitle"));
    SpnTitle->setFrameShape(QFrame::Panel);
    SpnTitle->setGeometry(6, 6, 344, 26);
    lblSub1 = new QLabel(QStringLiteral("주유기명칭 :"), SpnInput);
    lblSub1->setObjectName(QStringLiteral("lblSub1"));
    lblSub1->setGeometry(12, 44, 120, 24);
    lblSub2 = new QLabel(QStringLiteral("주유기유종 :"), SpnInput);
    lblSub2->setObjectName(QStringLiteral("lblSub2"));
    lblSub2->setGeometry(12, 76, 120, 24);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(SpnInput);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        box->setGeometry(136, 44 + 32 * i, 206, 24);
        txtInput[size_t(i)] = box;
        // A validator is made for each box, but OpenPanel attaches it only for readings and
        // resets. Ten digits can still exceed 32 bits, so ParseWholeNumber checks the range again.
        m_numbers[size_t(i)]
            = new ui::NumberValidator(QStringLiteral("-?[0-9]{0,10}"), box);
    }
    BtnOk = new QPushButton(QStringLiteral("확인(&O)"), SpnInput);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);
    BtnOk->setGeometry(136, 110, 100, 30);
    BtnCancel = new QPushButton(QStringLiteral("취소(&C)"), SpnInput);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    BtnCancel->setGeometry(242, 110, 100, 30);
    SpnInput->hide();

    setTabOrder(txtInput[0], txtInput[1]);
    setTabOrder(txtInput[1], BtnOk);
    setTabOrder(BtnOk, BtnCancel);
    setTabOrder(BtnCancel, grdList);
    setTabOrder(grdList, btnExit);

    connect(btnExit, &QPushButton::clicked, this, &frmOiler::closeWindow);
    connect(BtnOk, &QPushButton::clicked, this, &frmOiler::BtnOk_Click);
    connect(BtnCancel, &QPushButton::clicked, this, &frmOiler::BtnCancel_Click);
}

void frmOiler::InitForm()
{
    // The year the sales entry's list shows, as every register.
    m_db = ActiveDB;
    setWindowTitle(CaptionWithYear(QStringLiteral("주유기별 재고관리"), m_db));
    // With no remembered row, the load puts the cursor on the blank last row.
    m_row = -1;
    LoadDispensers();
}

void frmOiler::LoadDispensers()
{
    RsPtr rs = m_db ? OpenDBOn(oiler::listSql(), m_db) : nullptr;
    m_count = rs ? rs->recordCount() : 0;
    if (rs) {
        // One row more than the records, so the blank row for registering is always there, even
        // for an empty table.
        grdList->loadRecordset(*rs, m_count + 1);
    } else {
        // A failed read counts as no dispensers. Only the blank row remains.
        grdList->clearSheet();
    }
    grdList->setMaxRows(m_count + 1);
    grdList->setColHidden(oiler::kCodeCol, true);
    grdList->setColHidden(oiler::kStampCol, true);
    // Only a reading or a reset returns to its row. After a registration, or with no row
    // remembered, the cursor goes to the blank row.
    const bool backToRow = m_row > 0 && (m_mode == PanelReading || m_mode == PanelReset);
    SpreadGoCell(grdList, 1, backToRow ? m_row : m_count + 1);
}

QString frmOiler::currentCode() const
{
    // Empty on the blank row, which stops a reading, a reset or a delete.
    return GetCellText(grdList, oiler::kCodeCol, grdList->activeRow());
}

RowStamp frmOiler::shownAt(int row) const
{
    bool isStamp = false;
    const qint64 stamp = GetCellText(grdList, oiler::kStampCol, row).toLongLong(&isStamp);
    const QString code = GetCellText(grdList, oiler::kCodeCol, row);
    // An empty or non-numeric stamp cell gives a stamp without a value, for the check to compare.
    return isStamp ? RowStamp { code, stamp } : RowStamp { code, std::nullopt };
}

// A dispenser changed, deleted or registered anew under its code at another desk since the list
// showed it got nothing of this desk's figures: the operator is told and the list shows what is stored.
// A check that could not read the file is said as a failed save.
void frmOiler::showStored()
{
    // The check could not be made, so the panel stays open with the typed figures.
    if (m_check == RowCheck::Failed) {
        ShowTimedMessage(kNotSaved, kStripTime);
        return;
    }
    ShowError(MsgChangedElsewhere);
    if (m_panelOpen) ClosePanel();
    const QString code = m_shown.key.toString();
    // Clearing the row sends the reload to the blank row. The loop then moves to the dispenser's
    // code if it is still listed. A deleted one leaves the cursor on the blank row.
    m_row = -1;
    LoadDispensers();
    for (int row = 1; row <= m_count; ++row)
        if (GetCellText(grdList, oiler::kCodeCol, row) == code) SpreadGoCell(grdList, 1, row);
    grdList->setFocus();
}

void frmOiler::OpenPanel(frmOiler::PanelMode mode)
{
    if (mode == PanelNone) return;
    const QString code = currentCode();
    // Registering works from any row, the blank one included.
    if (mode != PanelRegister && code.isEmpty()) return;

    // The mode, code and stamp are taken now and used by the save. The list is disabled until the
    // panel closes, so they cannot drift from the selection.
    m_mode = mode;
    m_code = code;
    m_shown = shownAt(grdList->activeRow());
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = txtInput[size_t(i)];
        box->setValidator(mode == PanelRegister ? nullptr : m_numbers[size_t(i)]);
        // The dispenser's name and oil kind fit their 50-character columns.
        ui::setMaxChars(box, mode == PanelRegister ? 50 : 11);
        box->setAlignment(mode == PanelRegister ? Qt::AlignLeft : Qt::AlignRight);
    }
    qint64 storedMeter = 0;
    if (mode != PanelRegister) {
        // The meter is read from the file, not from the list, and is 0 if the dispenser is no
        // longer found.
        if (RsPtr rs = OpenDBOn(QStringLiteral("SELECT Meter FROM Oiler WHERE Code = ?;"), m_db, { code });
            rs && !rs->eof())
            storedMeter = rs->value(0).toLongLong();
    }
    switch (mode) {
    case PanelRegister:
        SpnTitle->setText(QStringLiteral(" 주유기등록"));
        lblSub1->setText(QStringLiteral("주유기 명칭 : "));
        lblSub2->setText(QStringLiteral("주유기 유종 : "));
        txtInput[0]->setText(QString());
        txtInput[1]->setText(QString());
        break;
    case PanelReading:
        SpnTitle->setText(QStringLiteral(" 주유기 매입량, 탱크미터량 등록"));
        lblSub1->setText(QStringLiteral("유량 매입량 : "));
        lblSub2->setText(QStringLiteral("탱크 미터량 : "));
        txtInput[0]->setText(QString());
        txtInput[1]->setText(QString::number(storedMeter));
        // A dispenser without a last entry time gets its first reading. SaveRegister stores
        // EditDate as NULL, so this applies to every new dispenser.
        m_firstReading = GetCellText(grdList, oiler::kEditDateCol, grdList->activeRow()).isEmpty();
        break;
    case PanelReset:
        SpnTitle->setText(QStringLiteral(" 주유기 초기화(기초재고량)등록"));
        lblSub1->setText(QStringLiteral("현재 재고량 : "));
        lblSub2->setText(QStringLiteral("탱크 미터량 : "));
        txtInput[0]->setText(QStringLiteral("0"));
        txtInput[1]->setText(QString::number(storedMeter));
        break;
    case PanelNone:
        break;
    }

    SpnInput->show();
    SpnInput->raise();
    m_panelOpen = true;
    // The row is remembered before a registration moves the cursor to the blank row.
    m_row = grdList->activeRow();
    if (mode == PanelRegister) SpreadGoCell(grdList, oiler::kNameCol, m_count + 1);
    grdList->setEnabled(false);
    btnExit->setEnabled(false);
    txtInput[0]->setFocus();
    txtInput[0]->selectAll();
}

void frmOiler::ClosePanel()
{
    SpnInput->hide();
    m_panelOpen = false;
    grdList->setEnabled(true);
    btnExit->setEnabled(true);
}

// The boxes are read in order, and the first refusal focuses its box and ends the read. Only the
// first box may be left empty, and only when asked, to stand for 0.
bool frmOiler::readNumbers(qint32* first, qint32* second, bool emptyFirstIsZero)
{
    qint32* values[] = { first, second };
    for (int i = 0; i < 2; ++i) {
        const QString text = txtInput[size_t(i)]->text();
        if (i == 0 && emptyFirstIsZero && text.trimmed().isEmpty()) {
            *first = 0;
            continue;
        }
        const WholeNumberCheck check = ParseWholeNumber(text, values[i]);
        if (check == WholeNumberCheck::Ok) continue;
        ShowTimedMessage(check == WholeNumberCheck::NotANumber ? MsgNotANumber : kNumberOutOfRange, kStripTime);
        txtInput[size_t(i)]->setFocus();
        txtInput[size_t(i)]->selectAll();
        return false;
    }
    return true;
}

int frmOiler::SaveRegister()
{
    // Codes may be given again once the highest dispenser has been deleted.
    const QVariant highest = m_db->scalar(QStringLiteral("SELECT MAX(Code) FROM Oiler;"));
    // An empty table starts at 1. For example, with codes 1 to 3 and code 3 deleted, the next
    // registration gets 3 again.
    const qint64 code = highest.isNull() ? 1 : highest.toLongLong() + 1;
    // A code beyond the column's range is refused by the table and reported as an unsaved entry.
    return m_db->execute(QStringLiteral("INSERT INTO Oiler (Code, Name, OilKind, Rest, Meter, EditDate) "
                                        "VALUES (?, ?, ?, 0, 0, NULL);"),
        { code, text::asName(txtInput[0]->text()), text::asName(txtInput[1]->text()) });
}

// The refused flag marks an input that was turned down, so the panel stays open. A zero result
// without it is reported as an unsaved entry, and the panel closes.
int frmOiler::SaveReading(bool* refused)
{
    qint32 purchase = 0;
    qint32 newMeter = 0;
    // Most readings come without a delivery, so the delivery box, which opens empty, may stay so.
    if (!readNumbers(&purchase, &newMeter, true)) {
        *refused = true;
        return 0;
    }
    qint32 storedMeter = 0;
    OilerReadingResult result;
    int written = 0;
    {
        // The stored figures the reading builds on are read in the write's own transaction; the
        // operator is told only after it ended, so no message holds the file.
        dao::Transaction tx(*m_db);
        // A transaction that could not start returns 0 without the refused flag, so BtnOk reports
        // the entry as not saved.
        if (!tx.isActive()) return 0;
        // The result is kept in m_check, and BtnOk sends any result other than Same to showStored.
        m_check = m_shown.check(*m_db, dispenserShape());
        if (m_check != RowCheck::Same) {
            *refused = true;
            return 0;
        }
        qint32 storedRest = 0;
        if (RsPtr rs
            = OpenDBOn(QStringLiteral("SELECT Rest, Meter FROM Oiler WHERE Code = ?;"), m_db, { m_code });
            rs && !rs->eof()) {
            storedRest = qint32(rs->value(0).toLongLong());
            storedMeter = qint32(rs->value(1).toLongLong());
        }
        result = OilerReading(m_firstReading, storedRest, storedMeter, purchase, newMeter);
        if (result.outcome == OilerReadingResult::Stored) {
            written = m_db->execute(
                QStringLiteral("UPDATE Oiler SET Rest = ?, Meter = ?, EditDate = ? WHERE Code = ?;"),
                { result.rest, newMeter, OilerEditDate(QDateTime::currentDateTime()), m_code });
            // A failed commit counts as no row written.
            if (written != 1 || !tx.commit()) written = 0;
        }
    }
    if (result.outcome == OilerReadingResult::MeterBelow) {
        ShowTimedMessage(kMeterBelow, kStripTime);
        // The box gets the stored meter back, so the operator can type from it.
        txtInput[1]->setText(QString::number(storedMeter));
        FocusField(txtInput[1]);
        *refused = true;
        return 0;
    }
    if (result.outcome == OilerReadingResult::StockOutOfRange) {
        ShowTimedMessage(kStockOutOfRange, kStripTime);
        txtInput[0]->setFocus();
        txtInput[0]->selectAll();
        *refused = true;
        return 0;
    }
    return written;
}

int frmOiler::SaveReset(bool* refused)
{
    qint32 rest = 0;
    qint32 meter = 0;
    if (!readNumbers(&rest, &meter)) {
        *refused = true;
        return 0;
    }
    // The confirmation comes before the transaction, so no question is asked while the file is
    // held. Answering No keeps the panel open.
    if (ui::showMessage(QStringLiteral("선택하신 주유기의 재고량과 미터량을 초기화 하시겠습니까?   "),
            QStringLiteral("재고 초기화"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes) {
        *refused = true;
        return 0;
    }
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return 0;
    m_check = m_shown.check(*m_db, dispenserShape());
    if (m_check != RowCheck::Same) {
        *refused = true;
        return 0;
    }
    const int written
        = m_db->execute(QStringLiteral("UPDATE Oiler SET Rest = ?, Meter = ?, EditDate = ? WHERE Code = ?;"),
            { rest, meter, OilerEditDate(QDateTime::currentDateTime()), m_code });
    // The typed stock and meter replace the stored ones as they are, with no calculation.
    return written == 1 && tx.commit() ? written : 0;
}

void frmOiler::BtnOk_Click()
{
    if (!m_panelOpen || !m_db) return;
    bool refused = false;
    // Reset for each press, so a previous result is not reused. Registration never changes it.
    m_check = RowCheck::Same;
    int rows = 0;
    switch (m_mode) {
    case PanelRegister:
        rows = SaveRegister();
        break;
    case PanelReading:
        rows = SaveReading(&refused);
        break;
    case PanelReset:
        rows = SaveReset(&refused);
        break;
    case PanelNone:
        return;
    }
    // The order matters. A failed or mismatched check is shown first, then a refusal keeps the
    // panel. Only then is the result reported and the panel closed and the list reloaded.
    if (m_check != RowCheck::Same) return showStored();
    if (refused) return;
    ShowTimedMessage(rows > 0 ? kSaved : kNotSaved, kStripTime);
    ClosePanel();
    LoadDispensers();
    grdList->setFocus();
}

void frmOiler::BtnCancel_Click()
{
    ClosePanel();
    grdList->setFocus();
}

void frmOiler::DeleteDispenser()
{
    const QString code = currentCode();
    if (code.isEmpty() || !m_db) return;
    const int row = grdList->activeRow();
    const int cols = grdList->maxCols();
    // The row is coloured while the question is open and returns to the list's background whatever
    // the answer.
    SetBlockBackColor(grdList, 1, row, cols, row, DeletingRowColor);
    const ui::Answer answer = ui::showMessage(QStringLiteral("선택하신 주유기를 삭제하시겠습니까?"),
        QStringLiteral("주유기 삭제"), ui::Buttons::YesNo, ui::Icon::None, ui::Answer::Yes);
    const QColor normal; // no colour of its own: the list's background
    if (answer == ui::Answer::Yes) {
        SetBlockBackColor(grdList, 1, row, cols, row, normal);
        // The stamp is read at the answer, from the list as it still stands.
        m_shown = shownAt(row);
        bool deleted = false;
        {
            dao::Transaction tx(*m_db);
            // A transaction that could not start counts as a failed check.
            m_check = tx.isActive() ? m_shown.check(*m_db, dispenserShape()) : RowCheck::Failed;
            deleted = m_check == RowCheck::Same
                && m_db->execute(QStringLiteral("DELETE FROM Oiler WHERE Code = ?;"), { code }) > 0 && tx.commit();
        }
        // A failed check does not reload here. It falls through to the error message below, like a
        // failed delete.
        if (m_check == RowCheck::Changed || m_check == RowCheck::Gone) return showStored();
        if (deleted)
            ShowTimedMessage(QStringLiteral("주유기가 삭제되었습니다!"), 200);
        else
            ui::showMessage(QStringLiteral("주유기를 삭제하는 중 오류가 발생했습니다."), AppTitle);
        LoadDispensers();
    } else {
        SetBlockBackColor(grdList, 1, row, cols, row, normal);
    }
    grdList->setFocus();
}

void frmOiler::closeWindow()
{
    CloseChildWindow(this);
}

void frmOiler::moveListCell(int key)
{
    // Both start from at least 1. Right and any other key move one column right.
    int col = std::max(grdList->activeCol(), 1);
    int row = std::max(grdList->activeRow(), 1);
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    default:
        ++col;
        break;
    }
    // The hidden code column is never a place for the cursor.
    SpreadGoCell(grdList, std::clamp(col, 1, oiler::kCodeCol - 1), std::max(row, 1));
}

void frmOiler::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The frame is placed once, at its first showing.
    if (!frame || m_placed) return;
    m_placed = true;
    frame->move(kPlace);
}

void frmOiler::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A fixed frame without minimise and maximise buttons, set while the frame is still hidden.
    if (event->type() == QEvent::ParentChange) {
        // Only a frame that is still hidden gets its flags and connection, so a later reparent to
        // a shown frame leaves it alone.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && !frame->isVisible()) {
            frame->setWindowFlags(
                Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            // The key help stands in the window's own panel, so the main window's status bar is
            // emptied whenever this window becomes the active child.
            connect(frame, &QMdiSubWindow::aboutToActivate, this, [] { SetStatus(QString()); });
        }
    }
    // The same clearing applies when the window stands on its own as a top-level window.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) SetStatus(QString());
}

bool frmOiler::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled. All other events pass on.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int field = watched == txtInput[0] ? 0 : watched == txtInput[1] ? 1 : -1;

    switch (key) {
    case Qt::Key_Escape:
        if (m_panelOpen)
            BtnCancel_Click();
        else
            closeWindow();
        return true;
    case Qt::Key_F2:
        // F2, F3 and F5 reach OpenPanel from any child, whether or not the panel is open.
        OpenPanel(PanelRegister);
        return true;
    case Qt::Key_F3:
        OpenPanel(PanelReading);
        return true;
    case Qt::Key_F4:
        // The list is locked while the panel is open, and so is the dispenser the panel works on.
        if (!m_panelOpen) DeleteDispenser();
        return true;
    case Qt::Key_F5:
        OpenPanel(PanelReset);
        return true;
    case Qt::Key_Delete:
        // Delete removes a dispenser only from the list with the panel closed. Elsewhere the key
        // goes on, for example to edit a box.
        if (watched == grdList && !m_panelOpen) {
            DeleteDispenser();
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (field >= 0 && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // In a panel box, Down passes 0 and Up passes 1 to MoveFocus, and the key is used up.
            MoveFocus(key == Qt::Key_Down ? 0 : 1);
            return true;
        }
        // With the panel closed, an arrow pressed in any other child moves the list's cell. On the
        // list itself, the list handles the key.
        if (!m_panelOpen && watched != grdList) {
            moveListCell(key);
            return true;
        }
        break;
    default:
        break;
    }

    if (ui::isEnterKey(key)) {
        // Enter walks from the first box to the second, then to OK. A further Enter on OK saves.
        if (field == 0) {
            FocusField(txtInput[1]);
            return true;
        }
        if (field == 1) {
            BtnOk->setFocus();
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched);
            button && (button == BtnOk || button == BtnCancel || button == btnExit)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
