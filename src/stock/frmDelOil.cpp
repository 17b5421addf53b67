/*
 * Lists the oils with Used = 0 from the year's database and lets the operator restore one or
 * delete it for good through OilStore. Each row carries its code and a stamp from OilStore's
 * stampSql in hidden columns. shownAt packs these into a RowStamp, so the store can report
 * changedElsewhere when the oil changed after the list was loaded. Restore and delete both tint
 * the row, ask for confirmation, call the store, and then reload after such a refusal, show an
 * error, or take the row out of the grid. Escape in any of the dialog's widgets closes it, and
 * Delete on the grid acts as the delete button.
 */
#include "stock/frmDelOil.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "platform/grid/Grid.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stamp of each oil as listed rides in a hidden column, so it moves with its row.
namespace deloil {
enum ListCol { ColName = 1, ColCost = 2, ColSale = 3, ColCode = 4, ColStamp = 5 };
} // namespace deloil

// This tint marks the row while the restore question is open.
const QColor kRestoreRow(192, 255, 255);

// A price cell shows "0" whenever formatNumber returns an empty string, so it is never blank.
QString wonText(const QVariant& value)
{
    const QString shown = text::formatNumber(value.toDouble(), QStringLiteral("#,###,###"));
    return shown.isEmpty() ? QStringLiteral("0") : shown;
}

} // namespace

frmDelOil::frmDelOil(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    // The oil register's year: the one the sales entry's list shows.
    , m_db(ActiveDB)
    , m_store(m_db)
{
    setWindowTitle(CaptionWithYear(QStringLiteral("삭제된 석유 리스트"), m_db));
    // Twip sizes divided by 15 give pixels: a 410 × 294 window at 98, 188.
    setFixedSize(6150 / 15, 4410 / 15);
    move(1470 / 15, 2820 / 15);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(deloil::ColStamp);
    // The grid stays empty until LoadRemovedOils sizes it to the rows found.
    grdList->setMaxRows(0);
    grdList->setCellText(deloil::ColName, 0, QStringLiteral("석   유   명"));
    grdList->setCellText(deloil::ColCost, 0, QStringLiteral("구 매 가"));
    grdList->setCellText(deloil::ColSale, 0, QStringLiteral("판 매 가"));
    grdList->setCellText(deloil::ColCode, 0, QStringLiteral("코드"));
    // Our font's characters are wider than the ones the widths were drawn in: narrower widths keep
    // every column in the window, with room for the scroll bar of a long list.
    grdList->setColWidth(deloil::ColName, 20);
    grdList->setColWidth(deloil::ColCost, 11);
    grdList->setColWidth(deloil::ColSale, 11);
    grdList->setColumnAlignment(deloil::ColCost, Qt::AlignRight | Qt::AlignVCenter);
    grdList->setColumnAlignment(deloil::ColSale, Qt::AlignRight | Qt::AlignVCenter);
    grdList->setColHidden(deloil::ColCode, true);
    grdList->setColHidden(deloil::ColStamp, true);
    btnReverse = ui::makeButton(this, "btnReverse", QStringLiteral("재사용(&R)"));
    btnDel = ui::makeButton(this, "btnDel", QStringLiteral("삭제(&D)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReverse);
    buttons->addWidget(btnDel);
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grdList, 1);
    main->addLayout(buttons);

    connect(btnReverse, &QPushButton::clicked, this, &frmDelOil::btnReverse_Click);
    connect(btnDel, &QPushButton::clicked, this, &frmDelOil::btnDel_Click);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Delete is consumed here so the grid does nothing else with it.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key == Qt::Key_Delete) {
            *consume = true;
            btnDel_Click();
        }
    });
    // Only widgets that exist at this point get the filter that handles Escape.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    LoadRemovedOils();
}

frmDelOil::~frmDelOil() = default;

void frmDelOil::LoadRemovedOils()
{
    // Each row's stamp is computed in the same SELECT, so it matches the data that is shown.
    RsPtr rs = OpenDBOn(QStringLiteral("SELECT *, %1 AS RowStamp FROM Oil WHERE Used = 0 ORDER BY Code;")
                            .arg(OilStore::oilShape().stampSql()),
        m_db);
    // A failed open counts as zero rows, so the loop never dereferences a null recordset.
    m_listCount = rs ? rs->recordCount() : 0;
    grdList->clearSheet();
    grdList->setMaxRows(m_listCount);
    for (int row = 1; row <= m_listCount; ++row) {
        // Recordset positions start at 0, while grid rows start at 1.
        rs->move(row - 1);
        grdList->setCellText(deloil::ColName, row, rs->value(QStringLiteral("Name")).toString());
        grdList->setCellText(deloil::ColCost, row, wonText(rs->value(QStringLiteral("Cost"))));
        grdList->setCellText(deloil::ColSale, row, wonText(rs->value(QStringLiteral("Sale"))));
        grdList->setCellText(deloil::ColCode, row, rs->value(QStringLiteral("Code")).toString());
        grdList->setCellText(deloil::ColStamp, row, rs->value(QStringLiteral("RowStamp")).toString());
    }
    if (m_listCount > 0) grdList->setActiveCell(deloil::ColName, 1);
}

