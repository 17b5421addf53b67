#include "platform/grid/Grid.h"

#include "platform/grid/GridDelegate.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// Cell padding beside the characters a width is given in.
constexpr int kCellPadding = 6;

int editsWaiting = 0;

// Every grid there is, so a command can find the cell being typed whichever window holds it.
std::vector<Grid*>& livingGrids()
{
    static std::vector<Grid*> grids;
    return grids;
}

// The menu bar and the menus dropped from it (a box's own menu too): the operator there has chosen
// nothing yet.
bool isMenu(const QObject* widget)
{
    return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

bool inMenus()
{
    return isMenu(QApplication::focusWidget()) || isMenu(QApplication::activePopupWidget());
}

// Keeps a flag set for the length of a scope, also when a handler throws.
class FlagGuard
{
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

// A cell that holds all the characters it may hold ("12-15" in a date cell of 5) takes a typed
// character over the one after the caret, stepping over a separator, instead of refusing it.
void overtypeWhenFull(QLineEdit* line, const QString& typed)
{
    const int limit = ui::maxChars(line);
    const QString text = line->text();
    if (limit <= 0 || typed.size() != 1 || !typed[0].isPrint() || line->hasSelectedText()) return;
    if (text.size() < limit) return;
    int pos = line->cursorPosition();
    if (pos < text.size() && !text[pos].isLetterOrNumber() && typed[0].isLetterOrNumber()) ++pos;
    if (pos >= text.size()) return;
    line->setSelection(pos, 1);
}

} // namespace

EditsWaitUnderBoxes::EditsWaitUnderBoxes()
{
    ++editsWaiting;
}

EditsWaitUnderBoxes::~EditsWaitUnderBoxes()
{
    --editsWaiting;
}

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
    , m_widths(1, -1.0)
    , m_hidden(1, false)
{
    livingGrids().push_back(this);
    setModel(m_model);
    auto* delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &GridDelegate::textCommitted, this,
        [this](const QModelIndex& index, const QString& text, bool taken) {
            if (!isEditing() || index != m_edit.index) return;
            if (taken)
                m_edit.refused.reset();
            else
                m_edit.refused = text;
        });
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);

    // A header press would select a whole column or row and move the active cell behind the windows'
    // backs (no leaveCell); header clicks are reported as clicks on row 0 / column 0 instead.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    disconnect(verticalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectRow(int)));
    disconnect(verticalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectRow(int)));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int s) { emit cellClicked(s + 1, 0); });
    connect(
        verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit cellClicked(0, s + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
        [this](int s) { emit cellDoubleClicked(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
        [this](int s) { emit cellDoubleClicked(0, s + 1); });

    connect(m_model, &GridModel::checkToggled, this, &Grid::buttonClicked);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::ensureActiveCell);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::ensureActiveCell);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] {
        m_widths.resize(size_t(maxCols()) + 1, -1.0);
        m_hidden.resize(size_t(maxCols()) + 1, false);
        applyAllColumns();
        ensureActiveCell();
    });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] {
        m_widths.resize(size_t(maxCols()) + 1);
        m_hidden.resize(size_t(maxCols()) + 1);
        ensureActiveCell();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Grid::onSelectionChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &Grid::onScrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &Grid::onScrolled);
    connect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
}

Grid::~Grid()
{
    // The editor and other children go after this body; their focus changes must not reach a grid
    // that is half destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
    std::erase(livingGrids(), this);
}

// ---- size and cells -------------------------------------------------------------------------------

void Grid::endEditOutside(int rows, int cols)
{
    if (!isEditing()) return;
    const QModelIndex index = m_edit.index;
    if (!index.isValid() || index.row() + 1 > rows || index.column() + 1 > cols) endEdit(false);
}

void Grid::setMaxRows(int rows)
{
    endEditOutside(rows, maxCols());
    m_model->setMaxRows(rows);
}

void Grid::setMaxCols(int cols)
{
    endEditOutside(maxRows(), cols);
    m_model->setMaxCols(cols);
}

QString Grid::shownText(int col, int row) const
{
    if (isEditing() && m_edit.index.isValid() && m_edit.index.column() + 1 == col && m_edit.index.row() + 1 == row) {
        if (auto* line = qobject_cast<QLineEdit*>(m_edit.editor.data())) return line->text();
        if (auto* combo = qobject_cast<QComboBox*>(m_edit.editor.data())) return combo->currentText();
    }
    return cellText(col, row);
}

