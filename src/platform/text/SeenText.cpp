#include "platform/text/SeenText.h"

#include "platform/text/Chars.h"

#include <algorithm>

namespace text {

bool invisible(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

QString asSeen(const QString& text, int* pos)
{
    const qsizetype at = pos ? std::clamp<qsizetype>(*pos, 0, text.size()) : -1;
    QString kept;
    kept.reserve(text.size());
    qsizetype keptBeforeCursor = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (i >= at && keptBeforeCursor < 0) keptBeforeCursor = kept.size();
        const qsizetype units = pairAt(text, i) ? 2 : 1;
        const char32_t c = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (!invisible(c)) kept.append(QStringView(text).mid(i, units));
        i += units;
    }
    if (keptBeforeCursor < 0) keptBeforeCursor = kept.size();
    QString composed = kept.normalized(QString::NormalizationForm_C);
    if (pos) {
        // A cursor between two jamo that became one syllable stands after the syllable.
        const qsizetype before = kept.left(keptBeforeCursor).normalized(QString::NormalizationForm_C).size();
        *pos = int(std::min(before, composed.size()));
    }
    return composed;
}

bool showsNothingInName(char32_t c)
{
    switch (c) {
    case 0x034F: // combining grapheme joiner
    case 0x115F: // Hangul choseong filler
    case 0x1160: // Hangul jungseong filler
    case 0x3164: // Hangul filler
    case 0xFFA0: // halfwidth Hangul filler
        return true;
    default:
        return invisible(c);
    }
}

QString asName(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = pairAt(text, i) ? 2 : 1;
        const char32_t c
            = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (!showsNothingInName(c)) kept.append(QStringView(text).mid(i, units));
        i += units;
    }
    // Every blank at either end: spaces, tabs and line breaks, the no-break and full-width spaces
    // (all of them white space to Qt).
    return kept.normalized(QString::NormalizationForm_C).trimmed();
}

bool differsFromSeen(const QString& text)
{
    // Below the combining marks nothing composes and nothing is invisible but the soft hyphen.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300 && c.unicode() != 0xad; }))
        return false;
    return asSeen(text) != text;
}

} // namespace text