RowStamp frmDelOil::shownAt(int row) const
{
    bool isStamp = false;
    // A blank or non-numeric stamp becomes nullopt, and a blank code becomes 0.
    const qint64 stamp = GetCellText(grdList, deloil::ColStamp, row).toLongLong(&isStamp);
    const qint32 code = GetCellText(grdList, deloil::ColCode, row).trimmed().toInt();
    return isStamp ? RowStamp { code, stamp } : RowStamp { code, std::nullopt };
}

// A write refused because another desk changed the oil: the operator is told and sees the list as
// stored now.
void frmDelOil::showStoredAfterRefusal(const StoreResult& result)
{
    ShowError(result.error);
    LoadRemovedOils();
}

// The row is written even when the returned code is 0, for example on a row cleared by takeOutRow.
qint32 frmDelOil::currentCode(int* row) const
{
    *row = grdList->activeRow();
    bool isCode = false;
    const qint32 code = GetCellText(grdList, deloil::ColCode, *row).trimmed().toInt(&isCode);
    return isCode ? code : 0;
}

// The row is cleared first, and then any rows below it up to m_listCount move up by one. With five
// rows, taking out row 2 moves rows 3 to 5 to start at row 2, while taking out row 5 only clears
// it.
void frmDelOil::takeOutRow(int row)
{
    const int cols = grdList->maxCols();
    ClearBlock(grdList, 1, row, cols, row);
    if (row < m_listCount) MoveBlock(grdList, 1, row + 1, cols, m_listCount, 1, row);
}

void frmDelOil::btnReverse_Click()
{
    int row = 0;
    const qint32 code = currentCode(&row);
    // A row without a code is left alone and no question is asked.
    if (code == 0) return;
    const int cols = grdList->maxCols();
    // The tint stays while the question is open, and the row goes back to PlainRowColor on No or
    // once the store has answered.
    SetBlockBackColor(grdList, 1, row, cols, row, kRestoreRow);
    const ui::Answer answer = ui::showMessage(QStringLiteral("현재 선택하신 '")
            + GetCellText(grdList, deloil::ColName, row) + QStringLiteral("' 제품을 다시 사용하시겠습니까?   "),
        QStringLiteral("석유 재사용"), ui::Buttons::YesNo, ui::Icon::Question);
    if (answer != ui::Answer::Yes) {
        SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
        return;
    }
    const StoreResult result = m_store.Restore(shownAt(row));
    SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
    // changedElsewhere is checked before ok, so that refusal reloads the list instead of only
    // showing the error.
    if (result.changedElsewhere) return showStoredAfterRefusal(result);
    if (!result.ok) {
        ui::showMessage(result.error, AppTitle);
        return;
    }
    QApplication::processEvents();
    takeOutRow(row);
    // After a restore the list is also reloaded from the database, unlike after a delete.
    LoadRemovedOils();
    ShowTimedMessage(QStringLiteral("석유를 재등록하였습니다!"), 200);
}

void frmDelOil::btnDel_Click()
{
    int row = 0;
    const qint32 code = currentCode(&row);
    if (code == 0) return;
    const int cols = grdList->maxCols();
    // The row is shown in DeletingRowColor while the question is open.
    SetBlockBackColor(grdList, 1, row, cols, row, DeletingRowColor);
    const ui::Answer answer
        = ui::showMessage(QStringLiteral("현재 선택하신 석유를 삭제하면 다시는 사용할 수 없게 됩니다.\r\n\r\n"
                                         "삭제하시겠습니까?"),
            QStringLiteral("석유 삭제"), ui::Buttons::YesNo, ui::Icon::Critical);
    if (answer != ui::Answer::Yes) {
        SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
        return;
    }
    const StoreResult result = m_store.DeleteForGood(shownAt(row));
    SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
    if (result.changedElsewhere) return showStoredAfterRefusal(result);
    if (!result.ok) {
        ui::showMessage(result.error, AppTitle);
        return;
    }
    // A delete only edits the grid in place and does not reload the list.
    takeOutRow(row);
    ShowTimedMessage(QStringLiteral("자료를 삭제하였습니다!"), 500);
}

bool frmDelOil::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed, so the watched widget never sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
