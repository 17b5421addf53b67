#include "support/AltKeys.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace altkeys {

namespace {

// The characters other layouts put on their keys, and which Alt brings as text with them.
const QString kLayoutCharacters = QStringLiteral("&é\"'(-è_çà)=²ù*µ^$"  // French
                                                 "äöüßÄÖÜ§°´`"           // German
                                                 "ñÑ¿¡ç"                 // Spanish
                                                 "йцукЖЭ"                // Russian
                                                 "αβγΩ"                  // Greek
                                                 "ㅂㅈㄷㄱㅅ"            // Korean, with Hangul mode off
                                                 "ろぬ€£¥");

// The key code X11 gives a character: the character itself, upper case (Qt's letter keys).
Qt::Key keyOf(QChar c)
{
    return Qt::Key(c.toUpper().unicode());
}

const Qt::KeyboardModifiers kAltForms[] = {
    Qt::AltModifier,
    Qt::AltModifier | Qt::ShiftModifier,
    Qt::AltModifier | Qt::ControlModifier,
    Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier,
};

constexpr qsizetype kFormCount = sizeof(kAltForms) / sizeof(kAltForms[0]);

void addForms(QList<Press>& presses, Qt::Key key, QChar c, Qt::KeyboardModifiers extra = {})
{
    for (const Qt::KeyboardModifiers modifiers : kAltForms) {
        const bool shifted = modifiers & Qt::ShiftModifier;
        presses.append({ key, QString(shifted ? c.toUpper() : c.toLower()), modifiers | extra });
    }
}

} // namespace

std::string Press::name() const
{
    QString keys = QKeySequence(key | (modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier))).toString();
    if (modifiers & Qt::KeypadModifier) keys += QStringLiteral(" (pad)");
    if (modifiers & Qt::GroupSwitchModifier) keys += QStringLiteral(" (group)");
    return QStringLiteral("%1 typing \"%2\"").arg(keys, text).toStdString();
}

QList<Press> withAlt(Range range, Forms forms)
{
    QList<Press> presses;
    for (char16_t code = 0x20; code <= 0xff; ++code) {
        const QChar c(code);
        if (!c.isPrint()) continue;
        // Qt names a letter's key by its capital; a small letter is the same key.
        if (c.isLower() && c.toUpper() != c && c.toUpper().unicode() <= 0xff) continue;
        if (range == WithoutLettersAndDigits && code < 0x80 && c.isLetterOrNumber()) continue;
        addForms(presses, keyOf(c), c);
    }
    for (const QChar c : kLayoutCharacters)
        addForms(presses, keyOf(c), c);
    // The number pad's digits and signs.
    for (const QChar c : QStringLiteral("0123456789.+-*/"))
        addForms(presses, keyOf(c), c, Qt::KeypadModifier);
    // A key whose symbol Qt has no code for still brings its text.
    addForms(presses, Qt::Key_unknown, QChar(u'ʃ'));
    if (forms == EveryForm) return presses;
    QList<Press> turns;
    for (qsizetype i = 0; i < presses.size(); i += kFormCount)
        turns.append(presses[i + (i / kFormCount) % kFormCount]);
    return turns;
}

QList<Press> withAltGr()
{
    QList<Press> presses;
    for (const QChar c : QStringLiteral("@€{\\[]}|~"))
        for (const Qt::KeyboardModifiers modifiers :
            { Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::GroupSwitchModifier) })
            presses.append({ keyOf(c), QString(c), modifiers });
    return presses;
}

void send(QWidget* widget, const Press& press)
{
    // A key may close the window it was sent to; what follows then goes nowhere.
    const QPointer<QWidget> to(widget);
    const bool alt = press.modifiers & Qt::AltModifier;
    if (alt) QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_Alt, QString(), Qt::AltModifier);
    if (to) QTest::sendKeyEvent(QTest::Press, widget, press.key, press.text, press.modifiers);
    if (to) QTest::sendKeyEvent(QTest::Release, widget, press.key, press.text, press.modifiers);
    if (to && alt) QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_Alt, QString(), Qt::NoModifier);
}

} // namespace altkeys
