// Texts counted in characters, as the database counts them: a character outside the basic plane is
// one, though it takes two UTF-16 units.
#pragma once

#include <QString>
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

// Whether the character would end a line or a field of a line-based file another program reads:
// a control character (tab, line feed, carriage return, …) or a line or paragraph separator.
inline bool endsLineOrField(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
        || c.category() == QChar::Separator_Paragraph;
}

// A stored text as one field of a line another program reads, whatever the database holds (a name
// stored with its line break by older data): each such character becomes a space, and the
// characters given are left out.
inline QString oneLineField(QStringView s, QStringView dropped = {})
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (dropped.contains(c)) continue;
        out += endsLineOrField(c) ? QChar(u' ') : c;
    }
    return out;
}

} // namespace text
