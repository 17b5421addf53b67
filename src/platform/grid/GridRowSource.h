// Rows a grid shows without holding them: a long read-only list (a year's ledger) is read cell by
// cell as the grid draws or is asked for them, so showing it costs nothing per row.
#pragma once

#include <QColor>
#include <QString>

namespace grid {

// The rows of a long read-only list, read cell by cell as the grid draws or is asked for them: the
// grid keeps no copy. Rows and columns are 1-based, as the windows address them. Every column of the
// grid may be asked for, also one the list has nothing for (then an empty text or NaN).
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Read once, when the grid starts showing the rows: the list must not change length meanwhile.
    virtual int rowCount() const = 0;
    // A text column's cell (row 1..rowCount()); a tick-box column's "1" is ticked.
    virtual QString text(int col, int row) const = 0;
    // A Number column's cell; NaN for an empty cell. Shown in the column's number format, as a
    // stored value would be (a value outside the column's range shows empty, as it could not be set).
    virtual double value(int col, int row) const = 0;
    // The whole row's colours; an invalid QColor is the grid's normal colour.
    virtual QColor foreColor(int row) const
    {
        Q_UNUSED(row);
        return {};
    }
    virtual QColor backColor(int row) const
    {
        Q_UNUSED(row);
        return {};
    }
};

} // namespace grid
