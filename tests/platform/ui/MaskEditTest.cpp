// The masked box: digits go into the digit places around the literals whether or not the operator
// types the literals, other characters are refused, and a box showing only literals is empty.
#include "platform/ui/MaskEdit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MaskEdit, TypedTextAgainstThePattern)
{
    struct Case
    {
        const char* pattern;
        const char* typed;
        const char* shown;
        const char* clip;
    };
    const Case cases[] = {
        { "###-##-#####", "", "   -  -     ", "" },
        { "###-##-#####", "1234567890", "123-45-67890", "1234567890" },
        { "###-##-#####", "123-45-67890", "123-45-67890", "1234567890" },
        { "###-##-#####", "12", "12 -  -     ", "12" },
        { "###-##-#####", "ab-c", "   -  -     ", "" },
        { "###", "1", "1  ", "1" },
        { "###", "1234", "123", "123" },
        // Letters of the pattern are literals, not letter places of an input mask.
        { "A#-#", "57", "A5-7", "57" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.typed);
        ui::MaskEdit box(QString::fromLatin1(c.pattern));
        box.setCursorPosition(0);
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.clipText(), QString::fromLatin1(c.clip));
        EXPECT_EQ(box.isBlank(), QString::fromLatin1(c.clip).isEmpty());
    }
}

// A stored value is put back into the pattern by setText, with or without its literals.
TEST(MaskEdit, StoredDigitsShowInThePattern)
{
    ui::MaskEdit box(QStringLiteral("###-##-#####"));
    box.setText(QStringLiteral("1234567890"));
    EXPECT_EQ(box.text(), QStringLiteral("123-45-67890"));
    box.setText(QString());
    EXPECT_TRUE(box.isBlank());
    EXPECT_EQ(box.text(), QStringLiteral("--"));

    // A new pattern starts from an empty box; an empty pattern is a plain box.
    box.setText(QStringLiteral("1234567890"));
    box.setPattern(QString());
    EXPECT_TRUE(box.isBlank());
    QTest::keyClicks(&box, QStringLiteral("a-1"));
    EXPECT_EQ(box.clipText(), QStringLiteral("a-1"));
}

} // namespace
