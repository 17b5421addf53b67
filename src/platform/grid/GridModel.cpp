/*
 * Holds the grid's cells as a Qt table model. Grid coordinates count from 1, with row 0 the column
 * headers and column 0 the row headers, while model indexes count from 0. Each column stores
 * either texts or numbers (NaN for empty) from row m_base on, plus colour vectors from row 0 that
 * stay empty until a colour is set. Rows before m_base can be read from a shared row source given
 * to showRows; those rows cannot be written. Resizing, moving, column fills and whole-sheet clears
 * let the source go, and a later write before m_base calls rebase to shift the stored cells down
 * to row 0.
 */
#include "platform/grid/GridModel.h"

#include "platform/dao/Recordset.h"
#include "platform/shell/BigBlocks.h"
#include "platform/text/Format.h"
#include "platform/text/SharedTexts.h"
#include "platform/text/TypedFigure.h"

#include <QBrush>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>
#include <unordered_map>

namespace grid {

namespace {

// Every empty number cell holds NaN, which only std::isnan detects, because NaN never compares
// equal to anything.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

QString displayPattern(const NumberFormat& f)
{
    QString pattern = f.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    // With thousands, 2 decimals and decimalsWhenPresent the pattern is "#,##0.##"; without
    // decimalsWhenPresent it is "#,##0.00", so trailing zeros are kept.
    if (f.decimals > 0) pattern += u'.' + QString(f.decimals, f.decimalsWhenPresent ? u'#' : u'0');
    return pattern;
}

// The value as the program reads it back: no separators, no trailing zeros, at most `decimals` places.
QString plainNumber(double value, int decimals)
{
    QString pattern = QStringLiteral("0");
    if (decimals > 0) pattern += u'.' + QString(decimals, u'#');
    return text::formatNumber(value, pattern);
}

// A number as a text cell shows it.
QString numberText(double d)
{
    // Shortest round-trip forms carry binary noise ("0.30000000000000004"); 15 digits do not.
    if (std::trunc(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString variantText(const QVariant& v)
{
    // A null value reads as empty text, not as "0".
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    default:
        return v.toString();
    }
}

double variantNumber(const QVariant& v)
{
    if (v.isNull()) return kEmpty;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toDouble();
    default:
        // Text that does not parse becomes an empty cell rather than 0.
        return text::parseNumber(v.toString()).value_or(kEmpty);
    }
}

// A stored field as variantText() and variantNumber() read its QVariant.
QString fieldText(const dao::Recordset& rs, int index, const dao::Recordset::Field& field)
{
    switch (field.kind) {
    case dao::Recordset::Field::Null:
        return QString();
    case dao::Recordset::Field::Integer:
        return QString::number(field.integer);
    case dao::Recordset::Field::Real:
        return numberText(field.real);
    case dao::Recordset::Field::Text:
        // Text fields are decoded as UTF-8 straight from the field's bytes, with no QVariant made.
        return QString::fromUtf8(field.bytes.data(), qsizetype(field.bytes.size()));
    // Any other kind is read through the recordset's QVariant.
    default:
        return variantText(rs.value(index));
    }
}

double fieldNumber(const dao::Recordset& rs, int index, const dao::Recordset::Field& field)
{
    switch (field.kind) {
    case dao::Recordset::Field::Null:
        return kEmpty;
    case dao::Recordset::Field::Integer:
        return double(field.integer);
    case dao::Recordset::Field::Real:
        return field.real;
    default:
        return variantNumber(rs.value(index));
    }
}

QRgb packed(const QColor& color)
{
    // Alpha 0 marks "no colour of its own", so a set colour is always stored opaque.
    return color.isValid() ? (color.rgb() | 0xff000000u) : 0u;
}

QColor unpacked(QRgb rgb)
{
    // The stored 0 turns back into an invalid QColor, which data() and the colour getters treat as
    // no colour.
    return rgb == 0 ? QColor() : QColor::fromRgb(rgb);
}

} // namespace

struct GridModel::Column
{
    CellType type = CellType::Text;
    NumberFormat number;
    // Kept in step with number by setNumberFormat; the default is the pattern of a default
    // NumberFormat.
    QString pattern = displayPattern(NumberFormat {});
    QStringList items;
    int maxLength = 0;
    // Read only when alignmentSet is true; otherwise columnAlignment picks an alignment from the
    // type.
    Qt::Alignment alignment;
    bool alignmentSet = false;
    bool locked = false;
    // A month's or a year's rows are long columns: taken as the list blocks are, they are given back
    // whole when the sheet is cleared, and a sheet that does not fit fails as they do.
    shell::BigVector<QString> text; // every type but Number, from row m_base on
    shell::BigVector<double> value; // Number, from row m_base on; NaN is an empty cell
    std::vector<QRgb> back; // from row 0 on, empty until a colour is set; 0 is the normal colour
    std::vector<QRgb> fore;

