// Ledger lines grouped by their counterpart code and some of the texts the ledger copied with it,
// as the database groups them: ASCII letters without regard to case, a Null apart from an empty
// text. Made for one pass over a year of lines: a line finds its group without building a key,
// since the lines of one code nearly always carry the same texts.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    size_t size() const { return m_groups.size(); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Group
    {
        size_t texts = 0; // where the first line's texts begin in m_texts, one after another
        std::array<int32_t, kMaxTexts> lengths {}; // -1: Null
        uint32_t next = kNone; // the code's next group
    };

    bool matches(const Group& group, const dao::RowView& line) const;
    size_t add(const dao::RowView& line, uint32_t next);

    int m_codeColumn;
    std::vector<int> m_textColumns;
    std::vector<Group> m_groups;
    std::string m_texts; // every group's texts in one piece: no allocation per group
    // Codes are small numbers handed out one by one: a plain table finds them without hashing;
    // anything else goes to the map.
    std::vector<uint32_t> m_firstOfSmallCode;
    std::unordered_map<qint64, uint32_t> m_firstOfCode;
    uint32_t m_firstOfNullCode = kNone;
    uint32_t* headOf(const dao::RowView& line);
};
