// The grid widget: cells and headers, number cells, blocks, filling from a real SQLite snapshot, and
// the key, cell, edit and mouse events driven by real key clicks and mouse presses offscreen.
#include "platform/grid/Grid.h"

#include "platform/dao/Database.h"
#include "platform/ui/EntryRefusal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace grid_test {

using grid::CellType;
using grid::Grid;
using grid::NumberFormat;

namespace {

QString shown(const Grid& g, int col, int row)
{
    return g.gridModel()->data(g.gridModel()->cellIndex(col, row), Qt::DisplayRole).toString();
}

// A shown, active grid of 5 columns by 10 rows whose cells say "c,r".
class GridWidget : public ::testing::Test
{
protected:
    Grid g;

    void SetUp() override
    {
        g.setMaxCols(5);
        g.setMaxRows(10);
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 10; ++r)
                g.setCellText(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        g.resize(700, 400);
        g.show();
        QApplication::setActiveWindow(&g);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        g.setFocus();
        ASSERT_TRUE(g.hasFocus());
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focus(), Qt::Key(k), m);
    }
    static void type(const QString& text)
    {
        for (QChar ch : text)
            QTest::keyClick(focus(), ch.toLatin1());
    }
    QPoint centre(int col, int row) const
    {
        return g.visualRect(g.gridModel()->cellIndex(col, row)).center();
    }
    QPoint active() const { return { g.activeCol(), g.activeRow() }; }
};

struct Event
{
    QString what;
    int a, b, c, d;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << e.what.toStdString() << "(" << e.a << "," << e.b << "," << e.c << "," << e.d << ")";
}

// Records the grid's events in the order they come.
struct Recorder
{
    std::vector<Event> events;
    explicit Recorder(Grid& g)
    {
        QObject::connect(&g, &Grid::leaveCell, [this](int c, int r, int nc, int nr, bool*) {
            events.push_back({ "leave", c, r, nc, nr });
        });
        QObject::connect(&g, &Grid::editModeChanged, [this](int c, int r, bool editing, bool changed) {
            events.push_back({ editing ? "begin" : "end", c, r, changed, 0 });
        });
        QObject::connect(&g, &Grid::blockSelected, [this](int c, int r, int c2, int r2) {
            events.push_back({ "block", c, r, c2, r2 });
        });
        QObject::connect(&g, &Grid::cellClicked, [this](int c, int r) {
            events.push_back({ "click", c, r, 0, 0 });
        });
        QObject::connect(&g, &Grid::cellDoubleClicked, [this](int c, int r) {
            events.push_back({ "dblclick", c, r, 0, 0 });
        });
        QObject::connect(&g, &Grid::buttonClicked, [this](int c, int r, bool ticked) {
            events.push_back({ "button", c, r, ticked, 0 });
        });
    }
};

TEST(Grid, CellsHeadersAndSize)
{
    Grid g;
    g.setMaxCols(3);
    g.setMaxRows(4);
    EXPECT_TRUE(g.setCellText(2, 3, QStringLiteral("가나")));
    EXPECT_TRUE(g.setCellText(2, 0, QStringLiteral("상호명")));
    EXPECT_EQ(g.cellText(2, 3), QStringLiteral("가나"));
    EXPECT_EQ(g.cellText(2, 0), QStringLiteral("상호명"));
    EXPECT_EQ(g.gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("상호명"));
    EXPECT_EQ(g.cellText(0, 4), QStringLiteral("4")); // row headers number the rows until set
    EXPECT_TRUE(g.setCellText(0, 4, QStringLiteral("합계")));
    EXPECT_EQ(g.gridModel()->headerData(3, Qt::Vertical).toString(), QStringLiteral("합계"));

    // Outside the sheet: refused on writing, "" on reading.
    EXPECT_FALSE(g.setCellText(4, 1, QStringLiteral("x")));
    EXPECT_FALSE(g.setCellText(1, 5, QStringLiteral("x")));
    EXPECT_EQ(g.cellText(4, 1), QString());
    EXPECT_EQ(g.cellText(1, 5), QString());
    EXPECT_EQ(g.cellText(-1, 1), QString());

    // Shrinking drops the cells beyond; growing again brings empty cells, not the old ones.
    g.setMaxRows(2);
    EXPECT_EQ(g.gridModel()->rowCount(), 2);
    g.setMaxRows(4);
    EXPECT_EQ(g.cellText(2, 3), QString());
    EXPECT_EQ(g.cellText(2, 0), QStringLiteral("상호명"));
}

struct NumberCase
{
    NumberFormat format;
    const char* input;
    bool taken;
    const char* text; // what the program reads back
    const char* shown; // what the operator sees
};

