// A grid showing a long read-only list straight from its source: what it shows and gives back, the
// keys over a million rows, what the operator and the program may write, and what lets the source go.
#include "platform/grid/Grid.h"

#include "core/GridHelpers.h"
#include "platform/dao/Database.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace grid_row_source_test {

using grid::CellType;
using grid::Grid;
using grid::NumberFormat;
using rows::RowSource;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMillion = 1000000;

// Rows made up as they are asked for, counting how many cells were read: a grid that scanned its
// rows would read millions. The lambdas take the grid's column and row (from 1); the columns in
// numberCols give numbers, the others texts.
class MadeUpRows : public RowSource
{
public:
    int rows = 0;
    std::set<int> numberCols { 2, 3 };
    std::function<QString(int, int)> textOf = [](int col, int row) { return QStringLiteral("%1,%2").arg(col).arg(row); };
    std::function<double(int, int)> valueOf = [](int col, int row) { return row * 10.0 + col + 0.25; };
    std::function<QColor(int)> backOf = [](int) { return QColor(); };
    std::function<QColor(int)> foreOf = [](int) { return QColor(); };
    mutable long reads = 0;

    QStringList columns() const override
    {
        return { QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4"),
            QStringLiteral("c5"), QStringLiteral("c6") };
    }
    int rowCount() const override { return rows; }
    QVariant value(int row, int column) const override
    {
        ++reads;
        const int col = column + 1;
        if (numberCols.count(col)) return valueOf(col, row + 1);
        return textOf(col, row + 1);
    }
    QColor backColor(int row) const override { return backOf(row + 1); }
    QColor foreColor(int row) const override { return foreOf(row + 1); }
};

QVariant role(const Grid& g, int col, int row, int r)
{
    return g.gridModel()->data(g.gridModel()->cellIndex(col, row), r);
}

QString shown(const Grid& g, int col, int row)
{
    return role(g, col, row, Qt::DisplayRole).toString();
}

QColor brush(const Grid& g, int col, int row, int r)
{
    const QVariant v = role(g, col, row, r);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

// A shown, active report grid: a name column, a money column with two decimals, a whole-number
// column, a hidden code column; headers and widths set as a window sets them.
class GridRowSource : public ::testing::Test
{
protected:
    Grid g;
    std::shared_ptr<MadeUpRows> source = std::make_shared<MadeUpRows>();

    void SetUp() override
    {
        g.setMaxCols(4);
        g.setMaxRows(30);
        g.setCellText(1, 0, QStringLiteral("거래처"));
        g.setCellText(2, 0, QStringLiteral("금액"));
        g.setNumberFormat(2, NumberFormat { .decimals = 2 });
        g.setNumberFormat(3, NumberFormat {});
        g.setColWidth(1, 20);
        g.setColHidden(4, true);
        g.resize(700, 400);
        g.show();
        QApplication::setActiveWindow(&g);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        g.setFocus();
        ASSERT_TRUE(g.hasFocus());
    }

    void showMillion(int maxRows = 0)
    {
        source->rows = kMillion;
        g.showRows(source, maxRows);
    }

    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    }
    // One key at a time to whatever has the focus: the first key opens the cell's editor.
    static void type(const QString& text)
    {
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
};

TEST_F(GridRowSource, ShowsAMillionRowsReadOnlyAsTheyAreDrawn)
{
    source->backOf = [](int row) { return row % 10 == 0 ? QColor(255, 255, 200) : QColor(); };
    source->foreOf = [](int row) { return row % 2 == 0 ? QColor(Qt::red) : QColor(); };
    g.setCellText(1, 5, QStringLiteral("지난 목록"));
    showMillion();
    g.repaint();

    EXPECT_TRUE(g.hasRowSource());
    EXPECT_EQ(g.maxRows(), kMillion);
    EXPECT_EQ(g.gridModel()->rowCount(), kMillion);
    // Drawing a screenful reads a screenful, not the list.
    EXPECT_LT(source->reads, 2000);
    EXPECT_EQ(shown(g, 1, 5), QStringLiteral("1,5")); // the earlier cells are gone

    EXPECT_EQ(shown(g, 1, 1), QStringLiteral("1,1"));
    EXPECT_EQ(shown(g, 2, 123456), QStringLiteral("1,234,562.25"));
    EXPECT_EQ(shown(g, 3, kMillion), QStringLiteral("10,000,003")); // rounded as the format shows it
    EXPECT_EQ(g.cellText(1, kMillion), QStringLiteral("1,1000000"));
    EXPECT_EQ(g.cellText(2, 123456), QStringLiteral("1234562.25"));
    EXPECT_EQ(g.cellValue(2, 123456), 1234562.25);
    EXPECT_EQ(g.cellValue(3, 7), 73.0);
    EXPECT_EQ(GetCellText(&g, 1, 999999), QStringLiteral("1,999999"));
    EXPECT_FALSE(g.gridModel()->isCellEmpty(2, 500000));
    EXPECT_EQ(role(g, 2, 9, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);

    EXPECT_EQ(g.cellBackColor(1, 20), QColor(255, 255, 200));
    EXPECT_EQ(g.cellBackColor(1, 21), QColor());
    EXPECT_EQ(g.cellForeColor(3, 999998), QColor(Qt::red));
    EXPECT_EQ(brush(g, 2, 30, Qt::BackgroundRole), QColor(255, 255, 200));
    EXPECT_FALSE(role(g, 2, 31, Qt::BackgroundRole).isValid());

    // The window's layout stays.
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("거래처"));
    EXPECT_EQ(g.gridModel()->numberFormat(2).decimals, 2);
    EXPECT_DOUBLE_EQ(g.colWidth(1), 20);
    EXPECT_TRUE(g.isColHidden(4));

    // The grid holds the list while it shows it, and only then.
    std::weak_ptr<MadeUpRows> held = source;
    source.reset();
    EXPECT_FALSE(held.expired());
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("1,3"));
    g.clearSheet();
    EXPECT_TRUE(held.expired());
}

