// The texts of one column over a long pass, for lists that group and sort a year of lines in C++
// rather than have the engine sort them: each distinct text numbered as it first appears, and once
// the pass is over ranked in the order the database sorts the column, so that texts it counts as
// one (NOCASE: "ABC" and "abc") share a rank. A Null is number 0 and ranks before every text.
#pragma once

#include "platform/text/FoldAscii.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RankedTexts
{
public:
    enum class Collation { Binary, NoCase };
    explicit RankedTexts(Collation collation)
        : m_collation(collation)
    {
        m_keys.emplace_back(); // number 0: Null
    }

    uint32_t id(std::optional<std::string_view> bytes)
    {
        if (!bytes) return 0;
        const auto found = m_ids.find(*bytes);
        if (found != m_ids.end()) return found->second;
        const std::string& key = m_keys.emplace_back(*bytes);
        const auto added = uint32_t(m_keys.size() - 1);
        m_ids.emplace(std::string_view(key), added);
        return added;
    }

    // The same, first trying the number the text had before (a counterpart's name on its last line):
    // one comparison where a lookup in a year's worth of names costs several cache misses.
    uint32_t id(std::optional<std::string_view> bytes, uint32_t guess)
    {
        if (guess != 0 && bytes && m_keys[guess] == *bytes) return guess;
        if (guess == 0 && !bytes) return 0;
        return id(bytes);
    }

    // After the last id(): every text's rank.
    void rank()
    {
        std::vector<uint32_t> order(m_keys.size() - 1);
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i + 1;
        const auto compare = [this](uint32_t a, uint32_t b) {
            return m_collation == Collation::NoCase ? text::compareFoldedAscii(m_keys[a], m_keys[b])
                                                    : m_keys[a].compare(m_keys[b]);
        };
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
        m_ranks.assign(m_keys.size(), 0);
        uint32_t rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || compare(order[i - 1], order[i]) != 0) ++rank;
            m_ranks[order[i]] = rank;
        }
    }
    uint32_t rankOf(uint32_t id) const { return m_ranks[id]; }

    bool isEmptyText(uint32_t id) const { return id != 0 && m_keys[id].empty(); }

    // The text as shown: made once per distinct text and shared by the rows that show it.
    QString text(uint32_t id)
    {
        if (id == 0) return QString();
        if (m_texts.size() < m_keys.size()) m_texts.resize(m_keys.size());
        QString& shown = m_texts[id];
        if (shown.isNull()) shown = QString::fromUtf8(m_keys[id].data(), qsizetype(m_keys[id].size()));
        return shown;
    }

private:
    Collation m_collation;
    std::deque<std::string> m_keys; // never moves what it holds
    std::unordered_map<std::string_view, uint32_t> m_ids;
    std::vector<uint32_t> m_ranks;
    std::vector<QString> m_texts;
};
