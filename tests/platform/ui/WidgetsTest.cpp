// A box's size in characters: typed, pasted and set text is cut at whole characters, where it came
// in, so the box never holds half a character nor fewer characters than its column takes.
#include "platform/ui/Widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace widgets_test {

namespace {

const QString kFire = QString::fromUcs4(U"\U0001F525"); // one character, two UTF-16 units

void typeKey(QLineEdit* box, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
}

void paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

TEST(BoxSize, TextIsCutAtWholeCharactersWhereItCameIn)
{
    const struct
    {
        const char* what;
        QString start;
        int cursor; // -1: at the end
        std::function<void(QLineEdit*)> act;
        QString shown;
        int cursorAfter;
    } cases[] = {
        { "a letter typed into a full box", QStringLiteral("abcde"), -1,
            [](QLineEdit* b) { QTest::keyClicks(b, QStringLiteral("f")); }, QStringLiteral("abcde"), 5 },
        { "a paste past the end", QStringLiteral("ab"), -1,
            [](QLineEdit* b) { paste(b, QStringLiteral("cdefg")); }, QStringLiteral("abcde"), 5 },
        { "a paste of wide characters after an odd count of letters", QStringLiteral("ab"), -1,
            [](QLineEdit* b) { paste(b, kFire.repeated(6)); }, QStringLiteral("ab") + kFire.repeated(3), 8 },
        { "a paste in the middle keeps the text after it", QStringLiteral("abcd"), 2,
            [](QLineEdit* b) { paste(b, QStringLiteral("XYZ")); }, QStringLiteral("abXcd"), 3 },
        { "a wide character typed into the last place", QStringLiteral("abcd"), -1,
            [](QLineEdit* b) { typeKey(b, kFire); }, QStringLiteral("abcd") + kFire, 6 },
        { "and one more finds no room", QStringLiteral("abcd") + kFire, -1,
            [](QLineEdit* b) { typeKey(b, kFire); }, QStringLiteral("abcd") + kFire, 6 },
        { "Hangul typed past the end", QStringLiteral("가나다"), -1,
            [](QLineEdit* b) {
                for (const QChar ch : QStringLiteral("라마바"))
                    typeKey(b, ch);
            },
            QStringLiteral("가나다라마"), 5 },
        { "a text set by the window", QString(), -1,
            [](QLineEdit* b) { b->setText(kFire.repeated(7)); }, kFire.repeated(5), 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit box;
        ui::setMaxChars(&box, 5);
        box.setText(c.start);
        box.setCursorPosition(c.cursor < 0 ? int(c.start.size()) : c.cursor);
        c.act(&box);
        EXPECT_EQ(box.text(), c.shown);
        EXPECT_EQ(box.cursorPosition(), c.cursorAfter);
    }
}

TEST(BoxSize, ALimitSetAgainReplacesTheOldOneAndCutsWhatNoLongerFits)
{
    QLineEdit box;
    ui::setMaxChars(&box, 11);
    box.setText(QStringLiteral("12345678901"));
    EXPECT_EQ(ui::maxChars(&box), 11);
    ui::setMaxChars(&box, 50);
    EXPECT_EQ(ui::maxChars(&box), 50);
    box.setText(QStringLiteral("경유 ") + kFire.repeated(60));
    EXPECT_EQ(box.text(), QStringLiteral("경유 ") + kFire.repeated(47));
    ui::setMaxChars(&box, 2);
    EXPECT_EQ(box.text(), QStringLiteral("경유"));
    ui::setMaxChars(&box, 0);
    box.setText(kFire.repeated(60));
    EXPECT_EQ(box.text(), kFire.repeated(60)) << "no limit";
}

} // namespace

} // namespace widgets_test
