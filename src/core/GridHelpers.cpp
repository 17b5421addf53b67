/*
 * Forwards the shared grid procedures to grid::Grid, each one call with its arguments unchanged,
 * and supplies the fixed sample texts lists size their columns by. Nothing is kept between calls,
 * and the grid keeps its own bounds.
 */
#include "core/GridHelpers.h"

#include "platform/grid/Grid.h"

QString GetCellText(grid::Grid* grid, int col, int row)
{
    return grid->cellText(col, row);
}

void SetBlockBackColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color)
{
    grid->setBlockBackColor(col, row, col2, row2, color);
}

void SetBlockForeColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color)
{
    grid->setBlockForeColor(col, row, col2, row2, color);
}

// Sets the background exactly as SetBlockBackColor does; the text colour is left as it was.
void SetBlockColor(grid::Grid* grid, int col, int row, int col2, int row2, const QColor& color)
{
    grid->setBlockBackColor(col, row, col2, row2, color);
}

void ClearBlock(grid::Grid* grid, int col, int row, int col2, int row2)
{
    grid->clearBlock(col, row, col2, row2);
}

void ClearSheet(grid::Grid* grid)
{
    // Starting at 1, 1 leaves row 0 and column 0, the headers, untouched; the counts are only
    // read.
    grid->clearBlock(1, 1, grid->maxCols(), grid->maxRows());
}

void MoveBlock(grid::Grid* grid, int col, int row, int col2, int row2, int destCol, int destRow)
{
    grid->moveBlock(col, row, col2, row2, destCol, destRow);
}

// Column 12 on a 10-column grid becomes 10; zero or negative values pass through unchanged.
void SpreadGoCell(grid::Grid* grid, int col, int row)
{
    // Only values above the counts are lowered; the grid itself keeps the cell inside the sheet.
    grid->setActiveCell(
        col > grid->maxCols() ? grid->maxCols() : col, row > grid->maxRows() ? grid->maxRows() : row);
}

QColor SelectedRowColor()
{
    return QColor(224, 255, 224);
}

namespace widest {

QString phone()
{
    return QStringLiteral("010-8888-8888");
}

QString postalPlace()
{
    return QStringLiteral("경기 고양시 일산동구 식사동");
}

// Built from postalPlace, so the two stay in step when the place changes.
QString address()
{
    return postalPlace() + QStringLiteral(" 1234-56");
}

QString firmName()
{
    return QStringLiteral("한빛에너지주식회사");
}

QString vehicle()
{
    return QStringLiteral("경기12가3456");
}

QString oilName()
{
    return QStringLiteral("실내등유(보일러용)");
}

QString price()
{
    return QStringLiteral("99,999.99");
}

QString quantity()
{
    return QStringLiteral("-9,999,999");
}

QString registerPrice()
{
    return QStringLiteral("-2,147,483,647.00");
}

QString stock()
{
    return QStringLiteral("-2,147,483,648");
}

} // namespace widest
