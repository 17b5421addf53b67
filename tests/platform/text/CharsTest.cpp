// A text cut to a column's size in characters, as the database counts them: a pair of UTF-16 units
// is one character and is never cut in half.
#include "platform/text/Chars.h"

#include <gtest/gtest.h>

namespace chars_test {

namespace {

const QString kFire = QString::fromUcs4(U"\U0001F525");

TEST(FirstChars, CountsAPairAsOneAndNeverCutsIt)
{
    const struct
    {
        const char* what;
        QString text;
        qsizetype chars;
        QString first;
        qsizetype count;
    } cases[] = {
        { "shorter than the column", QStringLiteral("가나"), 5, QStringLiteral("가나"), 2 },
        { "cut on a plain character", QStringLiteral("가나다라"), 3, QStringLiteral("가나다"), 4 },
        { "a pair at the cut stays whole", QStringLiteral("가나") + kFire + QStringLiteral("다"), 3,
            QStringLiteral("가나") + kFire, 4 },
        { "pairs only", kFire + kFire + kFire, 2, kFire + kFire, 3 },
        { "a lone high surrogate counts as one", QString(QChar(0xd83d)) + QStringLiteral("가"), 1, QString(QChar(0xd83d)), 2 },
        { "no room", QStringLiteral("가"), 0, QString(), 1 },
        { "empty", QString(), 3, QString(), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::firstChars(c.text, c.chars), c.first);
        EXPECT_EQ(text::firstCharsView(c.text, c.chars), c.first);
        EXPECT_EQ(text::charCount(c.text), c.count);
    }
}

} // namespace

} // namespace chars_test
