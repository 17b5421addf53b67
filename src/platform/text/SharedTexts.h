// One string for every repeat of the same stored bytes, for copying long lists out of a result set.
#pragma once

#include <QString>
#include <string_view>
#include <unordered_map>

namespace text {

// A column's texts as a list repeats them (a day, a kind, an oil, a staff member's name): one string
// for every row of the same bytes, made once, so that a long list costs an allocation per distinct
// text rather than per cell, to fill and to free. A column whose texts seldom repeat soon stops
// looking them up.
class SharedTexts
{
public:
    QString take(std::string_view bytes)
    {
        if (m_hasLast && bytes == m_lastBytes) return m_last;
        QString text;
        if (m_looking) {
            ++m_lookups;
            const auto known = m_known.find(bytes);
            if (known != m_known.end()) {
                ++m_hits;
                text = known->second;
            } else {
                text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                if (m_known.size() < kMost) m_known.emplace(bytes, text);
            }
            if (m_lookups >= kTrial && m_hits * 4 < m_lookups) {
                m_looking = false;
                m_known.clear();
            }
        } else {
            text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        m_hasLast = true;
        m_lastBytes = bytes;
        m_last = text;
        return text;
    }

private:
    static constexpr size_t kMost = 512;
    static constexpr size_t kTrial = 2048;
    bool m_hasLast = false;
    std::string_view m_lastBytes; // inside the set, which must outlive the copying
    QString m_last;
    bool m_looking = true;
    size_t m_lookups = 0, m_hits = 0;
    std::unordered_map<std::string_view, QString> m_known;
};

} // namespace text
