// The names and texts of one part of a pass over a year of lines: a line refers to its texts by
// address, and the lists compare texts as the database's collations do.
#pragma once

#include "platform/text/FoldAscii.h"
#include "platform/text/SharedTexts.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A text of a column of few distinct texts (days, oils), kept once by the part that read it.
using PassText = text::SharedTexts::Text;

// The names of one part of a pass (counterparts' names, phone numbers, cards): a year holds one or two
// per counterpart, so they are kept packed one after another, each as its length and its bytes, and a
// line refers to its counterpart's last name when it carries the same one. Equal names of different
// counterparts are kept apart; they are compared by their bytes.
class PassNames
{
public:
    using Name = const char*; // nullptr for a Null

    Name find(std::optional<std::string_view> bytes, Name guess)
    {
        if (!bytes) return nullptr;
        if (guess && view(guess) == *bytes) return guess;
        const size_t size = sizeof(uint32_t) + bytes->size();
        if (m_blocks.empty() || m_used + size > m_blockSize) {
            m_blockSize = std::max(kBlock, size);
            m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        const auto length = uint32_t(bytes->size());
        std::memcpy(at, &length, sizeof length);
        std::memcpy(at + sizeof length, bytes->data(), bytes->size());
        m_used += size;
        return at;
    }

    static std::string_view view(Name name)
    {
        uint32_t length = 0;
        std::memcpy(&length, name, sizeof length);
        return std::string_view(name + sizeof length, length);
    }

private:
    static constexpr size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
};

inline bool isEmptyName(PassNames::Name name)
{
    return name && PassNames::view(name).empty();
}

inline int compareNoCase(PassNames::Name a, PassNames::Name b)
{
    if (a == b) return 0;
    if (!a || !b) return a ? 1 : -1;
    const int c = text::compareFoldedAscii(PassNames::view(a), PassNames::view(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The database's orders: a Null first, then BINARY bytes or NOCASE folded bytes.
inline int compareBinary(const PassText* a, const PassText* b)
{
    if (a == b) return 0;
    if (!a || !b) return a ? 1 : -1;
    const int c = a->bytes.compare(b->bytes);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline int compareNoCase(const PassText* a, const PassText* b)
{
    if (a == b) return 0;
    if (!a || !b) return a ? 1 : -1;
    const int c = text::compareFoldedAscii(a->bytes, b->bytes);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline QString shownText(const PassText* t)
{
    return t ? t->shown : QString();
}
