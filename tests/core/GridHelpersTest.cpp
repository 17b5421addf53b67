// The shared grid procedures on a small sheet of 12 columns by 10 rows.
#include "core/GridHelpers.h"

#include "platform/grid/Grid.h"

#include <gtest/gtest.h>

namespace grid_helpers_test {

namespace {

// The fixture fills a 12 by 10 sheet with "c-r" in each data cell, "Hc" in header row 0 and "R3"
// in the row header of row 3, so any cell that is moved or cleared can be recognised by its text;
// g is the pointer form the helpers take.
class GridHelpers : public ::testing::Test
{
protected:
    grid::Grid sheet;
    grid::Grid* g = &sheet;

    void SetUp() override
    {
        sheet.setMaxCols(12);
        sheet.setMaxRows(10);
        for (int c = 1; c <= 12; ++c) {
            sheet.setCellText(c, 0, QStringLiteral("H%1").arg(c));
            for (int r = 1; r <= 10; ++r)
                sheet.setCellText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
        }
        sheet.setCellText(0, 3, QStringLiteral("R3"));
    }
};

// For a number cell, GetCellText gives the stored value and not the displayed text: with 2
// decimals, 1234.5 reads back as "1234.5". Row 0 and column 0 are headers and can be read, while
// an index past maxRows or maxCols gives an empty string.
TEST_F(GridHelpers, GetCellTextReadsCellsHeadersAndNumbersAndGivesEmptyOutside)
{
    sheet.setNumberFormat(5, grid::NumberFormat { 2 });
    sheet.setCellValue(5, 2, 1234.5);
    sheet.setCellText(5, 3, QString());
    sheet.setCellText(2, 4, QString());

    EXPECT_EQ(GetCellText(g, 1, 1), QStringLiteral("1-1"));
    EXPECT_EQ(GetCellText(g, 5, 2), QStringLiteral("1234.5")); // the number, not its "1,234.50"
    EXPECT_EQ(GetCellText(g, 5, 3), QString());
    EXPECT_EQ(GetCellText(g, 2, 4), QString());
    EXPECT_EQ(GetCellText(g, 7, 0), QStringLiteral("H7"));
    EXPECT_EQ(GetCellText(g, 0, 3), QStringLiteral("R3"));
    EXPECT_EQ(GetCellText(g, 1, 11), QString()); // beyond MaxRows
    EXPECT_EQ(GetCellText(g, 13, 1), QString()); // beyond MaxCols
}

// SpreadGoCell clamps each coordinate to the sheet's counts on its own: (40,3) goes to (12,3),
// (13,11) goes to (12,10), and a cell inside the sheet, the last one included, is kept as it is.
TEST_F(GridHelpers, SpreadGoCellLowersColumnAndRowBeyondTheCounts)
{
    const struct
    {
        int col, row, activeCol, activeRow;
    } cases[] = {
        { 2, 11, 2, 10 }, // one past the last row: the last row
        { 40, 3, 12, 3 }, // beyond the last column: the last column
        { 13, 11, 12, 10 },
        { 4, 7, 4, 7 },
        { 12, 10, 12, 10 },
    };
    for (const auto& c : cases) {
        SpreadGoCell(g, c.col, c.row);
        EXPECT_EQ(sheet.activeCol(), c.activeCol) << c.col << "," << c.row;
        EXPECT_EQ(sheet.activeRow(), c.activeRow) << c.col << "," << c.row;
    }
}

TEST_F(GridHelpers, ClearSheetEmptiesEveryDataCellAndKeepsHeadersCountsAndColours)
{
    // A back colour set on row 2 before the clear; ClearSheet must remove only the text and leave
    // this colour in place.
    SetBlockBackColor(g, 1, 2, 12, 2, SelectedRowColor());
    ClearSheet(g);
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ(GetCellText(g, c, r), QString()) << c << "," << r;
    EXPECT_EQ(GetCellText(g, 12, 0), QStringLiteral("H12"));
    EXPECT_EQ(GetCellText(g, 0, 3), QStringLiteral("R3"));
    EXPECT_EQ(sheet.maxCols(), 12);
    EXPECT_EQ(sheet.maxRows(), 10);
    EXPECT_EQ(sheet.cellBackColor(6, 2), SelectedRowColor());
}

TEST_F(GridHelpers, ClearBlockEmptiesOnlyTheBlock)
{
    // The corners (3,4) and (5,6) are both inclusive; checking a ring one cell wide around the
    // block shows that nothing outside it is cleared.
    ClearBlock(g, 3, 4, 5, 6);
    for (int c = 2; c <= 6; ++c)
        for (int r = 3; r <= 7; ++r) {
            const bool inside = c >= 3 && c <= 5 && r >= 4 && r <= 6;
            EXPECT_EQ(GetCellText(g, c, r).isEmpty(), inside) << c << "," << r;
        }
}

TEST_F(GridHelpers, MoveBlockClosesTheGapOfADeletedRow)
{
    // Row 5 deleted: the rows below it move up by one, all columns.
    ClearBlock(g, 1, 5, 12, 5);
    // The arguments are the source corners and then the destination's top-left cell: rows 6 to 10
    // land from row 5 down, so row r takes row r+1's text. Row 10, the part of the source left
    // uncovered, must end up empty, and the row count stays at 10.
    MoveBlock(g, 1, 6, 12, 10, 1, 5);
    for (int c = 1; c <= 12; ++c) {
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(GetCellText(g, c, r), QStringLiteral("%1-%2").arg(c).arg(r));
        for (int r = 5; r <= 9; ++r)
            EXPECT_EQ(GetCellText(g, c, r), QStringLiteral("%1-%2").arg(c).arg(r + 1));
        EXPECT_EQ(GetCellText(g, c, 10), QString());
    }
    EXPECT_EQ(sheet.maxRows(), 10);
}

TEST_F(GridHelpers, BlockColoursCoverTheBlockAndNothingElse)
{
    // Three helpers are applied to separate areas: row 3, the 2-by-2 block at columns 2 to 3 and
    // rows 5 to 6, and column 10. Every cell outside them must keep the default QColor.
    const QColor deleting(255, 192, 192);
    SetBlockBackColor(g, 1, 3, 12, 3, deleting);
    SetBlockColor(g, 2, 5, 3, 6, SelectedRowColor());
    SetBlockForeColor(g, 10, 1, 10, 10, QColor(255, 0, 0));
    for (int c = 1; c <= 12; ++c) {
        for (int r = 1; r <= 10; ++r) {
            QColor back;
            if (r == 3) back = deleting;
            if (c >= 2 && c <= 3 && r >= 5 && r <= 6) back = SelectedRowColor();
            EXPECT_EQ(sheet.cellBackColor(c, r), back) << c << "," << r;
            EXPECT_EQ(sheet.cellForeColor(c, r), c == 10 ? QColor(255, 0, 0) : QColor()) << c << "," << r;
        }
    }
    // A following single-cell setting acts on that one cell: no block stays addressed.
    sheet.setBlockBackColor(4, 3, 4, 3, Qt::white);
    EXPECT_EQ(sheet.cellBackColor(4, 3), QColor(Qt::white));
    EXPECT_EQ(sheet.cellBackColor(5, 3), deleting);
    // Setting the whole of row 3 back to white through the helper must reach the far end of the
    // row, column 12.
    SetBlockBackColor(g, 1, 3, 12, 3, Qt::white);
    EXPECT_EQ(sheet.cellBackColor(12, 3), QColor(Qt::white));
}

TEST(GridHelpersColour, SelectedRowColourIsPaleGreen)
{
    // The exact value (224, 255, 224) that the other tests use to mark selected rows.
    EXPECT_EQ(SelectedRowColor(), QColor(224, 255, 224));
}

} // namespace

} // namespace grid_helpers_test
