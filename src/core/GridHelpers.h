// The shared grid procedures every list and register window calls: reading a cell, colouring,
// clearing and moving blocks, making a cell active, and the colour of ticked rows.
#pragma once

#include <QColor>
#include <QString>

namespace grid {
class Grid;
}

// The cell's content as text; "" for an empty cell or a cell outside the grid. Row 0 and column 0
// are the headers.
QString GetCellText(grid::Grid* grid, int col, int row);

// Colour a block of cells (corners included); the text colour with SetBlockForeColor.
void SetBlockBackColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color);
void SetBlockForeColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color);
void SetBlockColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color);

// Empty the block's cells; ClearSheet empties every data cell and keeps the headers and the counts.
void ClearBlock(grid::Grid* grid, int col, int row, int col2, int row2);
void ClearSheet(grid::Grid* grid);

// Move the block so that its first corner lands on (destCol, destRow); the cells it leaves become
// empty. Closes the gap of a deleted row when the rows below are moved up by one.
void MoveBlock(grid::Grid* grid, int col, int row, int col2, int row2, int destCol, int destRow);

// Make a cell the active cell; a column or row beyond the grid's counts is lowered to them.
void SpreadGoCell(grid::Grid* grid, int col, int row);

// The background of rows the operator has ticked in a list: RGB(224, 255, 224).
QColor SelectedRowColor();

// A row's plain background, and the background of a row the operator marked for deletion.
inline const QColor PlainRowColor(255, 255, 255);
inline const QColor DeletingRowColor(255, 192, 192);
// The background of a row chosen for printing in the statement and tax invoice lists.
inline const QColor PrintTickedRowColor(255, 255, 192);

// The widest values the lists must show whole, for the kinds of column many windows share: a
// telephone number with its longest mask, an address as the registers build it (the longest prefix
// the postal table gives and a street number), a firm's name, a vehicle number, an oil's name, a
// unit price and a quantity of litres; the postal table's place (city, district and village) is the
// address without its street number.
namespace widest {
QString phone();
QString postalPlace();
QString address();
QString firmName();
QString vehicle();
QString oilName();
QString price();
QString quantity();
// What the registers accept: a price up to the ledger's amount bound with its two decimals, and a
// stock, which the registers keep as a 32-bit whole.
QString registerPrice();
QString stock();
} // namespace widest
