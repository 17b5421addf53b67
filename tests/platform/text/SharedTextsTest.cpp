/*
 * Checks text::SharedTexts, which turns a cell's bytes into lasting text when they arrive as a
 * view into a row buffer that the next row overwrites. take returns a QString, and keep returns a
 * pointer to an entry holding both the bytes and the shown string. Each test feeds generated
 * columns through StreamedRow and scribbles over the buffer right after each call. It then checks
 * every result against its cell, checks that a Null cell gives a null QString or a null pointer,
 * and checks that repeats of a text share one string or one entry.
 */
#include "platform/text/SharedTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace shared_texts_test {

namespace {

using Cell = std::optional<std::string>;

struct Column
{
    const char* name;
    int rows;
    std::function<Cell(int)> cell;
    bool fewTexts; // every repeat is expected to share one string
};

std::string utf8(const QString& text)
{
    return text.toStdString();
}

const std::vector<Column>& columns()
{
    // The columns cover repeats out of order ((i * i) % 7 cycles through a few days), Nulls every
    // fifth row, an empty text, texts differing only in case, runs of 40 equal rows,
    // never-repeating memos and 1500 texts spread over 9000 rows.
    static const std::vector<Column> all {
        { "days in and out of turn", 6000,
            [](int i) { return Cell(utf8(QStringLiteral("2026-01-%1").arg(1 + (i * i) % 7, 2, 10, QLatin1Char('0')))); },
            true },
        { "kinds with Nulls and empty texts", 6000,
            [](int i) -> Cell {
                if (i % 5 == 4) return std::nullopt;
                static const char* const kinds[] = { "판매", "", "수금", "Kind", "kind" };
                return Cell(kinds[(i * 3 + i / 7) % 5]);
            },
            true },
        { "long names repeated in runs", 6000,
            [](int i) { return Cell(utf8(QStringLiteral("보일러등유 대리점 본사 사무실 %1").arg(i / 40 % 9))); }, true },
        { "memos that never repeat", 6000, [](int i) { return Cell(utf8(QStringLiteral("메모 %1번").arg(i))); },
            false },
        { "more texts than are looked up, repeating out of turn", 9000,
            [](int i) { return Cell(utf8(QStringLiteral("상회%1").arg((i * 7) % 1500))); }, false },
    };
    return all;
}

// The row as a streaming pass holds it: in one buffer, written over by the next row and scribbled
// on once the row has been taken.
class StreamedRow
{
public:
    std::optional<std::string_view> set(const Cell& cell)
    {
        if (!cell) return std::nullopt;
        m_bytes.assign(*cell);
        // The view points into m_bytes and holds only until the next set or scribble.
        return std::string_view(m_bytes);
    }
    void scribble() { std::fill(m_bytes.begin(), m_bytes.end(), '#'); }

private:
    // The buffer starts with 64 bytes, so each assign can reuse the same storage.
    std::string m_bytes = std::string(64, '\0');
};

QString expected(const Cell& cell)
{
    return cell ? QString::fromStdString(*cell) : QString();
}

std::vector<Cell> cellsOf(const Column& column)
{
    std::vector<Cell> cells;
    for (int i = 0; i < column.rows; ++i)
        cells.push_back(column.cell(i));
    return cells;
}

// For each row, the first row of the same text (itself if none came before); Nulls have none.
std::vector<size_t> firstRowsOf(const std::vector<Cell>& cells)
{
    std::unordered_map<std::string, size_t> first;
    std::vector<size_t> rows;
    for (size_t i = 0; i < cells.size(); ++i)
        rows.push_back(cells[i] ? first.try_emplace(*cells[i], i).first->second : i);
    return rows;
}

TEST(SharedTexts, StringsOfAStreamingPassStayRightAfterItsRowBytesAreGone)
{
    for (const Column& column : columns()) {
        SCOPED_TRACE(column.name);
        const std::vector<Cell> cells = cellsOf(column);
        const std::vector<size_t> firstRows = firstRowsOf(cells);
        text::SharedTexts shared;
        StreamedRow row;
        std::vector<QString> taken;
        for (int i = 0; i < column.rows; ++i) {
            const Cell& cell = cells[size_t(i)];
            taken.push_back(shared.take(row.set(cell)));
            // Scribbling before the check shows that take copied the bytes instead of pointing
            // into the buffer.
            row.scribble();
            ASSERT_EQ(taken.back(), expected(cell)) << i;
            // A Null cell must give a null QString, while an empty text gives an empty but not
            // null one.
            ASSERT_EQ(taken.back().isNull(), !cell.has_value()) << i;
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            ASSERT_EQ(taken[i], expected(cells[i])) << i;
            // One string for every repeat, however far apart.
            if (column.fewTexts && cells[i] && !cells[i]->empty()) {
                // Equal constData means one shared string; empty texts are left out of this check.
                ASSERT_EQ(taken[i].constData(), taken[firstRows[i]].constData()) << i;
            }
        }
        // A row's string written over leaves every other row's as it was.
        const QString before = taken[1];
        // Appending to one row's string must copy it away from the strings it shares, leaving
        // every other row unchanged.
        taken[0].append(QStringLiteral("!"));
        EXPECT_EQ(taken[0], expected(cells[0]) + QStringLiteral("!"));
        for (size_t i = 1; i < cells.size(); ++i)
            ASSERT_EQ(taken[i], expected(cells[i])) << i;
        EXPECT_EQ(taken[1], before);
    }
}

TEST(SharedTexts, KeptTextsOfAStreamingPassHoldTheirOwnBytes)
{
    for (const Column& column : columns()) {
        SCOPED_TRACE(column.name);
        const std::vector<Cell> cells = cellsOf(column);
        const std::vector<size_t> firstRows = firstRowsOf(cells);
        text::SharedTexts shared;
        StreamedRow row;
        std::vector<const text::SharedTexts::Text*> kept;
        for (int i = 0; i < column.rows; ++i) {
            // Every other row guesses the row before's text, as a pass does with a counterpart's last.
            const text::SharedTexts::Text* guess = i % 2 && !kept.empty() ? kept.back() : nullptr;
            kept.push_back(shared.keep(row.set(cells[size_t(i)]), guess));
            row.scribble();
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            const text::SharedTexts::Text* text = kept[i];
            ASSERT_EQ(text == nullptr, !cell.has_value()) << i;
            if (!text) continue;
            ASSERT_EQ(text->bytes, *cell) << i;
            ASSERT_EQ(text->shown, expected(cell)) << i;
            // Unlike take, keep gives a non-null shown string even for an empty text.
            ASSERT_FALSE(text->shown.isNull()) << i;
            if (column.fewTexts) {
                // Repeats, empty texts included, come back as the very same entry.
                ASSERT_EQ(text, kept[firstRows[i]]) << i;
            }
        }
    }
}

// Texts taken and kept from one table, turn about, stay each other's equals.
TEST(SharedTexts, TakingAndKeepingFromOneTableAgree)
{
    text::SharedTexts shared;
    StreamedRow row;
    for (int i = 0; i < 5000; ++i) {
        // Rows that are multiples of three mostly get their own text and the rest cycle through
        // eleven, so a text first taken is later kept and the other way round.
        const Cell cell = utf8(QStringLiteral("유종%1").arg(i % 3 == 0 ? i : i % 11));
        if (i % 2) {
            const text::SharedTexts::Text* text = shared.keep(row.set(cell));
            row.scribble();
            ASSERT_TRUE(text);
            ASSERT_EQ(text->bytes, *cell) << i;
            ASSERT_EQ(text->shown, expected(cell)) << i;
        } else {
            const QString text = shared.take(row.set(cell));
            row.scribble();
            ASSERT_EQ(text, expected(cell)) << i;
        }
    }
}

} // namespace

} // namespace shared_texts_test