    bool isNumber() const { return type == CellType::Number; }
    // Counts the entries in the vector this column's type reads; cells past that count are empty.
    size_t stored() const { return isNumber() ? value.size() : text.size(); }
};

// One cell lifted out by takeCell: number says whether value or text holds the content, and
// decimals lets a number landing in a text column print as its old column did.
struct GridModel::Cell
{
    QString text;
    double value = kEmpty;
    bool number = false;
    int decimals = 0;
    QRgb back = 0;
    QRgb fore = 0;
};

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_colHeaders(1)
{
}

GridModel::~GridModel() = default;

GridModel::Column* GridModel::column(int col)
{
    // Column 0 (the row headers) and any column past maxCols() give null, which every caller
    // checks.
    return col >= 1 && col <= maxCols() ? &m_cols[size_t(col - 1)] : nullptr;
}

const GridModel::Column* GridModel::column(int col) const
{
    return col >= 1 && col <= maxCols() ? &m_cols[size_t(col - 1)] : nullptr;
}

// ---- where a cell's content lives -----------------------------------------------------------------

const QString& GridModel::storedText(const Column& c, int r) const
{
    static const QString empty;
    // Rows before m_base have nothing stored and rows past the vector's end were never written;
    // both read as empty through a static, so no copy is made.
    if (r < m_base) return empty;
    const size_t i = size_t(r - m_base);
    return i < c.text.size() ? c.text[i] : empty;
}

double GridModel::storedValue(const Column& c, int r) const
{
    if (r < m_base) return kEmpty;
    const size_t i = size_t(r - m_base);
    return i < c.value.size() ? c.value[i] : kEmpty;
}

QVariant GridModel::sourceCell(int col, int r) const
{
    // The source's columns are the grid's from column 1; a grid column it has nothing for is empty.
    return col >= 1 && col <= m_sourceColumns ? m_source->value(r, col - 1) : QVariant();
}

QString GridModel::sourceText(int col, int r) const
{
    const QVariant v = sourceCell(col, r);
    return v.isNull() ? QString() : v.toString();
}

double GridModel::sourceValue(const Column& c, int col, int r) const
{
    const QVariant cell = sourceCell(col, r);
    if (cell.isNull()) return kEmpty;
    bool number = false;
    // The ok flag stays false for text that is not a number.
    const double v = cell.toDouble(&number);
    // What could not be set as a value does not show as one either.
    return number && std::isfinite(v) && v >= c.number.minimum && v <= c.number.maximum ? v : kEmpty;
}

QString GridModel::textAt(const Column& c, int col, int r) const
{
    // r counts from 0; whether the row is the source's decides where its content is read from.
    return isSourceRow(r) ? sourceText(col, r) : storedText(c, r);
}

double GridModel::valueAt(const Column& c, int col, int r) const
{
    return isSourceRow(r) ? sourceValue(c, col, r) : storedValue(c, r);
}

void GridModel::rebase()
{
    // Only once the source's rows are written again (after it was let go): what is stored moves
    // down to start at row 0.
    const size_t shift = size_t(m_base);
    for (Column& c : m_cols) {
        if (c.isNumber() && !c.value.empty())
            c.value.insert(c.value.begin(), shift, kEmpty);
        else if (!c.isNumber() && !c.text.empty())
            c.text.insert(c.text.begin(), shift, QString());
    }
    m_base = 0;
}

void GridModel::reserveStored(Column& c, int first, int last)
{
    // A row before m_base can only be written once the source is gone, and it needs rebase first,
    // or r - m_base would be negative.
    if (first < m_base) rebase();
    // With m_base 10 and last 12, 3 entries are needed (rows 10 to 12); the vector only grows
    // here, padded with empty cells.
    const size_t needed = size_t(last - m_base) + 1;
    if (c.isNumber()) {
        if (c.value.size() < needed) c.value.resize(needed, kEmpty);
    } else if (c.text.size() < needed) {
        c.text.resize(needed);
    }
}

void GridModel::freeStored()
{
    for (Column& c : m_cols) {
        // Swapping with a fresh vector lets the old storage go with the temporary, not just its
        // elements.
        shell::BigVector<QString>().swap(c.text);
        shell::BigVector<double>().swap(c.value);
    }
    // Nothing is stored any more, so stored cells no longer need an offset.
    m_base = 0;
}

QRgb GridModel::colourAt(const Column& c, int r, bool back) const
{
    const std::vector<QRgb>& colours = back ? c.back : c.fore;
    // A colour set on the cell wins over the source's colour; 0 means unset and falls through.
    if (size_t(r) < colours.size() && colours[size_t(r)] != 0) return colours[size_t(r)];
    if (!isSourceRow(r)) return 0;
    // The source gives colours per row, the same for every column.
    return packed(back ? m_source->backColor(r) : m_source->foreColor(r));
}

void GridModel::putColour(std::vector<QRgb>& colours, int r, QRgb value) const
{
    if (size_t(r) >= colours.size()) {
        // Resetting a row past the end needs no room, so the vector stays short; any other colour
        // grows it with zeros up to row r.
        if (value == 0) return;
        colours.resize(size_t(r) + 1, 0);
    }
    colours[size_t(r)] = value;
}

void GridModel::dropSource()
{
    if (!m_source) return;
    // Only rows still on the sheet are repainted.
    const int rows = std::min(m_sourceRows, m_rows);
    m_source.reset();
    m_sourceRows = 0;
    m_sourceColumns = 0;
    // m_base is left as it was: stored cells keep their places and the source's old rows read as
    // empty until written.
    if (rows > 0 && maxCols() > 0) emitChanged(1, 1, maxCols(), rows);
}

void GridModel::showRows(std::shared_ptr<const rows::RowSource> source, int maxRows)
{
    const int sourceRows = source ? std::max(source->rowCount(), 0) : 0;
    // The sheet is as tall as the larger of maxRows and the source's rows; a negative row count
    // from the source counts as 0.
    const int rows = std::max({ maxRows, sourceRows, 0 });
    // A change of row count is wrapped in begin/end calls so attached views stay in step; an
    // unchanged count gives neither.
    if (rows > m_rows)
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
    else if (rows < m_rows)
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
    const int old = m_rows;
    m_rows = rows;
    // Every stored cell and colour is wiped; the row headers and column settings stay.
    freeStored();
    for (Column& c : m_cols) {
        std::vector<QRgb>().swap(c.back);
        std::vector<QRgb>().swap(c.fore);
    }
    // Row headers are indexed by row from 1, so rows + 1 entries cover the whole sheet.
    if (m_rowHeaders.size() > size_t(rows) + 1) m_rowHeaders.resize(size_t(rows) + 1);
    // A source with no rows is not kept, and the sheet is then an ordinary writable sheet.
    m_source = sourceRows > 0 ? std::move(source) : nullptr;
    m_sourceRows = m_source ? sourceRows : 0;
    m_sourceColumns = m_source ? int(m_source->columns().size()) : 0;
    // Written cells go after the source's rows, so none of them needs the rows before.
    m_base = m_sourceRows;
    if (rows > old)
        endInsertRows();
    else if (rows < old)
        endRemoveRows();
    // Every cell may read differently now, so the whole sheet is reported changed.
    if (m_rows > 0 && maxCols() > 0) emitChanged(1, 1, maxCols(), m_rows);
}

// ---- size -----------------------------------------------------------------------------------------

void GridModel::setMaxRows(int rows)
{
    // Resizing lets go of the source first, so every row becomes writable.
    dropSource();
    rows = std::max(rows, 0);
    if (rows == m_rows) return;
    const int old = m_rows;
    if (rows > old)
        beginInsertRows(QModelIndex(), old, rows - 1);
    else
        beginRemoveRows(QModelIndex(), rows, old - 1);
    m_rows = rows;
    // Growing stores nothing: the new rows are empty until written.
    if (rows < old) {
        // With m_base 5, shrinking to 8 rows keeps 3 stored entries (rows 5 to 7 counted from 0),
        // and shrinking to 3 rows keeps none; the colour vectors start at row 0, so they are cut
        // at rows.
        const size_t kept = size_t(std::max(rows - m_base, 0));
        for (Column& c : m_cols) {
            if (c.text.size() > kept) c.text.resize(kept);
            if (c.value.size() > kept) c.value.resize(kept);
            if (c.back.size() > size_t(rows)) c.back.resize(size_t(rows));
            if (c.fore.size() > size_t(rows)) c.fore.resize(size_t(rows));
        }
        if (m_rowHeaders.size() > size_t(rows) + 1) m_rowHeaders.resize(size_t(rows) + 1);
    }
    if (rows > old)
        endInsertRows();
    else
        endRemoveRows();
}

void GridModel::setMaxCols(int cols)
{
    cols = std::max(cols, 0);
    const int old = maxCols();
    if (cols == old) return;
    if (cols > old) {
        // m_cols, m_colCount and the headers change together inside the begin/end pair, so a view
        // never sees them disagree.
        beginInsertColumns(QModelIndex(), old, cols - 1);
        m_cols.resize(size_t(cols));
        m_colCount = cols;
        m_colHeaders.resize(size_t(cols) + 1);
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, old - 1);
        // Removed columns take their cells, colours, settings and headers with them.
        m_cols.resize(size_t(cols));
        m_colCount = cols;
        m_colHeaders.resize(size_t(cols) + 1);
        endRemoveColumns();
    }
}

// ---- cells ----------------------------------------------------------------------------------------

QString GridModel::displayText(const Column& c, int col, int r) const
{
    // Check cells show no text, since their tick comes through CheckStateRole; number cells are
    // formatted with the column's display pattern.
    if (!c.isNumber()) return c.type == CellType::Check ? QString() : textAt(c, col, r);
    const double v = valueAt(c, col, r);
    if (std::isnan(v)) return QString();
    return text::formatNumber(v, c.pattern);
}

QString GridModel::cellText(int col, int row) const
{
    // Row 0 holds the column headers, and column 0 of that row is the corner.
    if (row == 0) return col >= 0 && col <= maxCols() ? m_colHeaders[size_t(col)] : QString();
    if (col == 0) {
        if (row < 1 || row > m_rows) return QString();
        // A header that was set, even to an empty text, is shown as set; only an unset one falls
        // back to the row number, so row 7 shows "7".
        if (size_t(row) < m_rowHeaders.size() && !m_rowHeaders[size_t(row)].isNull())
            return m_rowHeaders[size_t(row)];
        return QString::number(row);
    }
    if (!isDataCell(col, row)) return QString();
    const Column& c = m_cols[size_t(col - 1)];
    // row counts from 1 and storage from 0, hence row - 1.
    if (!c.isNumber()) return textAt(c, col, row - 1);
    const double v = valueAt(c, col, row - 1);
    // Number cells give the plain form, so 1234.5 in a 2-decimal column reads "1234.5", not
    // "1,234.50", and parses back unchanged.
    return std::isnan(v) ? QString() : plainNumber(v, c.number.decimals);
}

bool GridModel::setCellText(int col, int row, const QString& text)
{
    if (row == 0) {
        if (col < 0 || col > maxCols()) return false;
        m_colHeaders[size_t(col)] = text;
        // The corner header has no header section, so it emits no signal.
        if (col > 0) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return true;
    }
    if (col == 0) {
        if (row < 1 || row > m_rows) return false;
        if (m_rowHeaders.size() <= size_t(row)) m_rowHeaders.resize(size_t(row) + 1);
        // Null is stored as an empty, non-null text, so a header cleared on purpose shows blank
        // instead of the row number.
        m_rowHeaders[size_t(row)] = text.isNull() ? QStringLiteral("") : text;
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return true;
    }
    // The source's rows cannot be written here.
    if (!isDataCell(col, row) || isSourceRow(row - 1)) return false;
    Column& c = m_cols[size_t(col - 1)];
    const int r = row - 1;
    if (c.isNumber()) {
        double v = kEmpty;
        // Blank or whitespace-only text empties the cell; otherwise the text must parse within
        // [minimum, maximum], or the cell keeps its value and false is returned.
        if (!text.trimmed().isEmpty()) {
            const std::optional<double> parsed = text::parseNumber(text);
            if (!parsed || *parsed < c.number.minimum || *parsed > c.number.maximum) return false;
            v = *parsed;
        }
        // Emptying a cell that has nothing stored takes no room; storage only grows when a stored
        // value would change.
        if (!std::isnan(v) || !std::isnan(storedValue(c, r))) {
            reserveStored(c, r, r);
            c.value[size_t(r - m_base)] = v;
        }
        emitChanged(col, row, col, row);
        return true;
    }
    // A Check column stores "1" for a tick; any other text counts as no tick.
    const bool wasTicked = storedText(c, r) == u"1";
    if (!text.isEmpty() || !storedText(c, r).isEmpty()) {
        reserveStored(c, r, r);
        c.text[size_t(r - m_base)] = text;
    }
    emitChanged(col, row, col, row);
    // Only a real flip emits: writing "1" over "" sends checkToggled(col, row, true), while
    // writing "1" over "1" sends nothing.
    if (c.type == CellType::Check && wasTicked != (text == u"1")) emit checkToggled(col, row, !wasTicked);
    return true;
}

std::optional<double> GridModel::cellValue(int col, int row) const
{
    if (const Column* c = column(col); c && c->isNumber() && row >= 1 && row <= m_rows) {
        // An empty number cell gives nullopt before any text is parsed.
        if (std::isnan(valueAt(*c, col, row - 1))) return std::nullopt;
        return text::parseNumber(cellText(col, row)); // rounded to the column's decimals, as shown
    }
    return text::parseNumber(cellText(col, row));
}

bool GridModel::setCellValue(int col, int row, double value)
{
    if (!std::isfinite(value)) return false;
    Column* c = column(col);
    if (!c || row < 1 || row > m_rows || isSourceRow(row - 1)) return false;
    // Other column types get the value as text: 2.5 becomes "2.5" and 3.0 becomes "3".
    if (!c->isNumber()) return setCellText(col, row, variantText(QVariant(value)));
    if (value < c->number.minimum || value > c->number.maximum) return false;
    // The value is stored as given, not rounded; only reading it rounds it to the column's
    // decimals.
    reserveStored(*c, row - 1, row - 1);
    c->value[size_t(row - 1 - m_base)] = value;
    emitChanged(col, row, col, row);
    return true;
}

bool GridModel::isCellEmpty(int col, int row) const
{
    const Column* c = column(col);
    if (!c || row < 1 || row > m_rows) return true;
    return c->isNumber() ? std::isnan(valueAt(*c, col, row - 1)) : textAt(*c, col, row - 1).isEmpty();
}

QColor GridModel::cellBackColor(int col, int row) const
{
    const Column* c = column(col);
    if (!c || row < 1 || row > m_rows) return QColor();
    return unpacked(colourAt(*c, row - 1, true));
}

QColor GridModel::cellForeColor(int col, int row) const
{
    const Column* c = column(col);
    if (!c || row < 1 || row > m_rows) return QColor();
    return unpacked(colourAt(*c, row - 1, false));
}

bool GridModel::clip(int& col, int& row, int& col2, int& row2) const
{
    // Corners may come in any order and are clamped to the data cells: rows 5..2 on a 3-row sheet
    // become 2..3, and false means nothing is left.
    if (col > col2) std::swap(col, col2);
    if (row > row2) std::swap(row, row2);
    col = std::max(col, 1);
    row = std::max(row, 1);
    col2 = std::min(col2, maxCols());
    row2 = std::min(row2, m_rows);
    return col <= col2 && row <= row2;
}

void GridModel::setBlockColor(int col, int row, int col2, int row2, const QColor& color, bool back)
{
    if (!clip(col, row, col2, row2)) return;
    const QRgb value = packed(color);
    for (int ci = col; ci <= col2; ++ci) {
        std::vector<QRgb>& colours = back ? m_cols[size_t(ci - 1)].back : m_cols[size_t(ci - 1)].fore;
        // The normal colour needs no room where nothing was set.
        const int last = value == 0 ? std::min(row2, int(colours.size())) : row2;
        if (last < row) continue;
        if (colours.size() < size_t(last)) colours.resize(size_t(last), 0);
        std::fill(colours.begin() + (row - 1), colours.begin() + last, value);
    }
    emitChanged(col, row, col2, row2);
}

void GridModel::setBlockBackColor(int col, int row, int col2, int row2, const QColor& color)
{
    setBlockColor(col, row, col2, row2, color, true);
}

void GridModel::setBlockForeColor(int col, int row, int col2, int row2, const QColor& color)
{
    setBlockColor(col, row, col2, row2, color, false);
}

void GridModel::setRowsColor(const std::vector<int>& rows, const QColor& color, bool back)
{
    // Rows count from 1; rows out of range are skipped, and a duplicate row just gets the same
    // colour twice.
    if (rows.empty() || m_rows == 0) return;
    const QRgb value = packed(color);
    // first and last start inverted, so only a row actually coloured makes first <= last; one
    // signal then covers every column from the first to the last row touched.
    int first = m_rows, last = 1;
    for (Column& c : m_cols) {
        std::vector<QRgb>& colours = back ? c.back : c.fore;
        for (int r : rows) {
            if (r < 1 || r > m_rows) continue;
            putColour(colours, r - 1, value);
            first = std::min(first, r);
            last = std::max(last, r);
        }
    }
    if (first <= last) emitChanged(1, first, maxCols(), last);
}

void GridModel::setRowsBackColor(const std::vector<int>& rows, const QColor& color)
{
    setRowsColor(rows, color, true);
}

void GridModel::setRowsForeColor(const std::vector<int>& rows, const QColor& color)
{
    setRowsColor(rows, color, false);
}

void GridModel::clearBlock(int col, int row, int col2, int row2)
{
    if (!clip(col, row, col2, row2)) return;
    if (m_source) {
        // A clear covering every column and every source row lets the source go; any smaller block
        // only clears rows after the source's.
        if (col == 1 && col2 == maxCols() && row == 1 && row2 >= m_sourceRows) {
            dropSource();
        } else {
            row = std::max(row, m_sourceRows + 1); // the source's rows are not the grid's to empty
            if (row > row2) return;
        }
    }
    for (int ci = col; ci <= col2; ++ci) {
        Column& c = m_cols[size_t(ci - 1)];
        // Storage indexes: with m_base 2 and rows 1 to 5, from is 0 and to is min(3, stored()),
        // which clears rows 3 to 5; rows past stored() are already empty.
        const int from = std::max(row - 1, m_base) - m_base;
        const int to = std::min(row2 - m_base, int(c.stored()));
        if (from >= to) continue;
        if (c.isNumber())
            std::fill(c.value.begin() + from, c.value.begin() + to, kEmpty);
        else
            std::fill(c.text.begin() + from, c.text.begin() + to, QString());
    }
    // The signal covers the whole clipped block, even where nothing was stored.
    emitChanged(col, row, col2, row2);
}

void GridModel::clearSheet()
{
    dropSource();
    // Only content goes: the row count, colours, headers and column settings stay.
    freeStored();
    if (m_rows > 0 && maxCols() > 0) emitChanged(1, 1, maxCols(), m_rows);
}

GridModel::Cell GridModel::takeCell(Column& c, int r)
{
    // The cell left behind is empty and has no colour of its own.
    Cell cell;
    cell.number = c.isNumber();
    cell.decimals = c.number.decimals;
    const size_t i = size_t(r - m_base);
    if (r >= m_base && i < c.stored()) {
        if (cell.number)
            cell.value = std::exchange(c.value[i], kEmpty);
        else
            cell.text = std::exchange(c.text[i], QString());
    }
    if (size_t(r) < c.back.size()) cell.back = std::exchange(c.back[size_t(r)], 0u);
    if (size_t(r) < c.fore.size()) cell.fore = std::exchange(c.fore[size_t(r)], 0u);
    return cell;
}

void GridModel::putCell(Column& c, int r, Cell&& cell)
{
    if (c.isNumber()) {
        // Text moving into a number column is parsed, and text that is no number lands as an empty
        // cell.
        const double v = cell.number ? cell.value : text::parseNumber(cell.text).value_or(kEmpty);
        if (!std::isnan(v) || !std::isnan(storedValue(c, r))) {
            reserveStored(c, r, r);
            c.value[size_t(r - m_base)] = v;
        }
    } else {
        // A number moving into a text column becomes its plain form with its old column's
        // decimals.
        QString text = !cell.number  ? std::move(cell.text)
            : std::isnan(cell.value) ? QString()
                                     : plainNumber(cell.value, cell.decimals);
        if (!text.isEmpty() || !storedText(c, r).isEmpty()) {
            reserveStored(c, r, r);
            c.text[size_t(r - m_base)] = std::move(text);
        }
    }
    // Colours travel with the cell, and an unset colour takes no room where none is stored.
    putColour(c.back, r, cell.back);
    putColour(c.fore, r, cell.fore);
}

void GridModel::moveBlock(int col, int row, int col2, int row2, int destCol, int destRow)
{
    // Moving lets the source go first, so every row can be written.
    dropSource();
    if (col > col2) std::swap(col, col2);
    if (row > row2) std::swap(row, row2);
    // The offset is taken before clipping, so the block keeps its place relative to the corner
    // given: from column 0 to 5, dx is 5 and the clipped column 1 lands on 6.
    const int dx = destCol - col;
    const int dy = destRow - row;
    if (!clip(col, row, col2, row2)) return;
    if (dx == 0 && dy == 0) return;

    // Everything is lifted out first, so overlapping source and destination need no care.
    const int width = col2 - col + 1;
    std::vector<Cell> lifted;
    lifted.reserve(size_t(width) * size_t(row2 - row + 1));
    for (int r = row; r <= row2; ++r)
        for (int c = col; c <= col2; ++c)
            lifted.push_back(takeCell(m_cols[size_t(c - 1)], r - 1));

    size_t i = 0;
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c, ++i) {
            // Cells that would land outside the sheet are dropped, and their content is lost.
            if (isDataCell(c + dx, r + dy))
                putCell(m_cols[size_t(c + dx - 1)], r + dy - 1, std::move(lifted[i]));
        }
    }
    // The repaint covers both the old and the new place, clipped to the sheet.
    int left = std::min(col, col + dx), top = std::min(row, row + dy);
    int right = std::max(col2, col2 + dx), bottom = std::max(row2, row2 + dy);
    if (clip(left, top, right, bottom)) emitChanged(left, top, right, bottom);
}

