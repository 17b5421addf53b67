#include "platform/text/TypedFigure.h"

#include "platform/text/Format.h"

namespace text {

QString asciiDigits(QString text, int* pos)
{
    qsizetype kept = 0;
    int cursor = pos ? *pos : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (c > u'9' && QChar::category(c) == QChar::Number_DecimalDigit) {
            // A digit outside the basic plane takes two units and leaves one.
            if (pair && pos && i + 1 < *pos) --cursor;
            text[kept++] = QChar(char16_t(u'0' + QChar::digitValue(c)));
            if (pair) ++i;
            continue;
        }
        text[kept++] = text.at(i);
    }
    text.truncate(kept);
    if (pos) *pos = std::max(cursor, 0);
    return text;
}

QString halfWidthFigure(QString text, int* pos)
{
    text = asciiDigits(std::move(text), pos);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == u'\uFF0C')
            c = QLatin1Char(',');
        else if (u == u'\uFF0D')
            c = QLatin1Char('-');
        else if (u == u'\uFF0E')
            c = QLatin1Char('.');
    }
    return text;
}

std::optional<double> readTypedFigure(const QString& text)
{
    const QString figure = halfWidthFigure(text).trimmed();
    // Only digits, separators, the point and a leading minus: the number boxes take nothing else,
    // so a cell reads no exponent and no plus sign that a box would refuse.
    for (qsizetype i = 0; i < figure.size(); ++i) {
        const QChar c = figure.at(i);
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && c != u',' && c != u'.' && !(c == u'-' && i == 0)) return std::nullopt;
    }
    return parseNumber(figure);
}

} // namespace text