TEST(Grid, NumberCellsKeepTheirValueAndShowTheirFormat)
{
    const NumberFormat whole {};
    const NumberFormat twoPlaces { 2, true, -9999999999.99, 9999999999.99 };
    const NumberFormat plain { 1, false, 0, 1000 };
    const NumberCase cases[] = {
        { whole, "1234567", true, "1234567", "1,234,567" },
        { whole, "1,234", true, "1234", "1,234" },
        { whole, "-98765", true, "-98765", "-98,765" },
        { whole, "0", true, "0", "0" },
        { whole, "1234.5", true, "1235", "1,235" }, // shown and read at the column's places
        { whole, "", true, "", "" },
        { whole, "12a", false, "77", "77" }, // refused: the old value stays
        { whole, "10000000000", false, "77", "77" }, // beyond the range
        { twoPlaces, "1234.5", true, "1234.5", "1,234.50" },
        { twoPlaces, "0.125", true, "0.13", "0.13" },
        { twoPlaces, "-0.001", true, "0", "0.00" },
        { twoPlaces, "9999999999.99", true, "9999999999.99", "9,999,999,999.99" },
        { plain, "1234.56", false, "77", "77.0" },
        { plain, "999.96", true, "1000", "1000.0" },
        { plain, "-1", false, "77", "77.0" },
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.input);
        Grid g;
        g.setMaxCols(1);
        g.setMaxRows(1);
        g.setNumberFormat(1, c.format);
        ASSERT_TRUE(g.setCellValue(1, 1, 77));
        EXPECT_EQ(g.setCellText(1, 1, QString::fromLatin1(c.input)), c.taken);
        EXPECT_EQ(g.cellText(1, 1), QString::fromLatin1(c.text));
        EXPECT_EQ(shown(g, 1, 1), QString::fromLatin1(c.shown));
        if (*c.text)
            EXPECT_DOUBLE_EQ(g.cellValue(1, 1).value(), QString::fromLatin1(c.text).toDouble());
        else
            EXPECT_FALSE(g.cellValue(1, 1).has_value());
    }
}

TEST(Grid, ColumnTypeChangeKeepsWhatTheCellsSay)
{
    Grid g;
    g.setMaxCols(1);
    g.setMaxRows(3);
    g.setCellText(1, 1, QStringLiteral("1,500"));
    g.setCellText(1, 2, QStringLiteral("메모"));
    g.setNumberFormat(1, NumberFormat {});
    EXPECT_EQ(g.cellValue(1, 1), 1500.0);
    EXPECT_EQ(g.cellText(1, 2), QString()); // no number: empty
    g.setColumnType(1, CellType::Text);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1500"));
}

TEST(Grid, BlockColoursAreClippedAndMoveWithTheirCells)
{
    Grid g;
    g.setMaxCols(4);
    g.setMaxRows(5);
    g.setNumberFormat(2, NumberFormat {});
    g.setCellValue(2, 4, 1234);
    g.setCellText(3, 4, QStringLiteral("x"));
    const QColor red(255, 192, 192);

    g.setBlockBackColor(4, 5, 2, 4, red); // corners in either order; (4, 5) is the last cell
    g.setBlockForeColor(3, 4, 9, 9, Qt::red); // the part beyond the sheet is ignored
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 5; ++r) {
            const bool inside = c >= 2 && r >= 4;
            EXPECT_EQ(g.cellBackColor(c, r), inside ? red : QColor()) << c << "," << r;
        }
    EXPECT_EQ(g.cellForeColor(4, 5), QColor(Qt::red));
    EXPECT_EQ(
        g.gridModel()->data(g.gridModel()->cellIndex(2, 4), Qt::BackgroundRole).value<QBrush>().color(), red);

    // An invalid colour gives the cell its normal colour back.
    g.setBlockBackColor(2, 5, 4, 5, QColor());
    EXPECT_EQ(g.cellBackColor(3, 5), QColor());

    // Moving takes values and colours along, converting between column types; vacated cells are plain.
    g.moveBlock(2, 4, 3, 4, 3, 1);
    EXPECT_EQ(g.cellText(3, 1), QStringLiteral("1234"));
    EXPECT_EQ(g.cellText(4, 1), QStringLiteral("x"));
    EXPECT_EQ(g.cellBackColor(3, 1), red);
    EXPECT_EQ(g.cellForeColor(4, 1), QColor(Qt::red));
    EXPECT_EQ(g.cellText(2, 4), QString());
    EXPECT_EQ(g.cellBackColor(2, 4), QColor());
    EXPECT_FALSE(g.cellValue(2, 4).has_value());

    // Cells moved past the sheet's edge are dropped.
    g.moveBlock(3, 1, 4, 1, 4, 5);
    EXPECT_EQ(g.cellText(4, 5), QStringLiteral("1234"));
    EXPECT_EQ(g.cellText(3, 1), QString());
    EXPECT_EQ(g.cellText(4, 1), QString());
}

