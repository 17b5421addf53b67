// The spreadsheet grid every list, register and report window shows its rows in: a table view over a
// GridModel, addressed 1-based by (col, row) with row 0 / column 0 as the headers, with an active
// cell, editing by column type and the key, cell and edit events the windows react to.
#pragma once

#include "platform/grid/GridModel.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <optional>
#include <vector>

namespace grid {

// While one lives, a modal window that opens over a grid's window from outside it (a command of the
// main window, its password or its question) leaves the cell being typed open under it, as it stood,
// and the edit goes on when that window closes. Otherwise a cell's edit ends as any window takes the
// focus, and what the cell's change asks would open over the window that took it.
class EditsWaitUnderBoxes
{
public:
    EditsWaitUnderBoxes();
    ~EditsWaitUnderBoxes();
    EditsWaitUnderBoxes(const EditsWaitUnderBoxes&) = delete;
    EditsWaitUnderBoxes& operator=(const EditsWaitUnderBoxes&) = delete;
};

class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // The data itself; changes made through the Grid's own functions also keep an open edit right.
    GridModel* gridModel() const { return m_model; }
    using QTableView::edit;

    // Size. Shrinking below the cell being edited ends the edit without keeping its text.
    int maxRows() const { return m_model->maxRows(); }
    void setMaxRows(int rows);
    int maxCols() const { return m_model->maxCols(); }
    void setMaxCols(int cols);

    // Cells (see GridModel). A change to the cell being edited shows in its editor at once.
    QString cellText(int col, int row) const { return m_model->cellText(col, row); }
    bool setCellText(int col, int row, const QString& text);
    std::optional<double> cellValue(int col, int row) const { return m_model->cellValue(col, row); }
    bool setCellValue(int col, int row, double value) { return m_model->setCellValue(col, row, value); }
    QColor cellBackColor(int col, int row) const { return m_model->cellBackColor(col, row); }
    QColor cellForeColor(int col, int row) const { return m_model->cellForeColor(col, row); }
    void setBlockBackColor(int col, int row, int col2, int row2, const QColor& color)
    {
        m_model->setBlockBackColor(col, row, col2, row2, color);
    }
    void setBlockForeColor(int col, int row, int col2, int row2, const QColor& color)
    {
        m_model->setBlockForeColor(col, row, col2, row2, color);
    }
    void setRowsBackColor(const std::vector<int>& rows, const QColor& color) { m_model->setRowsBackColor(rows, color); }
    void setRowsForeColor(const std::vector<int>& rows, const QColor& color) { m_model->setRowsForeColor(rows, color); }
    void clearBlock(int col, int row, int col2, int row2);
    void clearSheet();
    void moveBlock(int col, int row, int col2, int row2, int destCol, int destRow);
    // Replaces the rows by a result set's (see GridModel::loadRecordset). A cell being edited ends its
    // edit first, with what was typed, as when the operator leaves it.
    void loadRecordset(dao::Recordset& rs, int minRows = 0, int fields = -1);
    // Shows a long read-only list read from the source as it is drawn (see GridModel::showRows). A
    // cell being edited ends its edit first, with what was typed, as loadRecordset() does.
    void showRows(std::shared_ptr<const rows::RowSource> source, int maxRows);
    bool hasRowSource() const { return m_model->hasRowSource(); }
    // See GridModel::setColumnTexts.
    bool setColumnTexts(int col, int firstRow, std::vector<QString> texts);
    // See GridModel::setColumnValues.
    bool setColumnValues(int col, int firstRow, const std::vector<double>& values);
    // See GridModel::fillColumnTexts and fillColumnValues.
    bool fillColumnTexts(int col, int firstRow, size_t count, const std::function<QString(size_t)>& textOf);
    bool fillColumnValues(int col, int firstRow, size_t count, const std::function<double(size_t)>& valueOf);

    // Column formats (see GridModel).
    void setColumnType(int col, CellType type) { m_model->setColumnType(col, type); }
    void setNumberFormat(int col, const NumberFormat& format) { m_model->setNumberFormat(col, format); }
    void setColumnList(int col, const QStringList& items) { m_model->setColumnList(col, items); }
    void setColumnMaxLength(int col, int chars) { m_model->setColumnMaxLength(col, chars); }
    void setColumnAlignment(int col, Qt::Alignment alignment) { m_model->setColumnAlignment(col, alignment); }
    void setColumnLocked(int col, bool locked) { m_model->setColumnLocked(col, locked); }
    void setEditable(bool editable) { m_model->setEditable(editable); }
    bool isEditable() const { return m_model->isEditable(); }

