#include "reports/LineGroups.h"

#include "platform/dao/Database.h"
#include "platform/text/FoldAscii.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

LineGroups::LineGroups(int codeColumn, std::vector<int> textColumns)
    : m_codeColumn(codeColumn)
    , m_textColumns(std::move(textColumns))
{
    Q_ASSERT(m_textColumns.size() <= kMaxTexts);
}

bool LineGroups::matches(const char* node, const dao::RowView& line) const
{
    const size_t texts = m_textColumns.size();
    const char* at = node + sizeof(NodeHead) + texts * sizeof(int32_t);
    for (size_t i = 0; i < texts; ++i) {
        const std::optional<std::string_view> text = line.textOrNull(m_textColumns[i]);
        int32_t length;
        std::memcpy(&length, node + sizeof(NodeHead) + i * sizeof(int32_t), sizeof length);
        if (!text) {
            if (length != -1) return false;
            continue;
        }
        if (length != int32_t(text->size())) return false;
        if (!text::sameFoldedAscii(*text, std::string_view(at, size_t(length)))) return false;
        at += length;
    }
    return true;
}

uint32_t LineGroups::add(const dao::RowView& line, uint32_t next)
{
    const size_t texts = m_textColumns.size();
    std::array<std::optional<std::string_view>, kMaxTexts> values;
    size_t size = sizeof(NodeHead) + texts * sizeof(int32_t);
    for (size_t i = 0; i < texts; ++i) {
        values[i] = line.textOrNull(m_textColumns[i]);
        if (values[i]) size += values[i]->size();
    }
    size = (size + 3) & ~size_t(3);
    const size_t at = m_nodes.size();
    // Nodes are found by 32-bit places: more texts than that is more than a year file holds.
    if (at + size > kNone) throw std::bad_alloc();
    if (m_nodes.capacity() < at + size) m_nodes.reserve(std::max(at + size, 2 * m_nodes.capacity()));
    m_nodes.resize(at + size);
    char* node = m_nodes.data() + at;
    const NodeHead head { next, uint32_t(m_count++), 0 };
    std::memcpy(node, &head, sizeof head);
    char* text = node + sizeof(NodeHead) + texts * sizeof(int32_t);
    for (size_t i = 0; i < texts; ++i) {
        const int32_t length = values[i] ? int32_t(values[i]->size()) : -1;
        std::memcpy(node + sizeof(NodeHead) + i * sizeof(int32_t), &length, sizeof length);
        if (length > 0) {
            std::memcpy(text, values[i]->data(), size_t(length));
            text += length;
        }
    }
    return uint32_t(at);
}

uint32_t* LineGroups::headOf(const dao::RowView& line)
{
    constexpr qint64 kSmallCodes = qint64(1) << 22;
    if (line.isNull(m_codeColumn)) return &m_firstOfNullCode;
    const qint64 code = line.integer(m_codeColumn);
    if (code < 0 || code >= kSmallCodes) return &m_firstOfCode.try_emplace(code, kNone).first->second;
    if (size_t(code) >= m_firstOfSmallCode.size())
        m_firstOfSmallCode.resize(std::max<size_t>(size_t(code) + 1, m_firstOfSmallCode.size() * 2), kNone);
    return &m_firstOfSmallCode[size_t(code)];
}

std::pair<size_t, bool> LineGroups::find(const dao::RowView& line)
{
    uint32_t* first = headOf(line);
    for (uint32_t at = *first; at != kNone;) {
        const char* node = m_nodes.data() + at;
        NodeHead head;
        std::memcpy(&head, node, sizeof head);
        if (matches(node, line)) {
            m_found = at;
            return { head.group, false };
        }
        at = head.next;
    }
    const uint32_t added = add(line, *first);
    *first = added;
    m_found = added;
    return { m_count - 1, true };
}

uint32_t LineGroups::mark() const
{
    Q_ASSERT(m_found != kNone);
    uint32_t mark;
    std::memcpy(&mark, m_nodes.data() + m_found + offsetof(NodeHead, mark), sizeof mark);
    return mark;
}

void LineGroups::setMark(uint32_t mark)
{
    Q_ASSERT(m_found != kNone);
    std::memcpy(m_nodes.data() + m_found + offsetof(NodeHead, mark), &mark, sizeof mark);
}

QString FoldedText(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') {
            QString out = text;
            for (QChar& d : out)
                if (d.unicode() >= 'A' && d.unicode() <= 'Z') d = QChar(d.unicode() + ('a' - 'A'));
            return out;
        }
    }
    return text;
}
