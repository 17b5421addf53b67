// The data behind a grid: cell texts and number values, per-cell colours, headers and column formats,
// addressed 1-based as the windows address them (row 0 holds the column headers, column 0 the row
// headers). Cells are stored column by column in plain vectors, so 100,000 rows cost no objects; a
// long read-only list is not stored at all but read from its RowSource as it is drawn.
#pragma once

#include "platform/rows/RowSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Recordset;
}

namespace grid {

// What a column's cells hold and how the operator changes them.
enum class CellType {
    Text, // free text, at most the column's maximum length when typed
    Number, // a double value, shown in the column's number format
    List, // one of the column's fixed entries, chosen from a drop-down list, not typed
    Check // a tick box: "1" ticked; "" or anything else not ticked
};

// Whole numbers and decimals with thousands separators ("#,##0" or "#,##0.00") and the range an
// operator may type. Values set by the program are refused outside the range too.
struct NumberFormat
{
    int decimals = 0;
    bool thousands = true;
    double minimum = -9999999999.0;
    double maximum = 9999999999.0;
    // Shows the decimals only when the value has some ("1,250", "1,250.5"); read back the same.
    bool decimalsWhenPresent = false;
    // The cell's editor takes any text, and what the cell cannot take is refused as the edit ends
    // (Grid::entryRefused), so the window can say why; otherwise keys that cannot make a number are
    // kept out of the editor one by one.
    bool anyText = false;
};

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Data rows 1..maxRows() and columns 1..maxCols(). Growing adds empty cells; shrinking drops the
    // cells (and colours) beyond the new size. Column formats of dropped columns are forgotten.
    // Setting the row count lets go of a row source (see showRows), also when the count stays.
    int maxRows() const { return m_rows; }
    void setMaxRows(int rows);
    int maxCols() const { return m_colCount; }
    void setMaxCols(int cols);

    // A cell's content as text: a number cell gives its value with at most its column's decimals and
    // no separators ("1234.5"); row 0 gives the column header, column 0 the row header (its number
    // unless set). Outside the sheet: "".
    QString cellText(int col, int row) const;
    // Sets a cell, or a header in row 0 / column 0. A number cell takes a text that reads as a number
    // ("1,234.5") or "" (empty); anything else, a value out of its range, a cell outside the sheet or
    // a cell of a source's row is refused (false, nothing changes).
    bool setCellText(int col, int row, const QString& text);
    // A number cell's value; other cells give their text read as a number. Empty: no value.
    std::optional<double> cellValue(int col, int row) const;
    bool setCellValue(int col, int row, double value);
    bool isCellEmpty(int col, int row) const;

    // Colours of data cells; an invalid QColor means the grid's normal colour. On a source's row a
    // colour set on the cell wins over the row's colour from the source.
    QColor cellBackColor(int col, int row) const;
    QColor cellForeColor(int col, int row) const;
    // Blocks are given by two opposite corners, both included, in either order; the part outside
    // the data cells is ignored.
    void setBlockBackColor(int col, int row, int col2, int row2, const QColor& color);
    void setBlockForeColor(int col, int row, int col2, int row2, const QColor& color);
    // Colours whole rows, every column, as one change: a long list's marked rows (rows outside the
    // data cells are ignored).
    void setRowsBackColor(const std::vector<int>& rows, const QColor& color);
    void setRowsForeColor(const std::vector<int>& rows, const QColor& color);

    // Empties the block's cells (text and value); colours and headers stay. A source's rows in the
    // block are left as they are, unless the block takes in every column of all of them: then the
    // source is let go (its rows become empty cells) as clearSheet() does.
    void clearBlock(int col, int row, int col2, int row2);
    // Empties every data cell and lets go of a row source; headers, colours and the row and column
    // counts stay.
    void clearSheet();
    // Moves the block's cells (content and colours) so that its first corner lands on (destCol,
    // destRow); cells that leave the sheet are dropped, vacated cells become empty with normal colours.
    // A row source is let go first (its rows become empty cells).
    void moveBlock(int col, int row, int col2, int row2, int destCol, int destRow);

    // Shows a long read-only list without copying it: every data cell and cell colour is emptied,
    // rows 1..source->rowCount() are read from the source as they are drawn or asked for, and the
    // row count becomes the larger of maxRows and the source's count; rows after the source's are
    // ordinary empty cells. Headers and column formats stay. The operator cannot change a source's
    // rows and the program's writes to them are refused; whatever replaces or moves cells
    // (setMaxRows, clearSheet, loadRecordset, the column fills, moveBlock) lets go of the source
    // first, its rows becoming empty cells. setMaxCols keeps it. The grid holds the source until
    // then, so the list stays valid while it is shown. Costs nothing per row. A null source lets go.
    void showRows(std::shared_ptr<const rows::RowSource> source, int maxRows);
    bool hasRowSource() const { return m_source != nullptr; }

