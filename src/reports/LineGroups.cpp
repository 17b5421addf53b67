#include "reports/LineGroups.h"

#include "platform/dao/Database.h"
#include "platform/text/FoldAscii.h"

#include <algorithm>

LineGroups::LineGroups(int codeColumn, std::vector<int> textColumns)
    : m_codeColumn(codeColumn)
    , m_textColumns(std::move(textColumns))
{
    Q_ASSERT(m_textColumns.size() <= kMaxTexts);
}

bool LineGroups::matches(const Group& group, const dao::RowView& line) const
{
    size_t at = group.texts;
    for (size_t i = 0; i < m_textColumns.size(); ++i) {
        const std::optional<std::string_view> text = line.textOrNull(m_textColumns[i]);
        const int32_t length = group.lengths[i];
        if (!text) {
            if (length != -1) return false;
            continue;
        }
        if (length != int32_t(text->size())) return false;
        if (!text::sameFoldedAscii(*text, std::string_view(m_texts).substr(at, size_t(length)))) return false;
        at += size_t(length);
    }
    return true;
}

size_t LineGroups::add(const dao::RowView& line, uint32_t next)
{
    Group group;
    group.texts = m_texts.size();
    for (size_t i = 0; i < m_textColumns.size(); ++i) {
        const std::optional<std::string_view> text = line.textOrNull(m_textColumns[i]);
        group.lengths[i] = text ? int32_t(text->size()) : -1;
        if (text) m_texts.append(*text);
    }
    group.next = next;
    m_groups.push_back(std::move(group));
    return m_groups.size() - 1;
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
    uint32_t* head = headOf(line);
    for (uint32_t at = *head; at != kNone; at = m_groups[at].next)
        if (matches(m_groups[at], line)) return { at, false };
    const size_t added = add(line, *head);
    *head = uint32_t(added);
    return { added, true };
}