CellType GridModel::columnType(int col) const
{
    const Column* c = column(col);
    return c ? c->type : CellType::Text;
}

void GridModel::setColumnType(int col, CellType type)
{
    Column* c = column(col);
    if (!c || c->type == type) return;
    const bool wasNumber = c->isNumber();
    c->type = type;
    // Only stored cells change form; a source's rows are read as the new type asks.
    if (wasNumber && !c->isNumber()) {
        c->text.resize(c->value.size());
        for (size_t i = 0; i < c->value.size(); ++i) {
            const double v = c->value[i];
            if (!std::isnan(v)) c->text[i] = plainNumber(v, c->number.decimals);
        }
        shell::BigVector<double>().swap(c->value);
    } else if (!wasNumber && c->isNumber()) {
        c->value.assign(c->text.size(), kEmpty);
        for (size_t i = 0; i < c->text.size(); ++i)
            c->value[i] = text::parseNumber(c->text[i]).value_or(kEmpty);
        shell::BigVector<QString>().swap(c->text);
    }
    if (m_rows > 0) emitChanged(col, 1, col, m_rows);
}

NumberFormat GridModel::numberFormat(int col) const
{
    const Column* c = column(col);
    return c ? c->number : NumberFormat {};
}

void GridModel::setNumberFormat(int col, const NumberFormat& format)
{
    Column* c = column(col);
    if (!c) return;
    c->number = format;
    // Decimals are kept within 0..9, so 12 becomes 9.
    c->number.decimals = std::clamp(format.decimals, 0, 9);
    c->pattern = displayPattern(c->number);
    // setColumnType only emits when the type changes, so the emit after it covers a changed format
    // on a column that was already Number.
    setColumnType(col, CellType::Number);
    if (m_rows > 0) emitChanged(col, 1, col, m_rows);
}