class GridFill : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;

    void SetUp() override
    {
        db = dao::Database::create(dir.filePath(QStringLiteral("list.mdb")));
        ASSERT_TRUE(db);
        ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE Oil (Code INTEGER, Name TEXT(30), Cost REAL, "
                                             "EditDate TEXT(10), Memo TEXT(20))")),
            0);
        const QVariantList rows[] = {
            { 1, QStringLiteral("보일러등유"), 1234.5, QStringLiteral("2026-03-09"), QVariant() },
            { 2, QStringLiteral("경유"), 0.1 + 0.2, QStringLiteral("2026-03-10"), QStringLiteral("memo") },
            { 3, QVariant(), QVariant(), QVariant(), QVariant() },
        };
        for (const QVariantList& row : rows)
            ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO Oil VALUES (?, ?, ?, ?, ?)"), row), 1);
    }
};

TEST_F(GridFill, SnapshotFillsColumnsInFieldOrderAndKeepsHeadersFormatsAndPosition)
{
    Grid g;
    g.setMaxCols(6);
    g.setMaxRows(1);
    g.setCellText(2, 0, QStringLiteral("석유명"));
    g.setNumberFormat(3, NumberFormat { 2 });
    g.setCellText(6, 1, QStringLiteral("old"));
    g.setBlockBackColor(1, 1, 6, 1, Qt::yellow);

    auto rs
        = db->openSnapshot(QStringLiteral("SELECT Code, Name, Cost, EditDate, Memo FROM Oil ORDER BY Code"));
    ASSERT_TRUE(rs);
    rs->move(1);
    g.loadRecordset(*rs, 5);

    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_EQ(g.maxRows(), 5);
    EXPECT_EQ(g.maxCols(), 6);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("보일러등유"));
    EXPECT_EQ(g.cellValue(3, 1), 1234.5);
    EXPECT_EQ(shown(g, 3, 1), QStringLiteral("1,234.50"));
    EXPECT_EQ(g.cellText(4, 2), QStringLiteral("2026-03-10"));
    EXPECT_EQ(g.cellText(3, 2), QStringLiteral("0.3"));
    EXPECT_EQ(g.cellText(5, 1), QString()); // Null
    EXPECT_FALSE(g.cellValue(3, 3).has_value());
    EXPECT_EQ(g.cellText(6, 1), QString()); // every earlier cell is replaced
    EXPECT_EQ(g.cellText(2, 0), QStringLiteral("석유명"));
    EXPECT_EQ(g.cellBackColor(6, 1), QColor(Qt::yellow));

    // Fewer records than rows shrinks the sheet to the records unless a minimum is given.
    auto one = db->openSnapshot(QStringLiteral("SELECT Name FROM Oil WHERE Code = ?"), { 2 });
    g.loadRecordset(*one);
    EXPECT_EQ(g.maxRows(), 1);
    EXPECT_EQ(g.maxCols(), 6);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("경유"));
    EXPECT_EQ(g.cellText(2, 1), QString());

    // A field limit loads the first fields only; the columns after them are emptied.
    g.setCellText(4, 1, QStringLiteral("stale"));
    rs->moveFirst();
    g.loadRecordset(*rs, 0, 2);
    EXPECT_EQ(g.maxRows(), rs->recordCount());
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("보일러등유"));
    EXPECT_EQ(g.cellText(3, 1), QString());
    EXPECT_EQ(g.cellText(4, 1), QString());
}