bool Grid::setCellText(int col, int row, const QString& text)
{
    return m_model->setCellText(col, row, text);
}

void Grid::refreshEditor()
{
    if (isEditing() && m_edit.index.isValid()) itemDelegate()->setEditorData(m_edit.editor, m_edit.index);
}

void Grid::clearBlock(int col, int row, int col2, int row2)
{
    m_model->clearBlock(col, row, col2, row2);
    refreshEditor();
}

void Grid::clearSheet()
{
    m_model->clearSheet();
    refreshEditor();
}

void Grid::moveBlock(int col, int row, int col2, int row2, int destCol, int destRow)
{
    m_model->moveBlock(col, row, col2, row2, destCol, destRow);
    refreshEditor();
}

void Grid::loadRecordset(dao::Recordset& rs, int minRows, int fields)
{
    endEdit(true);
    m_model->loadRecordset(rs, minRows, fields);
}

void Grid::showRows(std::shared_ptr<const rows::RowSource> source, int maxRows)
{
    endEdit(true);
    m_model->showRows(std::move(source), maxRows);
}

bool Grid::setColumnTexts(int col, int firstRow, std::vector<QString> texts)
{
    const bool set = m_model->setColumnTexts(col, firstRow, std::move(texts));
    refreshEditor();
    return set;
}

bool Grid::setColumnValues(int col, int firstRow, const std::vector<double>& values)
{
    const bool set = m_model->setColumnValues(col, firstRow, values);
    refreshEditor();
    return set;
}

bool Grid::fillColumnTexts(int col, int firstRow, size_t count, const std::function<QString(size_t)>& textOf)
{
    const bool set = m_model->fillColumnTexts(col, firstRow, count, textOf);
    refreshEditor();
    return set;
}

bool Grid::fillColumnValues(int col, int firstRow, size_t count, const std::function<double(size_t)>& valueOf)
{
    const bool set = m_model->fillColumnValues(col, firstRow, count, valueOf);
    refreshEditor();
    return set;
}

void Grid::ensureActiveCell()
{
    if (!currentIndex().isValid() && maxRows() > 0 && maxCols() > 0)
        selectionModel()->setCurrentIndex(m_model->cellIndex(1, 1), QItemSelectionModel::NoUpdate);
}

// ---- columns --------------------------------------------------------------------------------------

double Grid::colWidth(int col) const
{
    if (col < 0 || col > maxCols()) return 0;
    if (isColHidden(col)) return 0;
    if (m_widths[size_t(col)] >= 0) return m_widths[size_t(col)];
    const int pixels = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    return double(std::max(pixels - kCellPadding, 0)) / fontMetrics().horizontalAdvance(u'0');
}

void Grid::setColWidth(int col, double chars)
{
    if (col < 0 || col > maxCols()) return;
    m_widths[size_t(col)] = std::max(chars, 0.0);
    applyColumnWidth(col);
}

void Grid::fitColWidth(int col, const QString& widest)
{
    if (col < 1 || col > maxCols()) return;
    // The item delegate keeps a margin each side of the text, a shown grid line takes a pixel, and
    // the style's item layout one more.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    int cell = fontMetrics().horizontalAdvance(widest) + margin + (showGrid() ? 1 : 0);
    if (m_model->columnType(col) == CellType::List) {
        // The open list keeps its drop-down button beside the entry: both must fit.
        QComboBox probe;
        probe.setFont(font());
        probe.setFrame(false);
        probe.addItems(m_model->columnList(col));
        probe.addItem(widest);
        cell = std::max(cell, probe.sizeHint().width() + (showGrid() ? 1 : 0));
    }
    const QString caption = cellText(col, 0);
    const int headerMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int header = horizontalHeader()->fontMetrics().horizontalAdvance(caption) + headerMargin;
    fitColPixels(col, std::max(cell, header));
}

void Grid::fitColPixels(int col, int pixels)
{
    if (col < 1 || col > maxCols()) return;
    const double zero = fontMetrics().horizontalAdvance(u'0');
    const double chars = std::ceil(double(pixels - kCellPadding) / zero * 100.0) / 100.0;
    if (chars > colWidth(col)) setColWidth(col, chars);
}