TEST_F(GridRowSource, ArrowsPagesAndCtrlEndMoveOverTheSourceRows)
{
    showMillion();
    g.setActiveCell(1, 1);
    key(Qt::Key_Down);
    EXPECT_EQ(g.activeRow(), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(g.activeCol(), 2);
    key(Qt::Key_PageDown);
    const int page = g.activeRow();
    EXPECT_GT(page, 5);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.activeRow(), kMillion);
    const QRect last = g.visualRect(g.gridModel()->cellIndex(g.activeCol(), kMillion));
    EXPECT_TRUE(g.viewport()->rect().contains(last.center())); // the last row is in view
    key(Qt::Key_Up);
    EXPECT_EQ(g.activeRow(), kMillion - 1);
    key(Qt::Key_PageUp);
    EXPECT_LT(g.activeRow(), kMillion - 5);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(g.topRow(), 1);
    g.repaint();
    EXPECT_LT(source->reads, 20000); // each move drew a screenful
}

TEST_F(GridRowSource, TheOperatorAndTheProgramCannotChangeASourceRow)
{
    g.setEditable(true);
    source->rows = 5;
    g.showRows(source, 8);
    EXPECT_EQ(g.maxRows(), 8);

    g.setActiveCell(1, 3);
    type(QStringLiteral("x"));
    key(Qt::Key_F2);
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("1,3"));
    EXPECT_FALSE(g.gridModel()->flags(g.gridModel()->cellIndex(1, 3)) & Qt::ItemIsEditable);

    EXPECT_FALSE(g.setCellText(1, 5, QStringLiteral("x")));
    EXPECT_FALSE(g.setCellValue(2, 5, 1.0));
    EXPECT_FALSE(g.setCellText(2, 1, QString()));
    EXPECT_FALSE(g.gridModel()->setData(g.gridModel()->cellIndex(1, 2), QStringLiteral("x")));
    EXPECT_EQ(g.cellText(1, 5), QStringLiteral("1,5"));
    EXPECT_EQ(g.cellValue(2, 1), 12.25);

    // Rows after the list are ordinary cells: written by the program and typed into.
    EXPECT_TRUE(g.setCellText(1, 7, QStringLiteral("합계")));
    EXPECT_TRUE(g.setCellValue(2, 7, -1234.5));
    EXPECT_EQ(shown(g, 2, 7), QStringLiteral("-1,234.50"));
    EXPECT_TRUE(g.gridModel()->isCellEmpty(1, 6));
    g.setActiveCell(1, 6);
    type(QStringLiteral("ab"));
    EXPECT_TRUE(g.isEditing());
    key(Qt::Key_Return);
    EXPECT_EQ(g.cellText(1, 6), QStringLiteral("ab"));
    EXPECT_EQ(g.cellText(1, 5), QStringLiteral("1,5"));
    EXPECT_TRUE(g.hasRowSource());

    // A cell edited as the list comes keeps what was typed, then shows the list's row.
    auto shorter = std::make_shared<MadeUpRows>();
    shorter->rows = 3;
    g.setActiveCell(1, 8);
    type(QStringLiteral("cd"));
    ASSERT_TRUE(g.isEditing());
    g.showRows(shorter, 8);
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(g.cellText(1, 8), QString()); // showing a list empties every other cell
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("1,3"));
}

