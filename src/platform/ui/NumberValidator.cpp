#include "platform/ui/NumberValidator.h"

#include <algorithm>

namespace ui {

NumberValidator::NumberValidator(const QString& pattern, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(pattern), parent)
{
}

QValidator::State NumberValidator::validate(QString& input, int& pos) const
{
    // A Korean input method in its full-width mode types "１,２００": the same figure.
    for (QChar& c : input) {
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
    qsizetype first = 0;
    while (first < input.size() && input.at(first).isSpace())
        ++first;
    qsizetype end = input.size();
    while (end > first && input.at(end - 1).isSpace())
        --end;
    if (first > 0 || end < input.size()) {
        input = input.mid(first, end - first);
        pos = int(std::clamp<qsizetype>(pos - first, 0, input.size()));
    }
    return QRegularExpressionValidator::validate(input, pos);
}

} // namespace ui