void Grid::setColPixels(int col, int pixels)
{
    const double zero = fontMetrics().horizontalAdvance(u'0');
    setColWidth(col, std::floor(double(std::max(pixels - kCellPadding, 0)) / zero * 100.0) / 100.0);
}

int Grid::widthForColumns() const
{
    int width = 2 * frameWidth();
    if (!isColHidden(0)) {
        const QFontMetrics metrics = verticalHeader()->fontMetrics();
        const int digits = metrics.horizontalAdvance(QStringLiteral("9999"))
            + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, verticalHeader());
        width += std::max(verticalHeader()->sizeHint().width(), digits);
    }
    for (int c = 0; c < maxCols(); ++c)
        if (!QTableView::isColumnHidden(c)) width += columnWidth(c);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) width += verticalScrollBar()->sizeHint().width();
    return width;
}

bool Grid::isColHidden(int col) const
{
    if (col < 0 || col > maxCols()) return false;
    return m_hidden[size_t(col)] || m_widths[size_t(col)] == 0;
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col > maxCols()) return;
    m_hidden[size_t(col)] = hidden;
    applyColumnWidth(col);
}

void Grid::applyColumnWidth(int col)
{
    const bool hidden = isColHidden(col);
    if (col == 0) {
        verticalHeader()->setVisible(!hidden);
        return;
    }
    QTableView::setColumnHidden(col - 1, hidden);
    if (!hidden && m_widths[size_t(col)] > 0) {
        const double pixels = m_widths[size_t(col)] * fontMetrics().horizontalAdvance(u'0');
        QTableView::setColumnWidth(col - 1, int(std::lround(pixels)) + kCellPadding);
    }
}

void Grid::applyAllColumns()
{
    for (int col = 0; col <= maxCols(); ++col)
        applyColumnWidth(col);
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyAllColumns();
    }
}

// ---- the active cell ------------------------------------------------------------------------------

int Grid::leftCol() const
{
    return columnAt(0) + 1;
}

int Grid::topRow() const
{
    return rowAt(0) + 1;
}

void Grid::setActiveCell(int col, int row)
{
    moveTo(col, row);
}

void Grid::moveTo(int col, int row)
{
    if (maxCols() == 0 || maxRows() == 0) return;
    col = std::clamp(col, 1, maxCols());
    row = std::clamp(row, 1, maxRows());
    if (m_moving) {
        m_redirect = QPoint(col, row);
        return;
    }

    QPoint target(col, row);
    {
        FlagGuard moving(m_moving);
        m_redirect.reset();
        const QPoint from(activeCol(), activeRow());
        if (target != from && from.x() > 0) {
            bool cancel = false;
            emit leaveCell(from.x(), from.y(), target.x(), target.y(), &cancel);
            if (m_redirect)
                target = *std::exchange(m_redirect, std::nullopt);
            else if (cancel)
                return;
        }
        if (isEditing()) {
            const QModelIndex edited = m_edit.index;
            if (QPoint(edited.column() + 1, edited.row() + 1) != target) {
                endEdit(true);
                if (m_redirect) target = *std::exchange(m_redirect, std::nullopt);
            }
        }
    }
    // A handler may have changed the sheet's size meanwhile.
    if (maxCols() == 0 || maxRows() == 0) return;
    const QModelIndex index
        = m_model->cellIndex(std::clamp(target.x(), 1, maxCols()), std::clamp(target.y(), 1, maxRows()));
    if (index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        scrollTo(index);
    openPermanentEditor();
    emit cellEntered(activeCol(), activeRow());
}

void Grid::moveBy(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = QTableView::moveCursor(action, modifiers);
    if (index.isValid()) moveTo(index.column() + 1, index.row() + 1);
}

// ---- editing --------------------------------------------------------------------------------------

void Grid::setEditModePermanent(bool on)
{
    m_permanent = on;
    openPermanentEditor();
}

bool Grid::hasFocusWithin() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void Grid::openPermanentEditor()
{
    if (!m_permanent || isEditing() || m_moving || !hasFocusWithin()) return;
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable)) return;
    edit(index);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    QWidget* before = indexWidget(index);
    const bool result = QTableView::edit(index, trigger, event);
    QWidget* editor = indexWidget(index);
    if (result && editor && editor != before && !isEditing()) {
        // The model still holds the text from before the key that opened the editor.
        m_edit = { QPersistentModelIndex(index), editor,
            m_model->cellText(index.column() + 1, index.row() + 1) };
        editor->installEventFilter(this); // after the delegate's filter, so it sees keys first
        // A choice made in a list cell is kept at once, so the window sees it (and may ask about it)
        // as it is made, not at some later move of the cursor.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            connect(combo, &QComboBox::activated, this, [this, combo] {
                if (combo == m_edit.editor) endEdit(true);
            }, Qt::QueuedConnection);
        }
        emit editModeChanged(index.column() + 1, index.row() + 1, true, false);
        // The text of a refused write is still what the operator typed.
        if (m_kept && m_kept->first == index && isEditing()) retypeKept();
        else m_kept.reset();
    }
    return result;
}

