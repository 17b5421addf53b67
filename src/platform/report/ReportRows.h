// Rows a window hands a report directly, instead of writing them to a work table first.
#pragma once

#include <QStringList>
#include <QVariant>

namespace report {

// The rows a report prints, read one cell at a time as the pages are laid out: a long list held
// by a window prints without a copy. Rows are 0-based and come in print order.
// A report reads the count and the columns once, when it starts, and the cells for as long as its
// preview is open: the rows must not change meanwhile (a window searching again hands a new source).
class RowSource
{
public:
    virtual ~RowSource() = default;
    // The column names, as the report file names them (matched without regard to case).
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

} // namespace report
