// A box's size in characters: typed, pasted and set text is cut at whole characters, where it came
// in, so the box never holds half a character nor fewer characters than its column takes.
#include "platform/ui/Widgets.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <random>
#include <vector>
#include <gtest/gtest.h>

namespace widgets_test {

namespace {

const QString kFire = QString::fromUcs4(U"\U0001F525"); // one character, two UTF-16 units

// Sends the whole text as one key event, so a two-unit character such as kFire arrives as one
// insertion rather than unit by unit.
void typeKey(QLineEdit* box, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
}

// Goes through the system clipboard and the Paste shortcut, so the box's own paste path meets the
// limit.
void paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

TEST(BoxSize, TextIsCutAtWholeCharactersWhereItCameIn)
{
    // Each case gets a fresh box limited to five characters, and cursor positions are in UTF-16
    // units: "ab" plus three kFire ends at 2 + 3×2 = 8, five kFire at 10.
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
        // The cursor is placed before acting so the middle paste lands at 2. "abcd" leaves one
        // place, so only "X" of "XYZ" goes in, giving "abXcd" with the cursor at 3.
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
    // The three characters of "경유 " plus 47 kFire make the 50 the new limit allows, though the
    // text is 3 + 94 = 97 units long.
    box.setText(QStringLiteral("경유 ") + kFire.repeated(60));
    EXPECT_EQ(box.text(), QStringLiteral("경유 ") + kFire.repeated(47));
    // Lowering the limit cuts the text already shown, keeping its first two characters.
    ui::setMaxChars(&box, 2);
    EXPECT_EQ(box.text(), QStringLiteral("경유"));
    // Set to 0, the box takes all 60 kFire characters, so 0 means no limit.
    ui::setMaxChars(&box, 0);
    box.setText(kFire.repeated(60));
    EXPECT_EQ(box.text(), kFire.repeated(60)) << "no limit";
}

} // namespace


// The first text of the largest advance, measured one by one: what the bounded search must find.
qsizetype widestMeasured(const QFontMetrics& metrics, const std::vector<QString>& texts)
{
    // -1 stays the answer for an empty list. Every advance exceeds -1, so a list of empty texts
    // answers 0.
    qsizetype widest = -1;
    int widestAdvance = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Strictly greater: a later text of equal advance never replaces an earlier one, so the
        // first of equals wins.
        if (const int advance = metrics.horizontalAdvance(texts[i]); advance > widestAdvance) {
            widestAdvance = advance;
            widest = qsizetype(i);
        }
    }
    return widest;
}

// Names as a dealer's list holds them: Hangul, Latin of narrow and wide letters, digits, brackets,
// now and then a tab, an emoji, a combining mark, a lone surrogate or nothing at all.
std::vector<QString> mixedNames(unsigned seed, int count)
{
    // std::mt19937's sequence for a given seed is fixed by the standard, so each seed gives the
    // same names on every platform.
    std::mt19937 random(seed);
    const QString pieces[] = { QStringLiteral("가"), QStringLiteral("힣"), QStringLiteral("상회"), QStringLiteral("i"),
        QStringLiteral("l"), QStringLiteral("W"), QStringLiteral("M"), QStringLiteral("1"), QStringLiteral(" "),
        QStringLiteral("("), QStringLiteral("\t"), QString::fromUcs4(U"\U0001F525"), QString::fromUcs4(U"e\u0301"),
        QString(QChar(0xd800)), QStringLiteral("ff"), QStringLiteral("AV") };
    std::vector<QString> names;
    for (int i = 0; i < count; ++i) {
        QString name;
        // Lengths run from 0 to 11 pieces, so empty names occur too.
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k) {
            // The odd pieces are rare, as in a real list.
            const size_t piece = random() % 40;
            // Draws 0-15 pick one of the sixteen pieces, at 1 in 40 each. Draws 16-39 fall back on
            // the first three Hangul pieces, eight draws each, so "가" comes up 9 times in 40.
            name += piece < std::size(pieces) ? pieces[piece] : pieces[piece % 3];
        }
        names.push_back(name);
    }
    return names;
}

TEST(WidestText, FindsTheTextMeasuringEveryOneFinds)
{
    const struct
    {
        const char* what;
        std::vector<QString> texts;
    } cases[] = {
        { "none", {} },
        { "a short list, measured whole", { QStringLiteral("iii"), QStringLiteral("WW"), QStringLiteral("가") } },
        { "empty texts only", std::vector<QString>(100) },
        { "many narrow letters lose to a few wide ones", [] {
             // Among 499 longer texts of narrow letters, one shorter text of wide letters sits at
             // 300, so a search by length alone would answer 0.
             std::vector<QString> texts(500, QStringLiteral("iiiiiiiiiiii"));
             texts[300] = QStringLiteral("WWWWWWWW");
             return texts;
         }() },
        { "of equals, the first", [] {
             std::vector<QString> texts(500, QStringLiteral("가나"));
             // The equal widest texts sit at 100 and 400, so the answer must be 100.
             texts[100] = texts[400] = QStringLiteral("가나다라");
             return texts;
         }() },
        { "a tab runs to its stop", [] {
             std::vector<QString> texts(500, QStringLiteral("가나다라마바"));
             texts[250] = QStringLiteral("a\tb");
             return texts;
         }() },
        { "mixed names", mixedNames(7, 3000) },
        { "other mixed names", mixedNames(11, 3000) },
    };
    // A family that is not installed is replaced by Qt's nearest match. Both sides measure with
    // the same metrics, so the comparison holds whichever font is used.
    const QFont fonts[] = { QFont(QStringLiteral("NanumGothic"), 10), QFont(QStringLiteral("NanumGothicCoding"), 9),
        QFont(QStringLiteral("DejaVu Sans"), 11) };
    for (const QFont& font : fonts) {
        const QFontMetrics metrics(font);
        for (const auto& c : cases) {
            SCOPED_TRACE(font.family().toStdString() + ": " + c.what);
            // widestText gets only a count and a reader of one text by index. The case passes if
            // its index equals the one that measuring every text in turn gives.
            const qsizetype widest = ui::widestText(metrics, qsizetype(c.texts.size()),
                [&](qsizetype i) { return c.texts[size_t(i)]; });
            EXPECT_EQ(widestMeasured(metrics, c.texts), widest);
        }
    }
}

} // namespace widgets_test
