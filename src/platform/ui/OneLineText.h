// A one-line box holds one line: a line break, a tab or another control character that a paste, a
// drop or an input method brings becomes one blank as it arrives (a line break at the end, as a copied
// cell ends with, goes), so that a pasted "Lee\r\nEvil" can never become a line of its own in a list
// the program writes for another program, and neither do its two words run into one ("Lee Evil"), nor
// a figure with a break inside into another figure ("1 2" is refused where "12" would be taken).
// The desktop's rules put it on every box that checks its text no other way; a number box's or
// masked box's own check refuses such characters already. What the operator typed stays as typed (a
// name, an address or a memo keeps its full-width "２"); only a box for a telephone number, a code or
// a figure reads every script's digits as the digits 0-9, as every number box does.
#pragma once

#include <QValidator>

class QLineEdit;

namespace ui {

// The text is taken first as the operator sees it: composed, without invisible characters (see
// text::asSeen).
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Whether the character has no place in a one-line text.
bool breaksTheLine(QChar c);

// The text as one line: breaks at its end dropped, each other break (CR LF as one) a blank. pos, a
// cursor in the text, moves with the characters before it.
QString oneLine(const QString& text, int* pos = nullptr);

// Puts the check on the box unless it checks its text otherwise (a validator of its own, or an input
// mask).
void keepOneLine(QLineEdit* box);
// Takes the check off again, before the box is given an input mask.
void letGoOfOneLine(QLineEdit* box);

// Marks the box as one for a telephone number, a code or a figure: every script's digits typed,
// pasted or dropped into it become the digits 0-9 they show.
void readDigitsAsDigits(QLineEdit* box);

} // namespace ui