    // Widths in characters of the grid's font (a "0" each); width 0 hides the column. Named apart
    // from QTableView's 0-based pixel functions on purpose.
    double colWidth(int col) const;
    void setColWidth(int col, double chars);
    // Widens the column, never narrows it, until `widest` and the column's caption show whole in the
    // grid's font: the widths the windows were drawn with came from a narrower font.
    void fitColWidth(int col, const QString& widest);
    // Widens the column, never narrows it, to at least that many pixels (a box kept under it).
    void fitColPixels(int col, int pixels);
    // Sets the column to the widest width in characters that takes no more than that many pixels.
    void setColPixels(int col, int pixels);
    // The outer width that shows every visible column whole: the frame, the row headers (room for
    // four digits) and the vertical scroll bar, which may appear as rows are added.
    int widthForColumns() const;
    // Hidden columns keep their cells. Column 0 is the row-header column.
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);

    // The active cell (the one with the caret); 0, 0 while the sheet has no cells.
    int activeCol() const { return currentIndex().isValid() ? currentIndex().column() + 1 : 0; }
    int activeRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }
    // Makes a cell active, coordinates clamped into 1..maxCols / 1..maxRows, and shows it. Moving to
    // another cell raises leaveCell() first and ends an edit of the cell left. Called from a
    // leaveCell() or editModeChanged() handler during a move, it redirects that move instead.
    void setActiveCell(int col, int row);
    // The left column and top row shown.
    int leftCol() const;
    int topRow() const;

    // Permanent edit mode: an editable cell opens for typing as soon as it becomes active while the
    // grid has the focus. Otherwise typing, F2 or a double click opens it.
    bool editModePermanent() const { return m_permanent; }
    void setEditModePermanent(bool on);
    bool isEditing() const { return !m_edit.editor.isNull(); }
    // The cell as the operator sees it: what its open editor holds while it is being edited (typed
    // but not yet kept), else its text.
    QString shownText(int col, int row) const;
    // Ends the edit of the active cell: keeps what was typed, or puts the old text back.
    void endEdit(bool keep = true);
    // Before a command of the program runs, however it was chosen (a menu entry, a toolbar button, a
    // window's close, the program's end): a change typed into an open cell of any grid is kept as
    // when the cursor leaves the cell, so its window asks and writes (or puts the old text back) and
    // the command then works on what is stored. An open cell without a change stays open as it is.
    // False when a change is still typed into a cell afterwards (its write was refused, see
    // keepTyped()): the command must not run.
    static bool settleTypedChanges();
    // The same for this grid alone (a window's own close).
    bool settleTypedChange();
    // The write that was to keep what the operator typed into the cell was refused (the file held
    // elsewhere, a full or read-only disk): the cell keeps the text it had, and its edit opens again
    // holding the typed text, so the change is still pending. The next Enter, move or command tries
    // the write again; until then no command runs (settleTypedChanges). Called while the cursor is
    // moving, the edit opens in the cell the move ends on when that is this cell.
    void keepTyped(int col, int row, const QString& typed);

    bool showsBlockSelection() const { return m_blockShown; }

signals:
    // A key pressed in the grid or in its cell editor, before the grid acts on it. Setting
    // *consume stops the grid's own reaction (the way a handler sets the key code to 0). A function
    // key comes after the edit it ends: a change typed into the open cell has been kept
    // (editModeChanged) by then.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool* consume);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    // The active cell is about to move from (col, row) to (newCol, newRow) by a key, a click or
    // setActiveCell(); *cancel keeps it where it is. newCol and newRow are -1 when the focus leaves
    // the grid (cancel has no effect then). Rows removed under the cell raise nothing.
    void leaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    // Editing of a cell began (editing true, with the cell still holding its old text) or ended;
    // changed tells whether the cell's text differs from what it held when editing began.
    void editModeChanged(int col, int row, bool editing, bool changed);
    // Right after the end of an edit (editModeChanged with changed false): the cell could not take
    // the text typed into it (see NumberFormat::anyText) and kept its old text.
    void entryRefused(int col, int row, const QString& typed);
    // A move of the active cell has ended, by a key, a click or setActiveCell(): the cell it ended
    // on, also when a handler sent it elsewhere or kept it where it was.
    void cellEntered(int col, int row);
    // A block of more than one cell was dragged with the mouse: its first and last column and row.
    void blockSelected(int col, int row, int col2, int row2);
    // Mouse clicks on a cell; row 0 / column 0 for the headers.
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    // A tick box changed, by the operator or by setCellText().
    void buttonClicked(int col, int row, bool ticked);
    // The left column or top row shown changed (scrolling).
    void topLeftChanged(int col, int row);
    // The focus came into the grid (or its editor) from elsewhere, or left it.
    void focusEntered();
    void focusLeft();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct EditState
    {
        QPersistentModelIndex index;
        QPointer<QWidget> editor;
        QString oldText;
        std::optional<QString> refused {}; // what the cell did not take when the edit was kept
        bool keptAfterRefusedWrite = false; // reopened by keepTyped()
    };

    void moveTo(int col, int row);
    void moveBy(CursorAction action, Qt::KeyboardModifiers modifiers);
    void ensureActiveCell();
    void openPermanentEditor();
    bool handleEditorKey(QWidget* editor, QKeyEvent* event);
    // The open editor holds a text its cell does not.
    bool holdsTypedChange() const;
    // Before the window hears a function key: a change typed into the open cell is kept. True when
    // an edit was ended so.
    bool settlesFirst(int key);
    // Puts the text keepTyped() kept into the open editor of its cell.
    void retypeKept();
    bool hasFocusWithin() const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void onScrolled();
    void onSelectionChanged();
    void applyColumnWidth(int col);
    void applyAllColumns();
    void refreshEditor();
    void endEditOutside(int rows, int cols);

    GridModel* m_model;
    EditState m_edit;
    // What keepTyped() puts back into the cell's editor when it next opens.
    std::optional<std::pair<QPersistentModelIndex, QString>> m_kept;
    bool m_permanent = false;
    bool m_moving = false;
    std::optional<QPoint> m_redirect;
    QPersistentModelIndex m_pressIndex;
    QPersistentModelIndex m_dragEnd;
    bool m_dragged = false;
    bool m_blockShown = false;
    // The focus went from the grid into the menu bar: walking the menus is not leaving the grid.
    bool m_awayInMenus = false;
    QPoint m_topLeft { 0, 0 };
    std::vector<double> m_widths; // per column from 1; negative: the default width
    std::vector<bool> m_hidden; // per column from 1, set by setColHidden()
};

} // namespace grid
