/*
 * Pins the display and reading rules of the text formatting helpers: formatNumber with #, 0,
 * comma, point and literal patterns, the grouped whole-number shortcut, formatQuantity,
 * roundHalfEven for whole numbers and decimals, grossAmount, formatDate and the number readers.
 * Display rounding takes halves away from zero, so 2.5 under #,###,### shows 3. roundHalfEven and
 * grossAmount take halves to even and treat a product lying a hair off a half as that half.
 * parseNumber and isNumeric accept exponents and a plus sign, while readTypedFigure refuses both
 * but takes full-width digits.
 */
#include "platform/text/Format.h"
#include "platform/text/TypedFigure.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace format_test {

namespace {

struct PatternCase
{
    const char* pattern;
    double value;
    const char* shown;
};

TEST(Format, NumberPatternsShowAsTheOldFormatFunction)
{
    // With # places a zero value shows nothing while 0 places force the digit, so 0 gives an empty
    // string under #,###,### yet 0 under #,##0. Digits beyond a literal pattern's places join its
    // leftmost group, so 1234567 under ###-### gives 1234-567. Leading 0 places pad, so 12345
    // under 000-000 gives 012-345.
    const PatternCase cases[] = {
        // money: zero shows nothing, halves away from zero
        { "#,###,###", 0, "" },
        { "#,###,###", 0.4, "" },
        { "#,###,###", -0.4, "" },
        { "#,###,###", 7, "7" },
        { "#,###,###", 1234567, "1,234,567" },
        { "#,###,###", -1234567, "-1,234,567" },
        { "#,###,###", 1234.5, "1,235" },
        { "#,###,###", 2.5, "3" },
        { "#,###,###", 3.5, "4" },
        { "#,###,###", -2.5, "-3" },
        { "#,###,###", 999.5, "1,000" },
        { "#,###,###", 1.15 * 100, "115" },
        { "#,###,###", 9999999999.99, "10,000,000,000" }, // digits beyond the places
        { "##,###,###,###", 12345678901.0, "12,345,678,901" },
        // quantities with decimals: the point only before shown decimals, and a whole digit before it
        { "#,###,###.##", 1234.5, "1,234.5" },
        { "#,###,###.##", 9999999999.99, "9,999,999,999.99" },
        { "#,###,###.##", 0.25, "0.25" },
        { "#,###,###.##", 5, "5" },
        { "#,###,###.##", 1.005, "1.01" }, // 1.00499999... in binary
        { "#,###,###.##", 2.675, "2.68" },
        { "#,###,###.##", -0.125, "-0.13" },
        { "#,###,###.00", 1234.5, "1,234.50" },
        { "#,##0", 0, "0" },
        { "#,##0", -0.4, "0" },
        { "#,##0", 1000, "1,000" },
        { "#,##0", -98765.4, "-98,765" },
        { "#,##0.##", 0, "0" },
        { "#,###,###.##", 0, "" },
        { "#,###,###.##", 0.3, "0.3" },
        { "#,###,###.##", -0.3, "-0.3" },
        { "#,##0.##", 1.5, "1.5" },
        { "0.00", 0, "0.00" },
        { "0.00", 1.5, "1.50" },
        { "0.00", 2.5, "2.50" },
        { "0.00", -1.005, "-1.01" },
        { "0.00", -0.001, "0.00" },
        // digit texts with literals: extra digits go to the leftmost place
        { "###-###", 123456, "123-456" },
        { "###-###", 12345, "12-345" },
        { "###-###", 1234567, "1234-567" },
        { "000-000", 12345, "012-345" },
        { "###-##-#####", 1234567890, "123-45-67890" },
        { "00-00", 315, "03-15" },
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(text::formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.shown))
            << c.pattern << " " << c.value;
}

// The per-row shortcut gives what the pattern gives, at every grouping boundary and both ends.
TEST(Format, GroupedWholeNumbersShowAsTheirPattern)
{
    // 4503599627370496 is 2^52, still exact as a double, so the pattern path can be compared
    // against the shortcut up to it.
    const qint64 values[] = { 0, 1, -1, 12, 999, 1000, -1000, 9999, 123456, 999999, 1000000, -1234567, 12345678,
        123456789, 1234567890, -98765432101, 4503599627370496 };
    for (qint64 v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(text::formatGrouped(v), text::formatNumber(double(v), QStringLiteral("#,###,###")));
    }
    // The qint64 ends cannot pass through a double exactly, so they are checked against
    // written-out texts.
    EXPECT_EQ(text::formatGrouped(std::numeric_limits<qint64>::min()), QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(text::formatGrouped(std::numeric_limits<qint64>::max()), QStringLiteral("9,223,372,036,854,775,807"));
}

TEST(Format, QuantityUsesDecimalsOnlyForFractions)
{
    // With an empty pattern the value is rounded to two decimals, which show only when not zero,
    // so 2.999 gives 3 and 0.001 gives 0.
    const PatternCase cases[] = {
        { "", 0, "0" },
        { "", 0.001, "0" },
        { "", 1500, "1,500" },
        { "", 2.999, "3" },
        { "", 12.5, "12.5" },
        { "", 1234.56, "1,234.56" },
        { "", -3.25, "-3.25" },
        { "", 1.15 * 100, "115" },
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(text::formatQuantity(c.value), QString::fromUtf8(c.shown)) << c.value;
}

// Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. A product lying within rounding noise of
// a half counts as that half, so 1.39 * 1250, held as 1737.4999999999998, gives 1738. Values past
// the qint64 range clamp to its ends, and NaN gives 0.
TEST(Format, RoundHalfEvenDecidesHalvesOnTheDecimalValue)
{
    const struct
    {
        double value;
        qint64 rounded;
    } cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 12.5, 12 },
        { 13.5, 14 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { 1.15 * 100, 115 }, // 114.99999999999999
        { 1.39 * 1250, 1738 }, // 1737.4999999999998, a half in intent
        { 0.17 * 1250, 212 }, // 212.50000000000003
        { 0.1 * 3, 0 },
        { 4503599627370497.0, 4503599627370497 }, // 2^52 + 1: whole, beyond 15 digits
        { -9007199254740992.0, -9007199254740992 }, // 2^53
        { 1e19, std::numeric_limits<qint64>::max() },
        { -1e19, std::numeric_limits<qint64>::min() },
        { std::nan(""), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::roundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Format, RoundHalfEvenAtDecimals)
{
    // formatNumber shows 1.005 as 1.01, but halving to even at two places gives 1.00 here.
    EXPECT_DOUBLE_EQ(text::roundHalfEven(1.005, 2), 1.0);
    EXPECT_DOUBLE_EQ(text::roundHalfEven(1.015, 2), 1.02);
    EXPECT_DOUBLE_EQ(text::roundHalfEven(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(text::roundHalfEven(-1.23456, 2), -1.23);
    EXPECT_DOUBLE_EQ(text::roundHalfEven(12.5, 0), 12.0);
}

TEST(Format, GrossAmountIsWholeWonHalvesToEven)
{
    // The product is rounded to a whole number with halves going to even: 3 * 1000.5 = 3001.5
    // gives 3002, and a negative product keeps its sign.
    EXPECT_EQ(text::grossAmount(3, 1000.5), 3002); // 3001.5
    EXPECT_EQ(text::grossAmount(12.5, 1), 12);
    EXPECT_EQ(text::grossAmount(13.5, 1), 14);
    EXPECT_EQ(text::grossAmount(0.5, 25), 12); // 12.5
    EXPECT_EQ(text::grossAmount(1.15, 100), 115); // 114.99999999999999
    EXPECT_EQ(text::grossAmount(1.39, 1250), 1738); // 1737.4999999999998
    EXPECT_EQ(text::grossAmount(0.17, 1250), 212); // 212.50000000000003
    EXPECT_EQ(text::grossAmount(-3, 1000.5), -3002);
    EXPECT_EQ(text::grossAmount(0, 1234.5), 0);
}

TEST(Format, DatePatterns)
{
    const QDate date(2005, 3, 9);
    EXPECT_EQ(text::formatDate(date, QStringLiteral("yyyy-MM-dd")), QStringLiteral("2005-03-09"));
    // Upper- and lower-case year and day letters read alike, and YY gives two digits.
    EXPECT_EQ(text::formatDate(date, QStringLiteral("YYYY-MM-DD")), QStringLiteral("2005-03-09"));
    EXPECT_EQ(text::formatDate(date, QStringLiteral("MM-DD")), QStringLiteral("03-09"));
    EXPECT_EQ(text::formatDate(date, QStringLiteral("YYYY-MM")), QStringLiteral("2005-03"));
    EXPECT_EQ(text::formatDate(date, QStringLiteral("YY-MM-DD")), QStringLiteral("05-03-09"));
    // Text between the fields is kept as written.
    EXPECT_EQ(text::formatDate(QDate(2026, 12, 25), QString::fromUtf8("YYYY년 MM월 DD일")),
        QString::fromUtf8("2026년 12월 25일"));
    // An invalid date gives an empty string.
    EXPECT_EQ(text::formatDate(QDate(), QStringLiteral("yyyy-MM-dd")), QString());
}

TEST(Format, ParseNumberAcceptsWhatTheOldNumericParsingAccepts)
{
    // Leading zeros, blanks around the text, a sign, exponents written with E or d, and commas
    // between groups of three are all read.
    const struct
    {
        const char* text;
        double value;
    } numbers[] = {
        { "0212345678", 212345678 },
        { " 12 ", 12 },
        { "-1.5", -1.5 },
        { "+7", 7 },
        { "1,234", 1234 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1.5E3", 1500 },
        { "1d2", 100 },
        { "2e-1", 0.2 },
        { "12,345,678.5", 12345678.5 },
        { "-1,234.5", -1234.5 },
        { "999,999", 999999 },
        { "100,000", 100000 },
        { "0", 0 },
        { "0.500", 0.5 },
        { "-0.75", -0.75 },
        { "007", 7 },
    };
    for (const auto& c : numbers) {
        const std::optional<double> parsed = text::parseNumber(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*parsed, c.value) << c.text;
    }
    // Commas must split the whole part into groups of three after a first group that is not zero,
    // and 1e999, beyond a double's range, is refused.
    for (const char* notNumber :
        { "", " ", "abc", "02-123-4567", "(02)1234", "12a", "1e", ",123", "-", ".", "1.2.3", "1e999",
            // separators only between groups of three whole digits
            "10,5", "1,23", "1,2345", "1234,567", "1,,234", "1,234,56", "1,234,", "0.5,5",
            // nor after a leading zero: a mistyped decimal point
            "0,500", "0,001", "-0,750", "+0,750", "00,123", "01,234", "0,000,000", "000,000.5" })
        EXPECT_FALSE(text::isNumeric(QString::fromUtf8(notNumber))) << notNumber;
}

// What the operator types or pastes is read by the number boxes' one rule: full-width digits are
// digits, blanks and line breaks around it go, and no exponent or plus sign is a figure.
TEST(Format, ATypedFigureIsReadAsEveryNumberBoxReadsIt)
{
    // Surrounding blanks and line breaks are dropped, and full-width digits and minus read as
    // their plain forms.
    const struct
    {
        const char* text;
        double value;
    } figures[] = {
        { "1,234.5", 1234.5 },
        { " 1,200\r\n", 1200 },
        { "-20", -20 },
        { "１２０", 120 },
        { "１,２００.５", 1200.5 },
        { "－５", -5 },
        { "0.5", 0.5 },
    };
    for (const auto& c : figures) {
        const std::optional<double> read = text::readTypedFigure(QString::fromUtf8(c.text));
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*read, c.value) << c.text;
    }
    // Exponents, a plus sign, a trailing minus, a blank inside the figure and badly placed commas
    // are refused.
    for (const char* notFigure : { "", "  ", "1e2", "2e5", "1E5", "1d2", "１ｅ５", "+7", "5-", "1-2", "10,5", "0,500",
             "12abc", "1 000", "1.2.3" })
        EXPECT_FALSE(text::readTypedFigure(QString::fromUtf8(notFigure)).has_value()) << notFigure;
}

} // namespace

} // namespace format_test
