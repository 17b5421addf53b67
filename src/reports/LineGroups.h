// Ledger lines grouped by their counterpart code and some of the texts the ledger copied with it,
// as the database groups them: ASCII letters without regard to case, a Null apart from an empty
// text. Made for one pass over a year of lines: a line finds its group without building a key,
// since the lines of one code nearly always carry the same texts.
#pragma once

#include "platform/shell/BigBlocks.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The text as the database compares it in a group or an order: the 26 Latin capitals folded to small
// letters, every other character as it is.
QString FoldedText(const QString& text);

namespace dao {
class RowView;
}

class LineGroups
{
public:
    static constexpr size_t kMaxTexts = 4;

    // codeColumn: the integer code of the line; textColumns: up to four text columns.
    LineGroups(int codeColumn, std::vector<int> textColumns);

    // The group of the line (numbered from 0 in order of first appearance) and whether the line
    // opened it.
    std::pair<size_t, bool> find(const dao::RowView& line);

    size_t size() const { return m_count; }

    // A word of the caller's kept in the group that the last find() gave (0 in a new group): it is
    // read and written where that find has just looked, at no cost of its own.
    uint32_t mark() const;
    void setMark(uint32_t mark);

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // A group is one node in m_nodes: the next node of its code, its number, the lengths of its
    // first line's texts (-1: Null) and the texts, one after another. A line compared with a group
    // meets all of it in one or two neighbouring cache lines: most of a pass's time goes in fetching
    // groups from memory, a year's groups being far more than the cache holds.
    struct NodeHead
    {
        uint32_t next = kNone;
        uint32_t group = 0;
        uint32_t mark = 0;
    };

    using Texts = std::array<std::optional<std::string_view>, kMaxTexts>;
    bool matches(const char* node, const Texts& texts) const;
    uint32_t add(const Texts& texts, uint32_t next);

    int m_codeColumn;
    std::vector<int> m_textColumns;
    size_t m_count = 0;
    shell::BigVector<char> m_nodes; // every node, 4-byte aligned: no allocation per group
    uint32_t m_found = kNone; // the node the last find() gave
    // Codes are small numbers handed out one by one: a plain table finds them without hashing;
    // anything else goes to the map. Both hold a code's first node.
    std::vector<uint32_t> m_firstOfSmallCode;
    std::unordered_map<qint64, uint32_t> m_firstOfCode;
    uint32_t m_firstOfNullCode = kNone;
    uint32_t* headOf(const dao::RowView& line);
};