void Grid::endEdit(bool keep)
{
    if (!isEditing()) return;
    QWidget* editor = m_edit.editor;
    if (keep) commitData(editor);
    closeEditor(
        editor, keep ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The grid moves the cursor itself; the delegate's "edit the next cell" would move it twice.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    if (!editor || editor != m_edit.editor) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    const EditState ended = std::exchange(m_edit, EditState {});
    editor->removeEventFilter(this);
    QTableView::closeEditor(editor, hint);
    if (ended.index.isValid()) {
        const int col = ended.index.column() + 1;
        const int row = ended.index.row() + 1;
        emit editModeChanged(col, row, false, m_model->cellText(col, row) != ended.oldText);
        // An abandoned edit keeps nothing, so it refuses nothing either.
        if (ended.refused && hint != QAbstractItemDelegate::RevertModelCache)
            emit entryRefused(col, row, *ended.refused);
    }
}

bool Grid::handleEditorKey(QWidget* editor, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // What was typed is abandoned before the window hears the key: whatever Esc does there, it
        // never keeps the text.
        endEdit(false);
        bool consumed = false;
        emit keyDown(key, event->modifiers(), &consumed);
        return true;
    }
    if (settlesFirst(key)) {
        if (holdsTypedChange()) return true; // the write was refused: the key waits with the change
        bool consumed = false;
        emit keyDown(key, event->modifiers(), &consumed);
        // The cell the key left the cursor on is open for typing again, so the next key is typed there.
        openPermanentEditor();
        return true; // the editor has no use for a function key
    }
    bool consume = false;
    emit keyDown(key, event->modifiers(), &consume);
    if (consume || editor != m_edit.editor) return true; // the handler took the key or ended the edit

    auto* line = qobject_cast<QLineEdit*>(editor);
    const bool combo = qobject_cast<QComboBox*>(editor) != nullptr;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endEdit(true);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        endEdit(true);
        focusNextPrevChild(key == Qt::Key_Tab);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows move between lines in a list cell too; its entries are chosen in its drop-down.
        if (combo && (event->modifiers() & Qt::AltModifier)) return false;
        moveBy(key == Qt::Key_Up ? MoveUp : MoveDown, event->modifiers());
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moveBy(key == Qt::Key_PageUp ? MovePageUp : MovePageDown, event->modifiers());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Within the text the caret moves; at its edge, or when the whole text is selected (as a cell
        // opens), the cursor goes on to the next cell.
        const bool left = key == Qt::Key_Left;
        const bool allSelected = line && line->hasSelectedText() && line->selectedText() == line->text();
        if (line && !allSelected
            && (line->hasSelectedText()
                || (left ? line->cursorPosition() > 0 : line->cursorPosition() < line->text().size())))
            return false;
        moveBy(left ? MoveLeft : MoveRight, event->modifiers());
        return true;
    }
    default:
        if (line && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            overtypeWhenFull(line, event->text());
        return isFunctionKey(key); // reported above; the editor has no use for them
    }
}

bool Grid::holdsTypedChange() const
{
    if (!isEditing() || !m_edit.index.isValid()) return false;
    // The editor opened with the cell's text; while it holds another, a change is pending.
    const QString kept = m_edit.index.data(Qt::EditRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(m_edit.editor.data())) return line->text() != kept;
    if (auto* combo = qobject_cast<QComboBox*>(m_edit.editor.data())) return combo->currentText() != kept;
    return false;
}

