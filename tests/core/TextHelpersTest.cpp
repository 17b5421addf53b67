/*
 * Checks the text, date and list-filling helpers against fixed expectations: lengths and cuts
 * counted in CP949 bytes, the text form of variant values, fixed-width fields, phone number
 * formatting, the last day of a month and filling year and month lists. Most tests are tables of
 * cases run in a loop, each failure printed with the input that caused it. The fill helpers are
 * tried on both a QComboBox and a QListWidget, and checked to append without selecting.
 */
#include "core/TextHelpers.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace text_helpers_test {

namespace {

// Source literals are UTF-8, so Korean text is converted here to come out as QString characters
// rather than raw bytes.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Each Korean syllable counts 2 bytes and each ASCII character 1; e.g. "서울 강남구 123" is 5 syllables
// × 2 + 2 spaces + 3 digits = 15, and the emoji, outside the code page, counts 1, giving 2 for
// "a😀".
TEST(TextHelpers, ByteLengthsInCp949)
{
    const struct
    {
        const char* text;
        int bytes;
    } cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "가나", 4 },
        { "가a", 3 },
        { "서울 강남구 123", 15 },
        { "똠", 2 },
        { "a😀", 2 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetByteLen(u8(c.text)), c.bytes) << c.text;
        // The two length helpers must agree on every case.
        EXPECT_EQ(LenAnsi(u8(c.text)), c.bytes) << c.text;
    }
}