    // Column formats. Changing the type keeps what the cells say where the new type can hold it.
    CellType columnType(int col) const;
    void setColumnType(int col, CellType type);
    NumberFormat numberFormat(int col) const;
    void setNumberFormat(int col, const NumberFormat& format); // also makes the column a Number column
    QStringList columnList(int col) const;
    void setColumnList(int col, const QStringList& items); // also makes the column a List column
    int columnMaxLength(int col) const; // 0: no limit
    void setColumnMaxLength(int col, int chars);
    Qt::Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    bool isColumnLocked(int col) const;
    void setColumnLocked(int col, bool locked);

    // Whether the operator may change cells at all; a locked column stays read-only either way.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isCellEditable(int col, int row) const;

    // Replaces every data cell by the set's rows: field i goes to column i + 1 (the column count
    // grows to the field count when smaller), record n to row n; the row count becomes the record
    // count, or minRows when that is larger. Headers, column formats and colours of remaining rows
    // stay. The set's position is kept. A row source is let go.
    // Only the first `fields` fields are loaded when given (the rest of a row is read from the set).
    // Rows that do not fit in memory throw std::bad_alloc with every data cell empty and minRows rows.
    void loadRecordset(dao::Recordset& rs, int minRows = 0, int fields = -1);
    // Replaces a text column's cells from row firstRow on, one text a row, as one change: a list
    // loaded and then given the texts its column shows. Rows beyond the sheet are ignored; a number
    // column is left alone (false). This and the three below let go of a row source when they fill.
    bool setColumnTexts(int col, int firstRow, std::vector<QString> texts);
    // The same for a number column: one value a row, NaN for an empty cell, a value outside the
    // column's range left empty as setCellValue() refuses it. A column of another type: false.
    bool setColumnValues(int col, int firstRow, const std::vector<double>& values);

    // The same, each row's text or value asked of a function: a long list fills its columns without
    // a copy of each made first.
    bool fillColumnTexts(int col, int firstRow, size_t count, const std::function<QString(size_t)>& textOf);
    bool fillColumnValues(int col, int firstRow, size_t count, const std::function<double(size_t)>& valueOf);

    QModelIndex cellIndex(int col, int row) const { return index(row - 1, col - 1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A tick box changed between ticked and not ticked through setCellText() or by the operator.
    void checkToggled(int col, int row, bool ticked);

private:
    struct Column;
    struct Cell;

    bool isDataCell(int col, int row) const
    {
        return col >= 1 && col <= maxCols() && row >= 1 && row <= m_rows;
    }
    Column* column(int col);
    const Column* column(int col) const;
    // The block clipped to the data cells; false when nothing of it is inside.
    bool clip(int& col, int& row, int& col2, int& row2) const;
    void setBlockColor(int col, int row, int col2, int row2, const QColor& color, bool back);
    void setRowsColor(const std::vector<int>& rows, const QColor& color, bool back);
    void emitChanged(int col, int row, int col2, int row2);
    QString displayText(const Column& c, int col, int r) const;
    Cell takeCell(Column& c, int r);
    void putCell(Column& c, int r, Cell&& cell);
    // Stored cells, 0-based rows: a column's text or value vector holds rows m_base.. on and may be
    // shorter than the sheet; rows outside it are empty. Colour vectors hold rows 0.. on, also
    // possibly shorter (normal colour). So no row count costs anything until its cells are set.
    bool isSourceRow(int r) const { return r < m_sourceRows; }
    const QString& storedText(const Column& c, int r) const;
    double storedValue(const Column& c, int r) const;
    QVariant sourceCell(int col, int r) const;
    QString sourceText(int col, int r) const;
    double sourceValue(const Column& c, int col, int r) const;
    // The column's text or value at a 0-based row, from the source or the stored cells.
    QString textAt(const Column& c, int col, int r) const;
    double valueAt(const Column& c, int col, int r) const;
    // Makes rows first..last (0-based) of the column's text or value storage addressable.
    void reserveStored(Column& c, int first, int last);
    void rebase();
    QRgb colourAt(const Column& c, int r, bool back) const;
    void putColour(std::vector<QRgb>& colours, int r, QRgb value) const;
    // Lets go of the source; its rows become empty cells (one change over them).
    void dropSource();
    void freeStored();

    std::vector<Column> m_cols;
    int m_colCount = 0; // m_cols.size(), kept apart so the header needs no complete Column
    int m_rows = 0;
    int m_base = 0; // the first row (0-based) a column's text or value vector holds
    std::shared_ptr<const rows::RowSource> m_source;
    int m_sourceRows = 0; // 0 without a source
    int m_sourceColumns = 0;
    bool m_editable = false;
    std::vector<QString> m_colHeaders; // index 0 is the corner cell
    std::vector<QString> m_rowHeaders; // index 0 unused; empty until a row header is set
};

} // namespace grid
