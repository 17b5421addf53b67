#include "platform/text/TypedFigure.h"

#include "platform/text/Format.h"

namespace text {

QString halfWidthFigure(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19')
            c = QChar(char16_t(u'0' + (u - u'\uFF10')));
        else if (u == u'\uFF0C')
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
