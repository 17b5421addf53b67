#include "platform/text/SharedTexts.h"

namespace text {

QString SharedTexts::lookUp(std::string_view bytes)
{
    const Text* kept = m_looking ? find(bytes) : nullptr;
    QString shown;
    if (kept) {
        shown = kept->shown;
    } else {
        // Made from the bytes as handed in: an empty text stays as the caller's bytes make it.
        shown = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (m_looking && m_known.size() < kMost) {
            kept = &add(bytes, shown);
            m_known.emplace(kept->bytes, kept);
        }
    }
    setLast(bytes, shown, kept);
    return shown;
}

const SharedTexts::Text* SharedTexts::keep(std::optional<std::string_view> bytes, const Text* guess)
{
    if (!bytes) return nullptr;
    if (guess && guess->bytes == *bytes) return guess;
    if (m_lastKept && m_lastKept != guess && m_lastKept->bytes == *bytes) return m_lastKept;
    m_handedOut = true;
    const Text* kept = m_looking ? find(*bytes) : nullptr;
    if (!kept) {
        Text& added = add(*bytes, QString());
        added.shown = QString::fromUtf8(added.bytes.data(), qsizetype(added.bytes.size()));
        if (m_looking && m_known.size() < kMost) m_known.emplace(added.bytes, &added);
        kept = &added;
    }
    setLast(*bytes, kept->shown, kept);
    return kept;
}

const SharedTexts::Text* SharedTexts::find(std::string_view bytes)
{
    if (m_lookups >= kTrial && m_hits * 4 < m_lookups) {
        stopLooking();
        return nullptr;
    }
    ++m_lookups;
    const auto known = m_known.find(bytes);
    if (known == m_known.end()) return nullptr;
    ++m_hits;
    return known->second;
}

SharedTexts::Text& SharedTexts::add(std::string_view bytes, QString shown)
{
    return m_texts.emplace_back(Text { std::string(bytes), std::move(shown) });
}

void SharedTexts::stopLooking()
{
    m_looking = false;
    decltype(m_known)().swap(m_known);
    if (m_handedOut) return;
    // Nobody refers to the texts but the last row's check: it keeps a copy of its own.
    if (m_lastKept) setLast(m_lastKept->bytes, m_lastShown, nullptr);
    std::deque<Text>().swap(m_texts);
}

void SharedTexts::setLast(std::string_view bytes, const QString& shown, const Text* kept)
{
    // The copy first: when it cannot be made, the last text is still the one before.
    if (!kept) m_lastCopy.assign(bytes);
    m_hasLast = true;
    m_lastShown = shown;
    m_lastKept = kept;
    m_lastBytes = kept ? std::string_view(kept->bytes) : std::string_view(m_lastCopy);
}

} // namespace text