bool Grid::settleTypedChanges()
{
    // A window's answer to one change may close or open others: each grid is looked at as it is then.
    std::vector<QPointer<Grid>> grids;
    for (Grid* grid : livingGrids())
        grids.emplace_back(grid);
    // One refused write is enough to hold the command: the others stay open as they stood.
    for (const QPointer<Grid>& grid : grids)
        if (grid && !grid->settleTypedChange()) return false;
    return true;
}

bool Grid::settleTypedChange()
{
    if (!holdsTypedChange()) return true;
    QPointer<Grid> self(this);
    endEdit(true);
    if (!self) return true;
    // As after a function key: the cell the window left the cursor on is open for typing again.
    openPermanentEditor();
    return !holdsTypedChange();
}

void Grid::keepTyped(int col, int row, const QString& typed)
{
    if (col < 1 || row < 1 || col > maxCols() || row > maxRows()) return;
    const QModelIndex index = m_model->cellIndex(col, row);
    if (typed == m_model->cellText(col, row)) return; // nothing typed is left to keep
    m_kept.emplace(QPersistentModelIndex(index), typed);
    // Within a move the edit opens where the move ends (the window sends it back here).
    if (m_moving) return;
    if (isEditing() && m_edit.index != index) endEdit(true);
    if (isEditing()) {
        retypeKept();
        return;
    }
    if (index != currentIndex()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    edit(index);
    m_kept.reset();
}

void Grid::retypeKept()
{
    if (!m_kept || !isEditing()) return;
    const auto [index, typed] = *std::exchange(m_kept, std::nullopt);
    if (index != m_edit.index) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_edit.editor.data())) {
        line->setText(typed);
        line->selectAll();
        m_edit.keptAfterRefusedWrite = true;
    }
}

bool Grid::settlesFirst(int key)
{
    // A function key is a command of the window, and a command works on what is stored: a change
    // typed into the open cell is kept first, so the window asks and writes as when the cursor leaves
    // the cell (or puts the old text back on No) before it hears the key. Without a change the cell
    // stays open as it is.
    if (!isFunctionKey(key) || !holdsTypedChange()) return false;
    endEdit(true);
    return true;
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit.editor) {
        // The message of a refused paste takes the focus for a moment; the delegate would take that
        // as the end of the edit and keep the half-typed text.
        if (event->type() == QEvent::FocusOut && ui::isRefusing(m_edit.editor)) return true;
        // Opening, walking and closing a menu leaves the cell open as it stood; a command chosen
        // there settles the change itself (settleTypedChanges) before it runs.
        if (event->type() == QEvent::FocusOut && inMenus()) return true;
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The grid's own window taking the focus by a press on its title bar is not leaving the
            // cell: closing the window settles the change itself.
            if (const QWidget* now = QApplication::focusWidget();
                reason == Qt::MouseFocusReason && now && now->isAncestorOf(this))
                return true;
            // A change whose write was refused waits for the operator's Enter, move, command or Esc,
            // not for a box or menu going: the same refusal would only be told again.
            if (m_edit.keptAfterRefusedWrite
                && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
                return true;
        }
        if (event->type() == QEvent::FocusOut && editsWaiting > 0) {
            const QWidget* box = QApplication::activeModalWidget();
            if (box && box != window()) return true;
        }
        if (event->type() == QEvent::KeyPress)
            return handleEditorKey(m_edit.editor, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) emit keyUp(key->key(), key->modifiers());
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---- keys and mouse -------------------------------------------------------------------------------

void Grid::keyPressEvent(QKeyEvent* event)
{
    // A key the cell editor let pass was reported already.
    if (isEditing() && !hasFocus() && hasFocusWithin()) {
        event->ignore();
        return;
    }
    const bool settled = settlesFirst(event->key());
    if (settled && holdsTypedChange()) {
        event->accept(); // the write was refused: the key waits with the change
        return;
    }
    bool consume = false;
    emit keyDown(event->key(), event->modifiers(), &consume);
    if (settled) openPermanentEditor();
    if (consume) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        moveBy(MoveUp, event->modifiers());
        break;
    case Qt::Key_Down:
        moveBy(MoveDown, event->modifiers());
        break;
    case Qt::Key_Left:
        moveBy(MoveLeft, event->modifiers());
        break;
    case Qt::Key_Right:
        moveBy(MoveRight, event->modifiers());
        break;
    case Qt::Key_PageUp:
        moveBy(MovePageUp, event->modifiers());
        break;
    case Qt::Key_PageDown:
        moveBy(MovePageDown, event->modifiers());
        break;
    case Qt::Key_Home:
        moveBy(MoveHome, event->modifiers());
        break;
    case Qt::Key_End:
        moveBy(MoveEnd, event->modifiers());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break; // the windows decide where Enter goes
    case Qt::Key_Escape:
        event->ignore();
        return;
    case Qt::Key_Space:
        // Tick boxes change by a click or by the window; a Space of the grid's own would toggle twice.
        if (m_model->columnType(activeCol()) == CellType::Check) break;
        QTableView::keyPressEvent(event);
        return;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Grid::keyReleaseEvent(QKeyEvent* event)
{
    if (isEditing() && !hasFocus() && hasFocusWithin()) {
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat()) emit keyUp(event->key(), event->modifiers());
    QTableView::keyReleaseEvent(event);
}

void Grid::keyboardSearch(const QString&)
{
    // Typing in a list must not move the active cell behind the windows' backs.
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    m_pressIndex = QPersistentModelIndex();
    m_dragged = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (index != currentIndex()) {
        moveTo(col, row);
        if (currentIndex() != index) { // cancelled or sent elsewhere
            event->accept();
            emit cellClicked(col, row);
            return;
        }
    }
    if (event->button() == Qt::LeftButton) m_pressIndex = index;
    QTableView::mousePressEvent(event);
    emit cellClicked(col, row);
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressIndex.isValid() || isEditing()) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // The block grows from the pressed cell; the active cell stays where the press put it.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    m_dragged = m_dragged || index != m_pressIndex;
    if (m_dragged) {
        selectionModel()->select(QItemSelection(m_pressIndex, index), QItemSelectionModel::ClearAndSelect);
        m_dragEnd = index;
    }
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (!m_dragged || !m_pressIndex.isValid() || !m_dragEnd.isValid()) return;
    m_dragged = false;
    const QModelIndex first = m_pressIndex;
    const QModelIndex last = m_dragEnd;
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    emit blockSelected(std::min(first.column(), last.column()) + 1, std::min(first.row(), last.row()) + 1,
        std::max(first.column(), last.column()) + 1, std::max(first.row(), last.row()) + 1);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) emit cellDoubleClicked(index.column() + 1, index.row() + 1);
    QTableView::mouseDoubleClickEvent(event);
}

