/*
 * Groups ledger lines by code and up to four texts in a single pass. headOf picks the chain of
 * nodes for a line's code: a Null code has one chain, a small code sits in a table and any other
 * code sits in a map. find walks that chain, testing each node with matches, and when none fits,
 * add writes a new node at the chain's front. The node the last find gave is kept in m_found,
 * which mark and setMark read and write, so those two are valid only after a find.
 */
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

bool LineGroups::matches(const char* node, const Texts& texts) const
{
    const size_t count = m_textColumns.size();
    // Texts follow the NodeHead and one int32 length per text column; a Null text (length -1)
    // stores no bytes, so at moves only past texts that are present.
    const char* at = node + sizeof(NodeHead) + count * sizeof(int32_t);
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view>& text = texts[i];
        int32_t length;
        std::memcpy(&length, node + sizeof(NodeHead) + i * sizeof(int32_t), sizeof length);
        // A Null matches only a Null: an empty text has length 0 and fails this test.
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

uint32_t LineGroups::add(const Texts& texts, uint32_t next)
{
    const size_t count = m_textColumns.size();
    size_t size = sizeof(NodeHead) + count * sizeof(int32_t);
    for (size_t i = 0; i < count; ++i)
        if (texts[i]) size += texts[i]->size();
    // Rounded up to a multiple of 4 so every node and its header words stay 4-byte aligned: with
    // four text columns, 12 + 16 + 5 text bytes = 33 becomes 36.
    size = (size + 3) & ~size_t(3);
    const size_t at = m_nodes.size();
    // Nodes are found by 32-bit places: more texts than that is more than a year file holds.
    if (at + size > kNone) throw std::bad_alloc();
    if (m_nodes.capacity() < at + size) m_nodes.reserve(std::max(at + size, 2 * m_nodes.capacity()));
    m_nodes.resize(at + size);
    char* node = m_nodes.data() + at;
    // next is the chain's previous first node, so the new group goes in at the front; its mark
    // starts at 0.
    const NodeHead head { next, uint32_t(m_count++), 0 };
    std::memcpy(node, &head, sizeof head);
    char* text = node + sizeof(NodeHead) + count * sizeof(int32_t);
    for (size_t i = 0; i < count; ++i) {
        const int32_t length = texts[i] ? int32_t(texts[i]->size()) : -1;
        std::memcpy(node + sizeof(NodeHead) + i * sizeof(int32_t), &length, sizeof length);
        if (length > 0) {
            std::memcpy(text, texts[i]->data(), size_t(length));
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
    // Negative codes and codes from 2^22 up go to the map; a small code grows the table to at
    // least double its size, new slots set to kNone.
    if (code < 0 || code >= kSmallCodes) return &m_firstOfCode.try_emplace(code, kNone).first->second;
    if (size_t(code) >= m_firstOfSmallCode.size())
        m_firstOfSmallCode.resize(std::max<size_t>(size_t(code) + 1, m_firstOfSmallCode.size() * 2), kNone);
    return &m_firstOfSmallCode[size_t(code)];
}

std::pair<size_t, bool> LineGroups::find(const dao::RowView& line)
{
    uint32_t* first = headOf(line);
    // The group is most likely far off in memory: it is fetched while the engine hands over the
    // line's texts, not after.
    if (*first != kNone) __builtin_prefetch(m_nodes.data() + *first);
    Texts texts;
    for (size_t i = 0; i < m_textColumns.size(); ++i)
        texts[i] = line.textOrNull(m_textColumns[i]);
    for (uint32_t at = *first; at != kNone;) {
        const char* node = m_nodes.data() + at;
        NodeHead head;
        std::memcpy(&head, node, sizeof head);
        if (matches(node, texts)) {
            m_found = at;
            return { head.group, false };
        }
        at = head.next;
    }
    // first still points into the table, the map or m_firstOfNullCode: add grows only m_nodes, so
    // the pointer stays valid.
    const uint32_t added = add(texts, *first);
    *first = added;
    m_found = added;
    return { m_count - 1, true };
}

uint32_t LineGroups::mark() const
{
    Q_ASSERT(m_found != kNone);
    uint32_t mark;
    // memcpy reads the field at its byte offset without assuming the char buffer holds a NodeHead
    // object.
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
    // With no ASCII capital the text is returned as it is; otherwise only A-Z change, e.g. "ABc가"
    // gives "abc가".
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