// A long list whose columns repeat their texts in and out of turn, and one that never repeats: every
// cell shows its own record, texts in a number column are read as figures, and a cell typed over
// leaves the other rows of the same text as they were.
TEST_F(GridFill, RepeatedTextsOfALongListStayEachRowsOwn)
{
    ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE Line (Seq INTEGER, Kind TEXT, Name TEXT, Figure TEXT)")), 0);
    const QStringList kinds { QStringLiteral("판매"), QStringLiteral("수금"), QStringLiteral("Kind"), QStringLiteral(""),
        QStringLiteral("kind") };
    auto insert = db->prepareStatement(QStringLiteral("INSERT INTO Line VALUES (?, ?, ?, ?)"));
    ASSERT_TRUE(insert);
    constexpr int kRows = 5000;
    dao::Transaction batch(*db);
    for (int i = 0; i < kRows; ++i) {
        const QVariant kind = i % 7 == 6 ? QVariant() : QVariant(kinds[(i * i) % kinds.size()]);
        const QVariant figure = i % 3 == 0 ? QVariant(QStringLiteral("12.5")) : QVariant(i);
        ASSERT_EQ(insert->execute({ i, kind, QStringLiteral("상회%1").arg(i), figure }), 1);
    }
    insert.reset();
    ASSERT_TRUE(batch.commit());
    auto rs = db->openSnapshot(QStringLiteral("SELECT Kind, Name, Figure, Seq FROM Line ORDER BY Seq"));
    ASSERT_TRUE(rs);

    Grid g;
    g.setMaxCols(4);
    g.setNumberFormat(3, NumberFormat { 1 });
    g.loadRecordset(*rs);
    ASSERT_EQ(g.maxRows(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const int row = i + 1;
        ASSERT_EQ(g.cellText(1, row), i % 7 == 6 ? QString() : kinds[(i * i) % kinds.size()]) << row;
        ASSERT_EQ(g.cellText(2, row), QStringLiteral("상회%1").arg(i)) << row;
        ASSERT_EQ(g.cellValue(3, row), i % 3 == 0 ? 12.5 : double(i)) << row;
        ASSERT_EQ(g.cellText(4, row), QString::number(i)) << row;
    }
    g.setCellText(1, 2, QStringLiteral("바뀜"));
    EXPECT_EQ(g.cellText(1, 2), QStringLiteral("바뀜"));
    EXPECT_EQ(g.cellText(1, 5), kinds[1]);
    EXPECT_EQ(g.cellText(1, 4), kinds[4]);
}

TEST_F(GridFill, ColumnTextsReplaceALoadedTextColumnWithinTheSheet)
{
    Grid g;
    g.setMaxCols(3);
    g.setNumberFormat(3, NumberFormat { 2 });
    auto rs = db->openSnapshot(QStringLiteral("SELECT Code, Name, Cost FROM Oil ORDER BY Code"));
    ASSERT_TRUE(rs);
    g.loadRecordset(*rs, 4);
    QList<QPair<int, int>> changed;
    QObject::connect(g.gridModel(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex& b) { changed << qMakePair(a.row() + 1, b.row() + 1); });

    // Texts past the last row are dropped; the rows before firstRow and other columns stay.
    EXPECT_TRUE(g.setColumnTexts(2, 2, { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w") }));
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("보일러등유"));
    EXPECT_EQ(g.cellText(2, 2), QStringLiteral("x"));
    EXPECT_EQ(g.cellText(2, 4), QStringLiteral("z"));
    EXPECT_EQ(g.cellText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(changed, (QList<QPair<int, int>> { { 2, 4 } })) << "one change for the whole run";

    EXPECT_FALSE(g.setColumnTexts(3, 1, { QStringLiteral("1") })) << "a number column keeps its values";
    EXPECT_EQ(g.cellValue(3, 1), 1234.5);
    EXPECT_FALSE(g.setColumnTexts(9, 1, { QStringLiteral("1") }));
}

TEST_F(GridWidget, ActiveCellIsClampedIntoTheSheet)
{
    EXPECT_EQ(active(), QPoint(1, 1));
    g.setActiveCell(99, 99);
    EXPECT_EQ(active(), QPoint(5, 10));
    g.setActiveCell(-3, 0);
    EXPECT_EQ(active(), QPoint(1, 1));
    g.setMaxRows(0);
    EXPECT_EQ(active(), QPoint(0, 0));
    g.setActiveCell(2, 2); // nothing to make active
    EXPECT_EQ(active(), QPoint(0, 0));
}

TEST_F(GridWidget, KeyDownIsReportedFirstAndCanBeConsumed)
{
    std::vector<std::pair<int, int>> keys; // (down = 1 / up = 2, key)
    bool consumeDown = false;
    QObject::connect(&g, &Grid::keyDown, [&](int k, Qt::KeyboardModifiers, bool* consume) {
        keys.push_back({ 1, k });
        if (k == Qt::Key_Down) *consume = consumeDown;
    });
    QObject::connect(&g, &Grid::keyUp, [&](int k, Qt::KeyboardModifiers) { keys.push_back({ 2, k }); });

    key(Qt::Key_Down);
    EXPECT_EQ(active(), QPoint(1, 2));
    consumeDown = true;
    key(Qt::Key_Down);
    EXPECT_EQ(active(), QPoint(1, 2));
    key(Qt::Key_F4);
    key(Qt::Key_Return); // the grid itself does not move on Enter
    EXPECT_EQ(active(), QPoint(1, 2));
    const std::vector<std::pair<int, int>> expected { { 1, Qt::Key_Down }, { 2, Qt::Key_Down },
        { 1, Qt::Key_Down }, { 2, Qt::Key_Down }, { 1, Qt::Key_F4 }, { 2, Qt::Key_F4 }, { 1, Qt::Key_Return },
        { 2, Qt::Key_Return } };
    EXPECT_EQ(keys, expected);
}

TEST_F(GridWidget, LeaveCellCanCancelOrRedirectAMove)
{
    Recorder rec(g);
    enum { Allow, Cancel, Redirect } mode = Allow;
    QObject::connect(&g, &Grid::leaveCell, [&](int, int, int, int, bool* cancel) {
        if (mode == Cancel) *cancel = true;
        if (mode == Redirect) g.setActiveCell(4, 1);
    });

    key(Qt::Key_Right);
    EXPECT_EQ(active(), QPoint(2, 1));
    mode = Cancel;
    key(Qt::Key_Down);
    g.setActiveCell(5, 5);
    EXPECT_EQ(active(), QPoint(2, 1));
    mode = Redirect;
    g.setActiveCell(3, 7);
    EXPECT_EQ(active(), QPoint(4, 1));
    mode = Allow;
    g.setActiveCell(4, 1); // staying put is no move
    const std::vector<Event> expected { { "leave", 1, 1, 2, 1 }, { "leave", 2, 1, 2, 2 },
        { "leave", 2, 1, 5, 5 }, { "leave", 2, 1, 3, 7 } };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(GridWidget, HiddenColumnsAreSkippedAndWidthsCountCharacters)
{
    g.setColWidth(2, 0);
    g.setColHidden(4, true);
    EXPECT_TRUE(g.isColHidden(2));
    EXPECT_EQ(g.colWidth(2), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(active(), QPoint(3, 1));
    key(Qt::Key_Right);
    EXPECT_EQ(active(), QPoint(5, 1));
    EXPECT_EQ(g.cellText(4, 1), QStringLiteral("4,1")); // hidden cells keep their content

    g.setColWidth(3, 20.75);
    EXPECT_DOUBLE_EQ(g.colWidth(3), 20.75);
    EXPECT_GT(g.columnWidth(2), 20 * g.fontMetrics().horizontalAdvance(u'0')); // 0-based pixels
    g.setColWidth(2, 5); // a width brings a column hidden by width 0 back
    EXPECT_FALSE(g.isColHidden(2));
    g.setColHidden(0, true);
    EXPECT_FALSE(g.verticalHeader()->isVisible());
}

TEST_F(GridWidget, TypingEditsTheCellAndEnterEndsTheEditWithTheChangeFlag)
{
    g.setEditable(true);
    g.setColumnMaxLength(1, 4);
    Recorder rec(g);
    QString textAtBegin;
    QObject::connect(&g, &Grid::editModeChanged, [&](int c, int r, bool editing, bool) {
        if (editing) textAtBegin = g.cellText(c, r);
    });

    type(QStringLiteral("03155"));
    ASSERT_TRUE(g.isEditing());
    EXPECT_EQ(textAtBegin, QStringLiteral("1,1")); // the cell still holds its old text when editing begins
    key(Qt::Key_Return);
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("0315")); // the column's length limit
    EXPECT_EQ(active(), QPoint(1, 1));

    key(Qt::Key_F2);
    key(Qt::Key_Return); // opened and closed without typing
    type(QStringLiteral("x"));
    key(Qt::Key_Escape); // the old text stays
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("0315"));
    const std::vector<Event> expected { { "begin", 1, 1, 0, 0 }, { "end", 1, 1, 1, 0 },
        { "begin", 1, 1, 0, 0 }, { "end", 1, 1, 0, 0 }, { "begin", 1, 1, 0, 0 }, { "end", 1, 1, 0, 0 } };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(GridWidget, LeavingAnEditedCellRaisesLeaveCellThenEndsTheEdit)
{
    g.setEditable(true);
    Recorder rec(g);
    type(QStringLiteral("ab"));
    key(Qt::Key_Down); // moves out of the editor
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("ab"));
    EXPECT_EQ(active(), QPoint(1, 2));
    EXPECT_FALSE(g.isEditing());
    const std::vector<Event> expected { { "begin", 1, 1, 0, 0 }, { "leave", 1, 1, 1, 2 },
        { "end", 1, 1, 1, 0 } };
    EXPECT_EQ(rec.events, expected);

    // A handler of the end of the edit that puts the cursor somewhere decides where it goes.
    QObject::connect(&g, &Grid::editModeChanged, [&](int c, int r, bool editing, bool changed) {
        if (!editing && changed) {
            g.setCellText(c, r, QStringLiteral("old"));
            g.setActiveCell(c, r);
        }
    });
    type(QStringLiteral("new"));
    key(Qt::Key_Down);
    EXPECT_EQ(g.cellText(1, 2), QStringLiteral("old"));
    EXPECT_EQ(active(), QPoint(1, 2));
}

TEST_F(GridWidget, PermanentEditModeOpensEveryEditableCellItEnters)
{
    g.setEditable(true);
    g.setColumnLocked(2, true);
    g.setEditModePermanent(true);
    ASSERT_TRUE(g.isEditing());
    auto* editor = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("1,1")); // typing replaces the whole text

    key(Qt::Key_Right); // the whole text selected: on to the next cell at once, which is locked
    EXPECT_EQ(active(), QPoint(2, 1));
    EXPECT_FALSE(g.isEditing());
    type(QStringLiteral("z"));
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("2,1"));
    key(Qt::Key_Right);
    EXPECT_TRUE(g.isEditing());
    type(QStringLiteral("9"));
    key(Qt::Key_Up); // no row above: the edit goes on
    EXPECT_TRUE(g.isEditing());
    key(Qt::Key_Down);
    EXPECT_EQ(g.cellText(3, 1), QStringLiteral("9"));
    EXPECT_EQ(active(), QPoint(3, 2));
    EXPECT_TRUE(g.isEditing());

    // A change the program makes to the cell being edited shows in the editor.
    g.setCellText(3, 2, QStringLiteral("put back"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus())->text(), QStringLiteral("put back"));
}

TEST_F(GridWidget, KeysInTheEditorAreReportedOnce)
{
    g.setEditable(true);
    std::vector<int> downs;
    QObject::connect(&g, &Grid::keyDown, [&](int k, Qt::KeyboardModifiers, bool* consume) {
        downs.push_back(k);
        if (k == Qt::Key_F5) *consume = true;
    });
    type(QStringLiteral("a"));
    ASSERT_TRUE(g.isEditing());
    key(Qt::Key_F4);
    EXPECT_FALSE(g.isEditing()) << "a function key ends the edit it finds a change in";
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("a"));
    key(Qt::Key_F5);
    key(Qt::Key_Insert);
    const std::vector<int> expected { Qt::Key_A, Qt::Key_F4, Qt::Key_F5, Qt::Key_Insert };
    EXPECT_EQ(downs, expected);
}

// Every function key, with or without Shift, Ctrl or Alt, typed into a cell whose change is pending:
// the change is kept (and its end reported) before the window hears the key, and the window's own
// handling of the key sees the cell as kept; the permanent editor is open again afterwards for the
// next key. Without a change, the key comes with the edit still open, as before.
TEST_F(GridWidget, FunctionKeysKeepATypedChangeBeforeTheWindowHearsThem)
{
    g.setEditable(true);
    g.setColumnList(2, { QStringLiteral("판매"), QStringLiteral("수금") });
    g.setCellText(2, 1, QStringLiteral("판매"));
    g.setEditModePermanent(true);
    std::vector<QString> heard; // what the handlers saw, in order
    QObject::connect(&g, &Grid::editModeChanged, [&](int c, int r, bool editing, bool changed) {
        if (!editing) heard.push_back(QStringLiteral("end %1 %2").arg(int(changed)).arg(g.cellText(c, r)));
    });
    QObject::connect(&g, &Grid::keyDown, [&](int k, Qt::KeyboardModifiers, bool*) {
        if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
            heard.push_back(QStringLiteral("key %1 %2").arg(int(g.isEditing())).arg(g.cellText(g.activeCol(), g.activeRow())));
    });
    const Qt::KeyboardModifiers modifiers[]
        = { Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier };
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f) {
        for (const Qt::KeyboardModifiers m : modifiers) {
            SCOPED_TRACE(QStringLiteral("F%1 modifiers %2").arg(f - Qt::Key_F1 + 1).arg(int(m)).toStdString());
            g.setActiveCell(1, 1);
            ASSERT_TRUE(g.isEditing());
            auto* editor = qobject_cast<QLineEdit*>(focus());
            ASSERT_NE(editor, nullptr);
            const QString typed = QStringLiteral("%1-%2").arg(f).arg(int(m));
            editor->selectAll();
            type(typed);
            heard.clear();
            key(f, m);
            EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("end 1 ") + typed, QStringLiteral("key 0 ") + typed }));
            EXPECT_EQ(g.cellText(1, 1), typed);
            EXPECT_TRUE(g.isEditing()) << "open again for the next key";
            type(QStringLiteral("x"));
            EXPECT_EQ(g.shownText(1, 1), QStringLiteral("x")) << "the next key is typed into the cell";

            // Nothing typed since it opened: the key finds the edit open and leaves it so.
            g.setActiveCell(1, 2);
            g.setActiveCell(1, 1);
            heard.clear();
            key(f, m);
            EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("key 1 x") }));
            EXPECT_TRUE(g.isEditing());

            // A list cell whose entry was changed in its closed box keeps the entry too.
            g.setActiveCell(2, 1);
            auto* combo = qobject_cast<QComboBox*>(focus());
            ASSERT_NE(combo, nullptr);
            const QString other = combo->currentText() == QStringLiteral("판매") ? QStringLiteral("수금") : QStringLiteral("판매");
            {
                const QSignalBlocker quiet(combo); // changed as a program would, without its choice being kept
                combo->setCurrentIndex(combo->findText(other));
            }
            heard.clear();
            key(f, m);
            EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("end 1 ") + other, QStringLiteral("key 0 ") + other }));
        }
    }
}