// ---- focus, scrolling, selection ------------------------------------------------------------------

void Grid::onFocusChanged(QWidget* old, QWidget* now)
{
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (wasIn && !isIn && isMenu(now)) {
        m_awayInMenus = true;
        return;
    }
    if (m_awayInMenus && !isMenu(now)) {
        m_awayInMenus = false;
        if (isIn) return; // back from the menus to where it was
        // From the menus on to another place: the grid is left now, as if the focus had gone there
        // directly. The cell waiting under a command's box stays open.
        const QWidget* box = QApplication::activeModalWidget();
        if (isEditing() && !(editsWaiting > 0 && box && box != window())) endEdit(true);
        if (activeRow() > 0) {
            bool cancel = false;
            emit leaveCell(activeCol(), activeRow(), -1, -1, &cancel);
        }
        emit focusLeft();
        return;
    }
    if (wasIn && !isIn) {
        if (activeRow() > 0) {
            bool cancel = false;
            emit leaveCell(activeCol(), activeRow(), -1, -1, &cancel);
        }
        emit focusLeft();
    } else if (!wasIn && isIn) {
        emit focusEntered();
        openPermanentEditor();
    }
}

void Grid::onScrolled()
{
    const QPoint topLeft(leftCol(), topRow());
    if (topLeft == m_topLeft) return;
    m_topLeft = topLeft;
    emit topLeftChanged(topLeft.x(), topLeft.y());
}

void Grid::onSelectionChanged()
{
    const QItemSelection selection = selectionModel()->selection();
    const bool block = !(selection.isEmpty()
        || (selection.size() == 1 && selection.first().width() == 1 && selection.first().height() == 1));
    if (block != m_blockShown) {
        m_blockShown = block;
        viewport()->update();
    }
}

} // namespace grid
