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
    grid->clearBlock(1, 1, grid->maxCols(), grid->maxRows());
}

void MoveBlock(grid::Grid* grid, int col, int row, int col2, int row2, int destCol, int destRow)
{
    grid->moveBlock(col, row, col2, row2, destCol, destRow);
}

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