QStringList GridModel::columnList(int col) const
{
    const Column* c = column(col);
    return c ? c->items : QStringList();
}

void GridModel::setColumnList(int col, const QStringList& items)
{
    Column* c = column(col);
    if (!c) return;
    // The items are what the drop-down editor offers; stored texts are not checked against them.
    c->items = items;
    setColumnType(col, CellType::List);
}

int GridModel::columnMaxLength(int col) const
{
    const Column* c = column(col);
    return c ? c->maxLength : 0;
}

void GridModel::setColumnMaxLength(int col, int chars)
{
    // A negative count becomes 0, which createEditor takes as no limit.
    if (Column* c = column(col)) c->maxLength = std::max(chars, 0);
}

Qt::Alignment GridModel::columnAlignment(int col) const
{
    const Column* c = column(col);
    if (c && c->alignmentSet) return c->alignment;
    const CellType type = c ? c->type : CellType::Text;
    // Without an alignment of its own, a column aligns by type: numbers right, ticks centred, the
    // rest left.
    if (type == CellType::Number) return Qt::AlignRight | Qt::AlignVCenter;
    if (type == CellType::Check) return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void GridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    Column* c = column(col);
    if (!c) return;
    c->alignment = alignment;
    c->alignmentSet = true;
    if (m_rows > 0) emitChanged(col, 1, col, m_rows);
}

