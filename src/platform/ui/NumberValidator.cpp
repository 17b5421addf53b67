#include "platform/ui/NumberValidator.h"

#include <algorithm>

namespace ui {

NumberValidator::NumberValidator(const QString& pattern, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(pattern), parent)
{
}

QValidator::State NumberValidator::validate(QString& input, int& pos) const
{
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