TEST_F(GridRowSource, ACellColourSetLaterWinsOverTheRowColour)
{
    source->backOf = [](int) { return QColor(Qt::yellow); };
    source->foreOf = [](int row) { return row == 4 ? QColor(Qt::blue) : QColor(); };
    source->rows = 10;
    g.setBlockBackColor(1, 1, 4, 30, QColor(Qt::green)); // a colour of the earlier list goes
    g.showRows(source, 12);
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(g.cellBackColor(2, 11), QColor());

    g.setBlockBackColor(2, 2, 3, 3, QColor(Qt::cyan));
    g.setRowsForeColor({ 4 }, QColor(Qt::magenta));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::cyan));
    EXPECT_EQ(brush(g, 3, 3, Qt::BackgroundRole), QColor(Qt::cyan));
    EXPECT_EQ(g.cellBackColor(1, 2), QColor(Qt::yellow));
    EXPECT_EQ(g.cellForeColor(1, 4), QColor(Qt::magenta));
    EXPECT_EQ(brush(g, 1, 4, Qt::ForegroundRole), QColor(Qt::magenta));
    // Setting the normal colour again gives the row's own colour back.
    g.setBlockBackColor(2, 2, 2, 2, QColor());
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::yellow));
}

// Each way of replacing or moving cells lets the source go: its rows become empty cells, and a cell
// written after the list keeps its row where the row stays.
TEST_F(GridRowSource, WhatReplacesOrMovesCellsLetsTheSourceGo)
{
    QTemporaryDir dir;
    auto db = dao::Database::create(dir.filePath(QStringLiteral("list.mdb")));
    ASSERT_TRUE(db);
    ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE T (Name TEXT)")), 0);
    ASSERT_GE(db->execute(QStringLiteral("INSERT INTO T VALUES ('가'), ('나')")), 0);
    auto rs = db->openSnapshot(QStringLiteral("SELECT Name FROM T"));
    ASSERT_TRUE(rs);

    struct Case
    {
        const char* name;
        std::function<void(Grid&)> act;
        int rows; // the row count after
        QString row1; // column 1 of row 1 after
        bool keepsRow9; // the cell written after the list
    };
    const Case cases[] = {
        { "setMaxRows, same count", [](Grid& g) { g.setMaxRows(10); }, 10, "", true },
        { "setMaxRows, more", [](Grid& g) { g.setMaxRows(12); }, 12, "", true },
        { "setMaxRows, fewer", [](Grid& g) { g.setMaxRows(4); }, 4, "", false },
        { "clearSheet", [](Grid& g) { g.clearSheet(); }, 10, "", false },
        { "ClearSheet", [](Grid& g) { ClearSheet(&g); }, 10, "", false },
        { "clearBlock of every source row", [](Grid& g) { g.clearBlock(1, 1, 4, 6); }, 10, "", true },
        { "loadRecordset", [&rs](Grid& g) { g.loadRecordset(*rs, 10); }, 10, "가", false },
        { "fillColumnTexts", [](Grid& g) { g.fillColumnTexts(1, 1, 1, [](size_t) { return QStringLiteral("x"); }); },
            10, "x", true },
        { "setColumnValues", [](Grid& g) { g.setColumnValues(2, 1, { 1.0 }); }, 10, "", true },
        { "moveBlock", [](Grid& g) { g.moveBlock(1, 9, 1, 9, 1, 10); }, 10, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->rows = 5;
        g.showRows(source, 10);
        ASSERT_TRUE(g.setCellText(1, 9, QStringLiteral("합계")));
        std::weak_ptr<MadeUpRows> held = source;
        auto kept = std::exchange(source, std::make_shared<MadeUpRows>());

        c.act(g);
        kept.reset();
        EXPECT_FALSE(g.hasRowSource());
        EXPECT_TRUE(held.expired());
        EXPECT_EQ(g.maxRows(), c.rows);
        EXPECT_EQ(g.cellText(1, 1), c.row1);
        EXPECT_EQ(g.cellText(3, 2), QString());
        EXPECT_TRUE(g.gridModel()->isCellEmpty(2, 3));
        if (g.maxRows() >= 9) {
            EXPECT_EQ(g.cellText(1, 9), c.keepsRow9 ? QStringLiteral("합계") : QString());
        }
        // The former source rows are ordinary cells again.
        EXPECT_TRUE(g.setCellText(1, 3, QStringLiteral("새 값")));
        EXPECT_EQ(g.cellText(1, 3), QStringLiteral("새 값"));
        g.clearSheet();
    }
}

TEST_F(GridRowSource, ClearBlockLeavesTheSourceRowsAndSetMaxColsKeepsThem)
{
    source->rows = 5;
    g.showRows(source, 8);
    g.setCellText(1, 6, QStringLiteral("a"));
    g.setCellText(2, 7, QStringLiteral("7"));

    g.clearBlock(1, 3, 2, 7); // part of the source's rows and the rows after
    EXPECT_TRUE(g.hasRowSource());
    EXPECT_EQ(g.cellText(1, 3), QStringLiteral("1,3"));
    EXPECT_EQ(g.cellText(2, 5), QStringLiteral("52.25"));
    EXPECT_EQ(g.cellText(1, 6), QString());
    EXPECT_TRUE(g.gridModel()->isCellEmpty(2, 7));

    g.clearBlock(1, 1, 3, 5); // every source row, not every column
    EXPECT_TRUE(g.hasRowSource());
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1,1"));

    g.setMaxCols(7);
    EXPECT_TRUE(g.hasRowSource());
    EXPECT_EQ(g.cellText(6, 2), QStringLiteral("6,2"));
    EXPECT_EQ(g.cellText(7, 2), QString()); // a column the source has nothing for
    EXPECT_EQ(g.cellText(1, 2), QStringLiteral("1,2"));
    g.setMaxCols(2);
    EXPECT_TRUE(g.hasRowSource());
    EXPECT_EQ(g.cellText(2, 4), QStringLiteral("42.25"));
}

// The same rows shown from a source and stored as cells read the same in every way the grid and the
// windows read them, for each format a report column uses.
TEST(GridRowSourceReads, AsTheSameRowsStoredAsCells)
{
    struct Case
    {
        const char* name;
        NumberFormat format;
    };
    const Case cases[] = {
        { "whole", NumberFormat {} },
        { "two decimals", NumberFormat { .decimals = 2 } },
        { "decimals when present", NumberFormat { .decimals = 2, .decimalsWhenPresent = true } },
        { "no separators, three decimals", NumberFormat { .decimals = 3, .thousands = false } },
        { "bounded", NumberFormat { .decimals = 1, .minimum = -100, .maximum = 1000 } },
    };
    const std::vector<double> values = { 0, 1234.5, -0.3, kNaN, -1234567.891, 0.125, 999.95, 1000,
        1000.01, -100, -100.5, 1e9, std::numeric_limits<double>::infinity() };
    const std::vector<QString> texts
        = { QStringLiteral("대한석유"), QString(), QStringLiteral("  앞뒤 빈칸 "), QStringLiteral("1"), QStringLiteral("0") };
    const int rows = int(values.size());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<MadeUpRows>();
        source->rows = rows;
        source->numberCols = { 2 };
        source->textOf = [&](int, int row) { return texts[size_t(row - 1) % texts.size()]; };
        source->valueOf = [&](int, int row) { return values[size_t(row - 1)]; };

        Grid fromSource, stored;
        for (Grid* g : { &fromSource, &stored }) {
            g->setMaxCols(4);
            g->setNumberFormat(2, c.format);
            g->setColumnType(3, CellType::Check);
            g->setColumnAlignment(4, Qt::AlignCenter);
        }
        fromSource.showRows(source, rows + 2);
        stored.setMaxRows(rows + 2);
        for (int col : { 1, 3, 4 })
            stored.fillColumnTexts(col, 1, size_t(rows), [&](size_t i) { return source->textOf(col, int(i) + 1); });
        stored.fillColumnValues(2, 1, size_t(rows), [&](size_t i) { return values[i]; });

        for (int col = 1; col <= 4; ++col) {
            for (int row = 1; row <= rows + 2; ++row) {
                SCOPED_TRACE(QStringLiteral("col %1 row %2").arg(col).arg(row).toStdString());
                for (int r : { int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::CheckStateRole),
                         int(Qt::TextAlignmentRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole) })
                    EXPECT_EQ(role(fromSource, col, row, r), role(stored, col, row, r)) << "role " << r;
                EXPECT_EQ(fromSource.cellText(col, row), stored.cellText(col, row));
                EXPECT_EQ(fromSource.cellValue(col, row), stored.cellValue(col, row));
                EXPECT_EQ(fromSource.gridModel()->isCellEmpty(col, row), stored.gridModel()->isCellEmpty(col, row));
            }
        }
    }
}

} // namespace

} // namespace grid_row_source_test