bool GridModel::isColumnLocked(int col) const
{
    const Column* c = column(col);
    return c && c->locked;
}

void GridModel::setColumnLocked(int col, bool locked)
{
    if (Column* c = column(col)) c->locked = locked;
}

void GridModel::setEditable(bool editable)
{
    m_editable = editable;
}

bool GridModel::isCellEditable(int col, int row) const
{
    // Editing needs the sheet editable, a data cell, a row not from the source and a column not
    // locked.
    return m_editable && isDataCell(col, row) && !isSourceRow(row - 1) && !m_cols[size_t(col - 1)].locked;
}

void GridModel::loadRecordset(dao::Recordset& rs, int minRows, int fieldLimit)
{
    // A negative fieldLimit loads every field.
    const int fields = fieldLimit >= 0 ? std::min(fieldLimit, rs.fieldCount()) : rs.fieldCount();
    const int records = rs.recordCount();
    if (fields > maxCols()) setMaxCols(fields);
    // setMaxRows also lets any source go before the rows are sized.
    setMaxRows(std::max(records, minRows));

    // Only what the records fill needs room; the rest is empty.
    freeStored();
    const int saved = rs.absolutePosition();
    try {
        // The room for every record is taken before any record is read, so running out of memory
        // mostly fails here, before anything is written.
        for (int f = 0; f < fields && records > 0; ++f)
            reserveStored(m_cols[size_t(f)], 0, records - 1);
        std::vector<text::SharedTexts> shared(static_cast<size_t>(fields));
        for (int r = 0; r < records; ++r) {
            // Positions count from 0; the position in saved is restored afterwards, whether the
            // load succeeds or fails.
            rs.move(r);
            for (int f = 0; f < fields; ++f) {
                Column& c = m_cols[size_t(f)];
                const dao::Recordset::Field field = rs.field(f);
                // Number columns take integer and real fields directly; other columns get the text
                // forms that fieldText would give.
                if (c.isNumber())
                    c.value[size_t(r)] = fieldNumber(rs, f, field);
                else
                    c.text[size_t(r)] = field.kind == dao::Recordset::Field::Text
                        ? shared[size_t(f)].take(field.bytes)
                        : fieldText(rs, f, field);
            }
        }
    } catch (const std::bad_alloc&) {
        // Rows that do not fit are not shown in part: the sheet is left empty, of the rows asked
        // for at least, and the caller tells the operator.
        freeStored();
        // The sheet shrinks to minRows and is left empty, and the rethrow lets the caller report
        // the failure.
        setMaxRows(minRows);
        rs.move(saved);
        if (m_rows > 0 && maxCols() > 0) emitChanged(1, 1, maxCols(), m_rows);
        throw;
    }
    rs.move(saved);
    if (m_rows > 0 && maxCols() > 0) emitChanged(1, 1, maxCols(), m_rows);
}

