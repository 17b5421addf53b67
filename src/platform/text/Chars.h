// Texts counted in characters, as the database counts them: a character outside the basic plane is
// one, though it takes two UTF-16 units.
#pragma once

#include <QStringView>

namespace text {

// Whether a surrogate pair stands at i.
inline bool pairAt(QStringView s, qsizetype i)
{
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate();
}

inline qsizetype charCount(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); i += pairAt(s, i) ? 2 : 1)
        ++n;
    return n;
}

// The UTF-16 units that hold the first `chars` characters of s.
inline qsizetype unitsOfChars(QStringView s, qsizetype chars)
{
    qsizetype i = 0;
    for (; i < s.size() && chars > 0; --chars)
        i += pairAt(s, i) ? 2 : 1;
    return i;
}

// The first `chars` characters of s, for a column of that many: never half a pair, which no column
// can keep.
inline QStringView firstCharsView(QStringView s, qsizetype chars)
{
    return s.first(unitsOfChars(s, chars));
}
inline QString firstChars(QStringView s, qsizetype chars)
{
    return firstCharsView(s, chars).toString();
}

} // namespace text
