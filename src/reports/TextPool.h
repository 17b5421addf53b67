// Texts that repeat over the rows of a long list (a year's few hundred dates and oils, a
// counterpart's name on each of its rows), each kept once and shared by the rows that show it.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Every distinct text, kept for the pool's life. A Null stays a null QString.
class TextPool
{
public:
    QString text(std::optional<std::string_view> bytes)
    {
        if (!bytes) return QString();
        const auto found = m_texts.find(*bytes);
        if (found != m_texts.end()) return found->second;
        const std::string& key = m_keys.emplace_back(*bytes);
        return m_texts.emplace(std::string_view(key), QString::fromUtf8(key.data(), qsizetype(key.size())))
            .first->second;
    }

private:
    std::deque<std::string> m_keys; // never moves what it holds
    std::unordered_map<std::string_view, QString> m_texts;
};

// The text of the row before when it is the same: for texts that repeat on neighbouring rows only.
class RepeatedText
{
public:
    QString text(std::optional<std::string_view> bytes)
    {
        if (!bytes) return QString();
        if (m_bytes && *m_bytes == *bytes) return m_text;
        m_bytes = std::string(*bytes);
        m_text = QString::fromUtf8(m_bytes->data(), qsizetype(m_bytes->size()));
        return m_text;
    }

private:
    std::optional<std::string> m_bytes;
    QString m_text;
};