bool GridModel::setColumnTexts(int col, int firstRow, std::vector<QString> texts)
{
    // texts is taken by value so each text can be moved into the column rather than copied.
    return fillColumnTexts(col, firstRow, texts.size(), [&texts](size_t i) { return std::move(texts[i]); });
}

bool GridModel::setColumnValues(int col, int firstRow, const std::vector<double>& values)
{
    return fillColumnValues(col, firstRow, values.size(), [&values](size_t i) { return values[i]; });
}

bool GridModel::fillColumnTexts(
    int col, int firstRow, size_t count, const std::function<QString(size_t)>& textOf)
{
    Column* c = column(col);
    if (!c || c->isNumber() || firstRow < 1) return false;
    // Counted in 64 bits so a huge count cannot overflow: with m_rows 100, firstRow 95 and count
    // 10, last is 100 and 6 texts are written.
    const int last = int(std::min<qint64>(m_rows, qint64(firstRow) - 1 + qint64(count)));
    // Nothing to write returns true without touching the source.
    if (last < firstRow) return true;
    dropSource();
    reserveStored(*c, firstRow - 1, last - 1);
    for (int r = firstRow; r <= last; ++r)
        c->text[size_t(r - 1 - m_base)] = textOf(size_t(r - firstRow));
    emitChanged(col, firstRow, col, last);
    return true;
}