TEST_F(GridWidget, ListCellsChooseFromTheirEntries)
{
    g.setEditable(true);
    g.setColumnList(2, { QStringLiteral("판매"), QStringLiteral("수금") });
    g.setCellText(2, 1, QStringLiteral("판매"));
    g.setActiveCell(2, 1);
    key(Qt::Key_F2);
    ASSERT_TRUE(g.isEditing());
    key(Qt::Key_Down); // moves between lines in a list cell too, choosing nothing
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("판매"));
    EXPECT_EQ(active(), QPoint(2, 2));
    EXPECT_FALSE(g.isEditing());

    // The entries are chosen in the drop-down; the choice is kept as it is made.
    std::vector<QString> kept;
    QObject::connect(&g, &Grid::editModeChanged, [&](int c, int r, bool editing, bool changed) {
        if (!editing && changed) kept.push_back(g.cellText(c, r));
    });
    key(Qt::Key_Up);
    key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(focus());
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("수금"));
    EXPECT_EQ(kept, std::vector<QString> { QStringLiteral("수금") });
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(active(), QPoint(2, 1));
}

TEST_F(GridWidget, EscAbandonsTheOpenCellBeforeTheWindowHearsIt)
{
    g.setEditable(true);
    QString seen;
    bool editingThen = true;
    QObject::connect(&g, &Grid::keyDown, [&](int k, Qt::KeyboardModifiers, bool* consume) {
        if (k != Qt::Key_Escape) return;
        seen = g.cellText(1, 1);
        editingThen = g.isEditing();
        *consume = true;
    });
    std::vector<bool> changes;
    QObject::connect(&g, &Grid::editModeChanged, [&](int, int, bool editing, bool changed) {
        if (!editing) changes.push_back(changed);
    });
    type(QStringLiteral("new"));
    ASSERT_TRUE(g.isEditing());
    EXPECT_EQ(g.shownText(1, 1), QStringLiteral("new")) << "the typed text, not yet kept";
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1,1"));
    key(Qt::Key_Escape);
    EXPECT_EQ(seen, QStringLiteral("1,1"));
    EXPECT_FALSE(editingThen);
    EXPECT_EQ(changes, std::vector<bool> { false });
    EXPECT_EQ(g.shownText(1, 1), QStringLiteral("1,1"));
}

