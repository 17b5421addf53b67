#include "platform/text/Cp949.h"

#include <gtest/gtest.h>

namespace cp949_test {

namespace {

struct LengthCase
{
    const char* text; // UTF-8
    int bytes;
};

TEST(Cp949, ByteLengthsCountDoubleByteAndUnrepresentableCharacters)
{
    const LengthCase cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "가나", 4 },
        { "가a", 3 },
        { "가나다abc", 9 },
        { "똠", 2 }, // extended Hangul: missing from EUC-KR, present in CP949
        { "丁①€", 6 }, // hanja and symbols of the code page
        { "é", 1 }, // not in the code page: one "?"
        { "😀", 1 }, // outside the BMP: one "?" for the pair
        { "a😀똠b", 5 },
    };
    for (const LengthCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(text::cp949Length(text), c.bytes) << c.text;
        EXPECT_EQ(text::toCp949(text).size(), c.bytes) << c.text;
    }
}

TEST(Cp949, ConvertsToTheCodePageBytes)
{
    EXPECT_EQ(text::toCp949(QString::fromUtf8("가a")),
        QByteArray("\xB0\xA1"
                   "a"));
    EXPECT_EQ(text::toCp949(QString::fromUtf8("똠")), QByteArray("\x8C\x63"));
    EXPECT_EQ(text::toCp949(QString::fromUtf8("a😀é가")), QByteArray("a??\xB0\xA1"));
    EXPECT_EQ(text::toCp949(QString()), QByteArray());
}

TEST(Cp949, RoundTripsRepresentableText)
{
    const QString text = QString::fromUtf8("서울시 강남구 똠방각하 丁 ①② € ~\\ 123-4567");
    EXPECT_EQ(text::fromCp949(text::toCp949(text)), text);
}

TEST(Cp949, BadBytesDecodeAsReplacementCharacters)
{
    EXPECT_EQ(text::fromCp949(QByteArray("a\x80"
                                         "b")),
        QStringLiteral("a\uFFFDb"));
    // A lead byte without its second byte, as a byte range cut in a character leaves it.
    EXPECT_EQ(text::fromCp949(QByteArray("a\xB0")), QStringLiteral("a\uFFFD"));
}

// The counting table is built apart from the conversion; every BMP character must agree with it.
TEST(Cp949, CountingAgreesWithConversionForEveryBmpCharacter)
{
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const QString one { QChar(char16_t(cp)) };
        ASSERT_EQ(text::cp949Length(one), text::toCp949(one).size()) << "U+" << std::hex << unsigned(cp);
    }
}

TEST(Cp949, LoneSurrogateCountsAsOneQuestionMark)
{
    const QString text = QString(QChar(char16_t(0xD800))) + u'a';
    EXPECT_EQ(text::cp949Length(text), 2);
    EXPECT_EQ(text::toCp949(text), QByteArray("?a"));
}

} // namespace

} // namespace cp949_test
