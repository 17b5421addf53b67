// The validator of a box or cell that takes a number as text ("-?[0-9,]{0,13}", …): the blanks and
// line breaks around what is pasted or dropped are no part of the number, so " 1,200⏎" reads 1,200
// instead of being refused whole, and full-width digits and signs are the figures they show; what
// remains must still match the pattern.
#pragma once

#include <QRegularExpressionValidator>

namespace ui {

class NumberValidator : public QRegularExpressionValidator
{
public:
    NumberValidator(const QString& pattern, QObject* parent);

    State validate(QString& input, int& pos) const override;
};

} // namespace ui
