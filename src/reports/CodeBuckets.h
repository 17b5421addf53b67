// A year's lines split by counterpart code into ranges, one a thread: each thread lays out whole
// counterparts, and the ranges in order are the list in order.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

// A Null code lists apart, before every other.
constexpr qint64 kNullCode = std::numeric_limits<qint64>::min();

class CodeBuckets
{
public:
    // Widens the codes to split by one line's.
    void see(qint64 code)
    {
        if (code == kNullCode) return;
        m_low = std::min(m_low, code);
        m_high = std::max(m_high, code);
    }

    // Ranges of about equal width, at most threads of them; a short list is not worth the threads.
    void split(size_t lines, int threads)
    {
        constexpr size_t kLinesPerBucket = 500;
        m_count = int(std::clamp<size_t>(lines / kLinesPerBucket, 1, size_t(std::max(threads, 1))));
        m_span = m_high >= m_low ? quint64(m_high) - quint64(m_low) : 0;
    }

    int count() const { return m_count; }

    int of(qint64 code) const
    {
        if (code == kNullCode || m_count == 1) return 0;
        return int(std::min<double>(double(quint64(code) - quint64(m_low)) * m_count / (double(m_span) + 1.0),
            m_count - 1));
    }

private:
    qint64 m_low = std::numeric_limits<qint64>::max();
    qint64 m_high = std::numeric_limits<qint64>::min();
    quint64 m_span = 0;
    int m_count = 1;
};