// Start is a 1-based byte position: in "ab가c" the bytes are a=1, b=2, 가=3–4, c=5, so start 2 with
// length 3 takes "b가"; in "가나다" start 5 with length 100 runs to the end and gives "다", and start 7
// lies past the 6 bytes and gives "".
TEST(TextHelpers, MidAnsiCutsByBytes)
{
    const struct
    {
        const char* text;
        int start;
        int length;
        const char* part;
    } cases[] = {
        { "가나다", 3, 2, "나" },
        { "가나다", 5, 100, "다" },
        { "가나다", 7, 2, "" },
        { "가나다", 1, 0, "" },
        { "ab가c", 2, 3, "b가" },
        // A range that starts on the second byte of a character or ends after the first leaves
        // that character out.
        { "ab가c", 4, 2, "c" },
        { "가나다", 1, 3, "가" },
        { "가나다", 2, 2, "" },
        // The CP949 form, converted back: a character outside the code page is "?".
        { "a😀b", 1, 3, "a?b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidAnsi(u8(c.text), c.start, c.length), u8(c.part))
            << c.text << " " << c.start << " " << c.length;
}

// Doubles come out in their shortest form: -0.0 gives "0", 0.1 + 0.2 gives "0.3" and not the long
// binary expansion, and 1e15 switches to "1E+15"; a null variant and a null string both give an
// empty string.
TEST(TextHelpers, NullToStrGivesTheTextForm)
{
    EXPECT_EQ(NullToStr(QVariant()), QString());
    EXPECT_EQ(NullToStr(QVariant(QMetaType(QMetaType::QString))), QString());
    EXPECT_EQ(NullToStr(QString()), QString());
    EXPECT_EQ(NullToStr(0), QStringLiteral("0"));
    EXPECT_EQ(NullToStr(0.0), QStringLiteral("0"));
    EXPECT_EQ(NullToStr(-0.0), QStringLiteral("0"));
    EXPECT_EQ(NullToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(NullToStr(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(NullToStr(-1234.25), QStringLiteral("-1234.25"));
    EXPECT_EQ(NullToStr(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(NullToStr(qint64(123456789012)), QStringLiteral("123456789012"));
    EXPECT_EQ(NullToStr(u8("홍길동")), u8("홍길동"));
    EXPECT_EQ(NullToStr(QDate(2005, 3, 9)), QStringLiteral("2005-03-09"));
    EXPECT_EQ(NullToStr(true), QStringLiteral("True"));
}

// A value shorter than the width is padded on the left, and a longer one keeps its leftmost
// characters ("123456789" at width 5 gives "12345"); a null value pads to all blanks.
TEST(TextHelpers, FixWidthPadsOrCutsToExactWidth)
{
    const struct
    {
        QVariant value;
        int width;
        const char* field;
    } cases[] = {
        { 12345, 8, "   12345" },
        { QStringLiteral("123456789"), 5, "12345" },
        { QVariant(), 4, "    " },
        { QString(), 3, "   " },
        { QStringLiteral("1,234"), 5, "1,234" },
        { 1.5, 4, " 1.5" },
        { u8("가나"), 3, " 가나" }, // characters, not bytes
        { QStringLiteral("abc"), 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixWidth(c.value, c.width), u8(c.field))
            << c.value.toString().toStdString() << " " << c.width;
}

// A zero or negative count gives an empty string.
TEST(TextHelpers, Stars)
{
    EXPECT_EQ(Stars(3), QStringLiteral("***"));
    EXPECT_EQ(Stars(0), QString());
    EXPECT_EQ(Stars(-2), QString());
}

// localPart is preset to a marker so each case shows whether FormatTelNo wrote it at all; e.g.
// "(031)123-4567" is first reduced to the digits 0311234567, and a leading 02 takes two digits as
// the area code, giving "02-1234-5678" for ten digits.
TEST(TextHelpers, FormatTelNo)
{
    const QString untouched = QStringLiteral("untouched");
    const struct
    {
        const char* text;
        const char* result;
        const char* localPart; // nullptr: not written
    } cases[] = {
        { "0212345678", "02-1234-5678", "1234-5678" },
        { "021234567", "02-123-4567", "123-4567" },
        { "0311234567", "031-123-4567", "123-4567" },
        { "01012345678", "010-1234-5678", "1234-5678" },
        { "012345678", "012-34-5678", "34-5678" },
        { "01234567", "0123-4567", "0123-4567" },
        { "1234567", "123-4567", "123-4567" },
        { "123456", "12-3456", "12-3456" },
        { "02-123-4567", "02-123-4567", "123-4567" },
        { "12345", "12345", nullptr },
        { "021234", "02--1234", "-1234" }, // an empty exchange
        { "abcdef", "", nullptr }, // no digits at all
        { "(031)123-4567", "031-123-4567", "123-4567" },
        { "tel 1234", "1234", nullptr }, // too short to split once reduced to digits
        { "02-345", "02345", nullptr }, // no room for an exchange
        { "1-2345", "1-2345", "1-2345" },
    };
    for (const auto& c : cases) {
        QString localPart = untouched;
        EXPECT_EQ(FormatTelNo(u8(c.text), localPart), u8(c.result)) << c.text;
        EXPECT_EQ(localPart, c.localPart ? u8(c.localPart) : untouched) << c.text;
    }
}

// Months past 12 carry into later years and month 0 falls back to December of the year before:
// 2007 with month 14 is February 2008, a leap year, so 29; 1900 is not a leap year. Text is
// trimmed and parsed, and a non-numeric year or a null month gives an invalid QDate.
TEST(TextHelpers, LastDayOfMonth)
{
    const struct
    {
        QVariant year;
        QVariant month;
        QDate last;
    } cases[] = {
        { 2004, 2, QDate(2004, 2, 29) },
        { 2005, 2, QDate(2005, 2, 28) },
        { 2000, 2, QDate(2000, 2, 29) },
        { 1900, 2, QDate(1900, 2, 28) },
        { 2005, 4, QDate(2005, 4, 30) },
        { 2005, 12, QDate(2005, 12, 31) },
        { 2005, 13, QDate(2006, 1, 31) },
        { 2007, 14, QDate(2008, 2, 29) },
        { 2005, 25, QDate(2007, 1, 31) },
        { 2005, 0, QDate(2004, 12, 31) },
        { QStringLiteral("2004"), QStringLiteral("02"), QDate(2004, 2, 29) },
        { QStringLiteral(" 2005 "), 3.0, QDate(2005, 3, 31) },
        { QStringLiteral("abcd"), 2, QDate() },
        { 2005, QVariant(), QDate() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LastDayOfMonth(c.year, c.month), c.last)
            << c.year.toString().toStdString() << "-" << c.month.toString().toStdString();
}

// From 2005 the years run from 2000 to 2011, five before and six after; a second call appends
// twelve more rather than replacing them, and neither call changes the current item, so "keep"
// stays chosen.
TEST(TextHelpers, FillYearComboAppendsTwelveYearsWithoutSelecting)
{
    QComboBox combo;
    FillYearCombo(&combo, QStringLiteral("2005"));
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(combo.itemText(11), QStringLiteral("2011"));
    EXPECT_EQ(combo.currentIndex(), -1);

    FillYearCombo(&combo, QStringLiteral("2005"));
    EXPECT_EQ(combo.count(), 24);
    EXPECT_EQ(combo.itemText(12), QStringLiteral("2000"));
    EXPECT_EQ(combo.currentIndex(), -1);

    QComboBox chosen;
    chosen.addItem(QStringLiteral("keep"));
    FillYearCombo(&chosen, QStringLiteral("1999"));
    EXPECT_EQ(chosen.count(), 13);
    EXPECT_EQ(chosen.currentText(), QStringLiteral("keep"));

    QListWidget list;
    // On a list widget the same rule holds: from 2026 the years run 2021 to 2032, appended twice.
    FillYearCombo(&list, QStringLiteral("2026"));
    FillYearCombo(&list, QStringLiteral("2026"));
    ASSERT_EQ(list.count(), 24);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("2021"));
    EXPECT_EQ(list.item(11)->text(), QStringLiteral("2032"));
    EXPECT_EQ(list.currentRow(), -1);
}

// Months go after whatever is already in the widget, so with "x" first, "01" is item 1 and "12" is
// item 12.
TEST(TextHelpers, FillMonthComboAppendsTwoDigitMonths)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("x"));
    FillMonthCombo(&combo);
    ASSERT_EQ(combo.count(), 13);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("01"));
    EXPECT_EQ(combo.itemText(12), QStringLiteral("12"));

    QListWidget list;
    FillMonthCombo(&list);
    // On a list the month helper selects nothing.
    ASSERT_EQ(list.count(), 12);
    EXPECT_EQ(list.item(8)->text(), QStringLiteral("09"));
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

} // namespace

} // namespace text_helpers_test