bool GridModel::fillColumnValues(
    int col, int firstRow, size_t count, const std::function<double(size_t)>& valueOf)
{
    Column* c = column(col);
    if (!c || !c->isNumber() || firstRow < 1) return false;
    const int last = int(std::min<qint64>(m_rows, qint64(firstRow) - 1 + qint64(count)));
    if (last < firstRow) return true;
    dropSource();
    reserveStored(*c, firstRow - 1, last - 1);
    for (int r = firstRow; r <= last; ++r) {
        const double v = valueOf(size_t(r - firstRow));
        // A value that is not finite or lies outside the range is stored as empty, not refused.
        const bool fits = std::isfinite(v) && v >= c->number.minimum && v <= c->number.maximum;
        c->value[size_t(r - 1 - m_base)] = fits ? v : kEmpty;
    }
    emitChanged(col, firstRow, col, last);
    return true;
}

void GridModel::emitChanged(int col, int row, int col2, int row2)
{
    // Grid coordinates count from 1 and model indexes from 0, hence the minus ones.
    emit dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int col = index.column() + 1;
    // index.column() counts from 0, so it indexes m_cols directly.
    const Column& c = m_cols[size_t(index.column())];
    const int r = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(c, col, r);
    case Qt::EditRole:
        // Editors get the plain text with no separators, while the display gets the formatted one.
        return cellText(col, r + 1);
    case Qt::CheckStateRole:
        if (c.type != CellType::Check) return QVariant();
        return textAt(c, col, r) == u"1" ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (const QRgb colour = colourAt(c, r, role == Qt::BackgroundRole); colour != 0)
            return QBrush(unpacked(colour));
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(col));
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid()) return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // A tick stores "1" and an untick stores an empty text.
    if (role == Qt::CheckStateRole && columnType(col) == CellType::Check)
        return setCellText(col, row, value.toInt() == Qt::Checked ? QStringLiteral("1") : QString());
    if (role != Qt::EditRole) return false;
    // What an editor hands over was typed or pasted: a number cell reads it as every number box does.
    const QString typed = value.toString();
    // Blank text skips the number check, so setCellText empties the cell; other text must read as
    // a figure and is written in its half-width form.
    if (const Column* c = column(col); c && c->isNumber() && !typed.trimmed().isEmpty()) {
        if (!text::readTypedFigure(typed)) return false;
        return setCellText(col, row, text::halfWidthFigure(typed));
    }
    return setCellText(col, row, typed);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return QVariant();
    // Headers come from row 0 and column 0 of the grid's coordinates.
    return orientation == Qt::Horizontal ? cellText(section + 1, 0) : cellText(0, section + 1);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCellEditable(index.column() + 1, index.row() + 1))
        f |= columnType(index.column() + 1) == CellType::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

} // namespace grid
