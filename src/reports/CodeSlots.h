// Something kept per counterpart code over a pass through a year of lines. Codes are small numbers
// handed out one by one: a plain table finds them without hashing; anything else goes to a map.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <unordered_map>
#include <vector>

template <class T> class CodeSlots
{
public:
    T& operator[](qint64 code)
    {
        // The plain table never outgrows a few megabytes, whatever code a line carries.
        constexpr qint64 kSmallCodes = qint64(16 << 20) / qint64(sizeof(T));
        if (code < 0 || code >= kSmallCodes) return m_others[code];
        if (size_t(code) >= m_small.size())
            m_small.resize(std::min<size_t>(
                std::max<size_t>(size_t(code) + 1, m_small.size() * 2), size_t(kSmallCodes)));
        return m_small[size_t(code)];
    }

    // A code's slot, or nullptr when it has none: a look that changes nothing, for threads that only
    // read.
    const T* find(qint64 code) const
    {
        if (code >= 0 && size_t(code) < m_small.size()) return &m_small[size_t(code)];
        const auto found = m_others.find(code);
        return found == m_others.end() ? nullptr : &found->second;
    }

    // visit(code, slot) for every slot there is, taken or not.
    template <class Visit> void forEach(const Visit& visit) const
    {
        for (size_t code = 0; code < m_small.size(); ++code)
            visit(qint64(code), m_small[code]);
        for (const auto& [code, slot] : m_others)
            visit(code, slot);
    }

    // Gives the slots' memory back.
    void clear()
    {
        std::vector<T>().swap(m_small);
        std::unordered_map<qint64, T>().swap(m_others);
    }

private:
    std::vector<T> m_small;
    std::unordered_map<qint64, T> m_others;
};
