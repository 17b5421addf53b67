/*
 * Lets a pick window write into its caller's fields through PickTarget, which goes to whichever
 * one it holds: a line edit or a grid cell. PickWindow keeps each window on the shared protocol.
 * attach wires the search box's filter and the list's signals. Enter, a double click or a key-up
 * then reach pickRow, which checks with the subclass that the row holds a record, has it write the
 * row and accepts. done clears the targets however the window closes. The free functions keep a
 * name box from acting on a pick it no longer shows.
 */
#include "core/PickWindow.h"

#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/ModalRunner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

// ---- PickTarget -----------------------------------------------------------------------------------

void DropPickWhenTypedOver(QLineEdit* shown, QLineEdit* code)
{
    // Wired to textEdited rather than textChanged, so a name set by setText keeps its code; only
    // the operator's typing clears it.
    QObject::connect(shown, &QLineEdit::textEdited, code, &QLineEdit::clear);
}

bool PickPending(const QLineEdit* shown, const QLineEdit* code)
{
    // Example: shown "Kim " with code "" is pending; shown "   " is not, since both texts are
    // trimmed.
    return !shown->text().trimmed().isEmpty() && code->text().trimmed().isEmpty();
}

bool SearchPendingPick(QLineEdit* shown, const QLineEdit* code, const std::function<void()>& search)
{
    if (!PickPending(shown, code)) return false;
    shown->setFocus();
    search();
    // True tells the caller to stop here; its command runs only when given again after a pick.
    return true;
}

PickTarget::PickTarget(QLineEdit* box)
    : m_box(box)
{
}

PickTarget::PickTarget(grid::Grid* grid, int col, int row)
    : m_grid(grid)
    , m_col(col)
    , m_row(row)
{
}

QString PickTarget::text() const
{
    // A destroyed widget reads as null through QPointer, so such a target gives an empty text.
    if (m_box) return m_box->text();
    if (m_grid) return m_grid->cellText(m_col, m_row);
    return {};
}

void PickTarget::setText(const QString& text) const
{
    if (m_box)
        m_box->setText(text);
    else if (m_grid)
        m_grid->setCellText(m_col, m_row, text);
}

QWidget* PickTarget::widget() const
{
    if (m_box) return m_box;
    return m_grid;
}

// ---- PickWindow -----------------------------------------------------------------------------------

PickWindow::PickWindow(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void PickWindow::attach(QLineEdit* searchBox, grid::Grid* list)
{
    m_box = searchBox;
    m_list = list;
    m_box->installEventFilter(this);
    list->setEditable(false);

    connect(list, &grid::Grid::cellDoubleClicked, this, [this](int, int row) {
        // Rows below 1 never reach pickRow or listClicked.
        if (row >= 1) pickRow(row);
    });
    connect(list, &grid::Grid::cellClicked, this, [this](int, int row) {
        if (row >= 1) listClicked(row);
    });
    // Enter in the list acts when the key comes up, so the press that opened the window from the
    // caller's field cannot pick a row.
    connect(list, &grid::Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (ui::isEnterKey(key)) pickRow(m_list->activeRow());
    });
    connect(list, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key == Qt::Key_Escape && !m_escInListCloses) *consume = true;
    });
}

void PickWindow::ShowUnder(const QWidget* field)
{
    PlaceUnder(this, field);
    if (m_box) m_box->setFocus();
    ui::runModal(this);
}

PickTarget PickWindow::target(int index) const
{
    // An index out of range gives an empty target, which writes nothing.
    if (index < 0 || index >= kMaxTargets) return {};
    return m_targets[size_t(index)];
}

void PickWindow::setTarget(int index, const PickTarget& target)
{
    if (index >= 0 && index < kMaxTargets) m_targets[size_t(index)] = target;
}

void PickWindow::forgetTargets()
{
    m_targets.fill(PickTarget {});
}

void PickWindow::writeTarget(int index, const QString& text) const
{
    if (index >= 0 && index < kMaxTargets) m_targets[size_t(index)].setText(text);
}

void PickWindow::pickRow(int row)
{
    if (!rowHoldsRecord(row)) return;
    writeRow(row);
    // accept() ends in done(), which clears the targets only after writeRow has filled them.
    accept();
}

void PickWindow::done(int result)
{
    QDialog::done(result);
    forgetTargets();
}

void PickWindow::searchBoxEnter()
{
    const QString text = m_box->text();
    if (text.isEmpty()) {
        // With no list this counts as row 0, which falls through to emptyEnterOnEmptyRow.
        const int row = m_list ? m_list->activeRow() : 0;
        if (row >= 1 && rowHoldsRecord(row)) {
            pickRow(row);
            return;
        }
        emptyEnterOnEmptyRow();
        return;
    }
    m_ownSearch = true;
    try {
        ownSearchEntered(text);
    } catch (...) {
        // The flag is cleared on a throw as well, so ownSearch() is never left true.
        m_ownSearch = false;
        throw;
    }
    m_ownSearch = false;
    m_box->clear();
    m_box->setFocus();
}

void PickWindow::passKeyToList(int key)
{
    if (!m_list) return;
    // The list gets the whole keystroke, press then release, as if it had been typed there.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list, &release);
}

bool PickWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses in the search box are taken; returning true keeps arrows, Enter and Esc out of
    // the box itself.
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            passKeyToList(key);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            searchBoxEnter();
            return true;
        case Qt::Key_Escape:
            // Esc in the search box always closes, whatever setEscInListCloses says.
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
