// A one-line box holds one line: a line break or another control character that a key, a paste, a
// drop or an input method brings is dropped as it arrives, so that a pasted "Lee\r\nEvil" can never
// become a line of its own in a list the program writes for another program. The desktop's rules put
// it on every box that checks its text no other way; a number box's or masked box's own check
// refuses such characters already.
#pragma once

#include <QValidator>

class QLineEdit;

namespace ui {

class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Whether the character has no place in a one-line text.
bool breaksTheLine(QChar c);

// Puts the check on the box unless it checks its text otherwise (a validator of its own, or an input
// mask).
void keepOneLine(QLineEdit* box);
// Takes the check off again, before the box is given an input mask.
void letGoOfOneLine(QLineEdit* box);

} // namespace ui