TEST_F(GridWidget, AFullCellTakesTypedCharactersOverTheOnesAfterTheCaret)
{
    g.setEditable(true);
    g.setColumnMaxLength(1, 5);
    g.setCellText(1, 1, QStringLiteral("12-15"));
    g.setEditModePermanent(true);
    auto* editor = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(editor, nullptr);
    struct Case
    {
        int caret;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0", "02-15" },
        { 1, "34", "13-45" }, // over the separator
        { 3, "2", "12-25" },
        { 5, "9", "12-15" }, // nothing after the caret: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->setText(QStringLiteral("12-15"));
        editor->setCursorPosition(c.caret);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(GridWidget, MouseClicksMoveThroughLeaveCellAndHeadersDoNotMoveTheCell)
{
    Recorder rec(g);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(3, 4));
    EXPECT_EQ(active(), QPoint(3, 4));
    const QHeaderView* header = g.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(active(), QPoint(3, 4));
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, centre(3, 4));
    const std::vector<Event> expected { { "leave", 1, 1, 3, 4 }, { "click", 3, 4, 0, 0 },
        { "click", 2, 0, 0, 0 }, { "dblclick", 3, 4, 0, 0 } };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(GridWidget, DraggingABlockReportsItsCornersAndKeepsTheActiveCell)
{
    Recorder rec(g);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, centre(4, 5));
    QMouseEvent move(QEvent::MouseMove, centre(2, 2), g.viewport()->mapToGlobal(centre(2, 2)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(active(), QPoint(4, 5));
    EXPECT_TRUE(g.showsBlockSelection());
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back(), (Event { "block", 2, 2, 4, 5 }));
}

TEST_F(GridWidget, TickBoxesReportEveryChangeOfTheirState)
{
    g.setEditable(true);
    g.setColumnType(1, CellType::Check);
    g.setCellText(1, 1, QString());
    Recorder rec(g);
    g.setCellText(1, 2, QStringLiteral("1"));
    g.setCellText(1, 3, QStringLiteral("0")); // both not ticked: no change
    g.setCellText(1, 2, QStringLiteral("0"));
    g.setActiveCell(1, 1);
    const QRect cell = g.visualRect(g.gridModel()->cellIndex(1, 1));
    QPoint box = cell.center();
    // The tick box sits at the cell's left edge.
    box.setX(cell.left() + g.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 3);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1"));
    key(Qt::Key_Space); // left to the window
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1"));
    const std::vector<Event> expected { { "button", 1, 2, 1, 0 }, { "button", 1, 2, 0, 0 },
        { "click", 1, 1, 0, 0 }, { "button", 1, 1, 1, 0 } };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(GridWidget, ScrollingReportsTheNewTopLeftCell)
{
    g.setMaxRows(200);
    std::vector<QPoint> topLeft;
    QObject::connect(&g, &Grid::topLeftChanged, [&](int c, int r) { topLeft.push_back({ c, r }); });
    g.setActiveCell(2, 200);
    ASSERT_FALSE(topLeft.empty());
    EXPECT_EQ(topLeft.back(), QPoint(g.leftCol(), g.topRow()));
    EXPECT_GT(g.topRow(), 150);
    EXPECT_EQ(g.leftCol(), 1);
}

TEST_F(GridWidget, ReloadingTheListEndsAnEdit)
{
    QTemporaryDir dir;
    auto db = dao::Database::create(dir.filePath(QStringLiteral("t.mdb")));
    ASSERT_TRUE(db);
    auto rs = db->openSnapshot(QStringLiteral("SELECT 'a', 'b'"));
    ASSERT_TRUE(rs);
    g.setEditable(true);
    Recorder rec(g);
    type(QStringLiteral("typed"));
    ASSERT_TRUE(g.isEditing());
    g.loadRecordset(*rs);
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("a"));
    const std::vector<Event> expected { { "begin", 1, 1, 0, 0 }, { "end", 1, 1, 1, 0 } };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(GridWidget, FocusLeavingTheGridEndsTheEditAndIsReported)
{
    g.setEditable(true);
    Recorder rec(g);
    int left = 0, entered = 0;
    QObject::connect(&g, &Grid::focusLeft, [&] { ++left; });
    QObject::connect(&g, &Grid::focusEntered, [&] { ++entered; });
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&g);
    type(QStringLiteral("q"));
    ASSERT_TRUE(g.isEditing());
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("q"));
    EXPECT_EQ(left, 1);
    QApplication::setActiveWindow(&g);
    g.setFocus();
    EXPECT_EQ(entered, 1);
    const std::vector<Event> expected { { "begin", 1, 1, 0, 0 }, { "end", 1, 1, 1, 0 },
        { "leave", 1, 1, -1, -1 } };
    EXPECT_EQ(rec.events, expected);
}

