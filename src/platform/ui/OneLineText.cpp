#include "platform/ui/OneLineText.h"

#include "platform/text/SeenText.h"
#include "platform/text/TypedFigure.h"

#include <QLineEdit>

#include <algorithm>

namespace ui {

bool breaksTheLine(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString oneLine(const QString& text, int* pos)
{
    QString line;
    line.reserve(text.size());
    qsizetype end = text.size();
    // The line break a copied cell or line ends with belongs to no word.
    while (end > 0 && breaksTheLine(text.at(end - 1)))
        --end;
    const qsizetype at = pos ? std::clamp<qsizetype>(*pos, 0, text.size()) : -1;
    int cursor = -1;
    for (qsizetype i = 0; i < end; ++i) {
        if (i >= at && cursor < 0) cursor = int(line.size());
        if (!breaksTheLine(text.at(i))) {
            line += text.at(i);
            continue;
        }
        // "홍길동\r\n010-1234-5678" is two words: a break stands between them as one blank, so
        // neither runs into the other, and a figure with a break inside stays no figure.
        if (text.at(i) == u'\r' && i + 1 < end && text.at(i + 1) == u'\n') ++i;
        line += u' ';
    }
    if (pos) *pos = cursor < 0 ? int(line.size()) : cursor;
    return line;
}

namespace {

// The box's mark that it holds a telephone number, a code or a figure.
constexpr char kDigitsAsDigits[] = "orvaneDigitsAsDigits";

} // namespace

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    // Counted, compared and stored as it looks: a name pasted as separate jamo or with a zero-width
    // space after it is the name typed by keys.
    if (text::differsFromSeen(input)) input = text::asSeen(input, &pos);
    const bool digits = parent() && parent()->property(kDigitsAsDigits).toBool();
    bool plain = true;
    for (const QChar c : input) {
        if (breaksTheLine(c) || (digits && (c.isSurrogate() || (c.unicode() > u'9' && c.isDigit())))) {
            plain = false;
            break;
        }
    }
    if (plain) return Acceptable;
    QString line = oneLine(input, &pos);
    if (digits) line = text::asciiDigits(line, &pos);
    if (line != input) input = line;
    return Acceptable;
}

void keepOneLine(QLineEdit* box)
{
    // A masked box takes nothing but its digits and literals already.
    if (box->validator() || !box->inputMask().isEmpty()) return;
    box->setValidator(new OneLineValidator(box));
}

void readDigitsAsDigits(QLineEdit* box)
{
    box->setProperty(kDigitsAsDigits, true);
}

void letGoOfOneLine(QLineEdit* box)
{
    if (const auto* own = dynamic_cast<const OneLineValidator*>(box->validator())) {
        box->setValidator(nullptr);
        delete own;
    }
}

} // namespace ui
