// Rows a window hands the grid that shows them and the report that prints them, read one cell at a
// time: a long read-only list (a year's ledger) is shown and printed without a copy.
#pragma once

#include <QColor>
#include <QStringList>
#include <QVariant>

namespace rows {

// Rows and columns count from 0. A report finds its fields among the columns by name (without
// regard to case); a grid shows column c in its own column c + 1 (its column 0 is the row header).
// A reader takes the count and the columns once, when it starts, and the cells for as long as it
// shows or prints them: the rows must not change meanwhile (a window searching again hands a new
// source).
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    // A cell; an invalid or Null value is an empty cell. A grid shows a Number column's value in the
    // column's number format, as a stored value would be (a value outside the column's range shows
    // empty, as it could not be set), and any other column's as its text.
    virtual QVariant value(int row, int column) const = 0;
    // The whole row's colours; an invalid QColor is the reader's normal colour. A print has none.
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

} // namespace rows
