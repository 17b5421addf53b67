// The distinct texts of one column in one part of a pass over a year of lines, each kept once: a
// line refers to its text by address, and the lists compare texts as the database's collations do.
#pragma once

#include "platform/text/FoldAscii.h"

#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct PassText
{
    std::string bytes;
    QString shown; // once makeShown() has run
};

class PassTexts
{
public:
    // The text's entry; nullptr for a Null. guess is the entry the line's counterpart (or the line
    // before) had: one comparison where a lookup among a year's names costs several cache misses.
    const PassText* find(std::optional<std::string_view> bytes, const PassText* guess = nullptr)
    {
        if (!bytes) return nullptr;
        if (guess && guess->bytes == *bytes) return guess;
        const auto found = m_entries.find(*bytes);
        if (found != m_entries.end()) return found->second;
        PassText& added = m_texts.emplace_back(); // a deque never moves what it holds
        added.bytes = *bytes;
        m_entries.emplace(std::string_view(added.bytes), &added);
        return &added;
    }

    // Makes every text's shown form, before threads read them side by side.
    void makeShown()
    {
        for (PassText& t : m_texts)
            if (t.shown.isNull()) t.shown = QString::fromUtf8(t.bytes.data(), qsizetype(t.bytes.size()));
    }

private:
    std::deque<PassText> m_texts;
    std::unordered_map<std::string_view, const PassText*> m_entries;
};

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
