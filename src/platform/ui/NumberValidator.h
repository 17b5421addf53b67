// The validator of a box or cell that takes a number as text ("-?[0-9,]{0,13}", …): the blanks and
// line breaks around what is pasted or dropped are no part of the number, so " 1,200⏎" reads 1,200
// instead of being refused whole, and full-width digits and signs are the figures they show; what
// remains must still match the pattern.
#pragma once

#include <QRegularExpressionValidator>

class QLineEdit;

namespace ui {

class NumberValidator : public QRegularExpressionValidator
{
public:
    // On a line edit, what arrives whole (a paste by key, menu or middle button, a drop, an input
    // method's text) and leaves no figure in the box is refused aloud, through ui::refuseEntry: the
    // operator saw it go in and would save the box without it. A typed key that makes no number goes
    // nowhere, as in any number box.
    NumberValidator(const QString& pattern, QObject* parent);

    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the text, put where the box would put it, leaves a number; if not, says so.
    bool accepts(QLineEdit* box, const QString& arriving, int at = -1);
};

} // namespace ui