// What is typed into a number cell is read as every number box reads a figure: no exponent and no
// plus sign, full-width digits as the digits they show; a text that is no figure leaves the cell's
// value as it was.
TEST_F(GridWidget, ANumberCellReadsATypedFigureAsANumberBoxDoes)
{
    g.setEditable(true);
    g.setColumnType(1, CellType::Number);
    NumberFormat anyText;
    anyText.anyText = true;
    g.setNumberFormat(1, anyText);
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        { QStringLiteral("2e5"), QStringLiteral("700") },
        { QStringLiteral("1E5"), QStringLiteral("700") },
        { QStringLiteral("+5"), QStringLiteral("700") },
        { QStringLiteral("１２３"), QStringLiteral("123") },
        { QStringLiteral("1,234"), QStringLiteral("1234") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        g.setCellText(1, 1, QStringLiteral("700"));
        g.setFocus();
        key(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(focus());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QString shown; // every script's digits are shown as the digits they are
        for (const QChar ch : c.typed) {
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            shown += ch.isDigit() ? QChar(u'0' + ch.digitValue()) : ch;
        }
        ASSERT_EQ(editor->text(), shown);
        key(Qt::Key_Return);
        EXPECT_FALSE(g.isEditing());
        EXPECT_EQ(g.cellText(1, 1), c.stored);
    }
}

// A paste that a number cell refuses is told by a message that takes the focus for a moment; the
// edit stays open with what was typed before the paste, and the cell keeps what it held until the
// operator ends the edit.
TEST_F(GridWidget, ARefusedPasteInANumberCellKeepsTheEditAndTheCell)
{
    g.setEditable(true);
    g.setColumnType(1, CellType::Number);
    g.setCellText(1, 1, QStringLiteral("700"));
    int told = 0;
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler([&](QLineEdit*) {
        ++told;
        // As a message box does: a window of its own in front, answered, then gone.
        QTimer::singleShot(50, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        QMessageBox::information(nullptr, QStringLiteral("Orvane"), QStringLiteral("숫자만 입력하십시오!"));
        QApplication::setActiveWindow(&g);
    });
    type(QStringLiteral("5"));
    ASSERT_TRUE(g.isEditing());
    QGuiApplication::clipboard()->setText(QStringLiteral("12abc"));
    key(Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    ui::setEntryRefusalHandler(before);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(g.isEditing()) << "the message ended the edit";
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("700"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the edit lost the focus";
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    key(Qt::Key_Escape);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("700"));
}

} // namespace

} // namespace grid_test
