// One string for every repeat of the same stored bytes, for copying long lists out of a result set
// or out of a pass whose rows live only while they are read.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace text {

// A column's texts as a list repeats them (a day, a kind, an oil, a staff member's name): one string
// for every row of the same bytes, made once, so that a long list costs an allocation per distinct
// text rather than per cell, to fill and to free. The table keeps its own copy of the bytes it
// compares with, so the bytes handed in need last only the call. A column whose texts seldom repeat
// soon stops looking them up, and at most a few hundred texts are looked up at all: what the table
// holds for itself stays small whatever the column holds.
// Each row's string is its own all the same: writing one changes no other.
class SharedTexts
{
public:
    // One text as the table keeps it: as long as the table, at the same address.
    struct Text
    {
        std::string bytes;
        QString shown;
    };

    SharedTexts() = default;
    // Its lookups and its last text refer to bytes it holds itself.
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    QString take(std::string_view bytes)
    {
        if (m_hasLast && bytes == m_lastBytes) return m_lastShown;
        return lookUp(bytes);
    }

    // A Null is a null string.
    QString take(std::optional<std::string_view> bytes) { return bytes ? take(*bytes) : QString(); }

    // The kept text of bytes, nullptr for a Null, for a pass whose lines refer to their texts and
    // compare them by their bytes. A text seen while the table still looks is the one kept then; any
    // other is kept anew, so equal bytes may be kept twice. guess is the text the line's
    // counterpart (or the line before) had: one comparison where a lookup costs several.
    const Text* keep(std::optional<std::string_view> bytes, const Text* guess = nullptr);

private:
    QString lookUp(std::string_view bytes);
    const Text* find(std::string_view bytes);
    Text& add(std::string_view bytes, QString shown);
    void stopLooking();
    void setLast(std::string_view bytes, const QString& shown, const Text* kept);

    static constexpr size_t kMost = 512;
    static constexpr size_t kTrial = 2048;
    std::deque<Text> m_texts; // a deque never moves what it holds
    std::unordered_map<std::string_view, const Text*> m_known; // bytes inside m_texts
    bool m_looking = true;
    bool m_handedOut = false; // keep() gave out texts that must outlive the looking
    size_t m_lookups = 0, m_hits = 0;
    bool m_hasLast = false;
    std::string_view m_lastBytes; // a kept text's bytes, or m_lastCopy's
    std::string m_lastCopy;
    QString m_lastShown;
    const Text* m_lastKept = nullptr;
};

} // namespace text
