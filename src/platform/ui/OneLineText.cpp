#include "platform/ui/OneLineText.h"

#include <QLineEdit>

namespace ui {

bool breaksTheLine(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    qsizetype kept = 0;
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (breaksTheLine(input.at(i))) {
            if (i < pos) --cursor;
            continue;
        }
        input[kept++] = input.at(i);
    }
    if (kept != input.size()) {
        input.truncate(kept);
        pos = std::max(cursor, 0);
    }
    return Acceptable;
}

void keepOneLine(QLineEdit* box)
{
    // A masked box takes nothing but its digits and literals already.
    if (box->validator() || !box->inputMask().isEmpty()) return;
    box->setValidator(new OneLineValidator(box));
}

void letGoOfOneLine(QLineEdit* box)
{
    if (const auto* own = dynamic_cast<const OneLineValidator*>(box->validator())) {
        box->setValidator(nullptr);
        delete own;
    }
}

} // namespace ui
