// Numbers and dates as text the way the old program's format patterns show them ("#,###,###",
// "#,##0.##", "yyyy-MM-dd", "MM-DD"), the rounding rules of money and quantities, and numeric parsing.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace text {

// A double carries binary noise (1.15 * 100 is 114.99999999999998579); every rounding here first
// brings the value to 15 significant digits, and at most 9 decimals, so a value that is a decimal
// half in intent is treated as that half.

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values outside the qint64 range saturate; NaN gives 0.
qint64 roundHalfEven(double value);
// The same at a number of decimals (0 to 9): roundHalfEven(1.005, 2) == 1.0.
double roundHalfEven(double value, int decimals);

// The gross amount of a goods line: quantity times unit price in whole won, halves to even.
qint64 grossAmount(double quantity, double unitPrice);

// A value in a numeric pattern of one section, as the old Format function shows it:
//   "#" a digit place that shows nothing when the digit would be a leading or trailing zero,
//   "0" a digit place that always shows its digit,
//   "," in the whole part: thousands separators,
//   "." the decimal point, shown only before fraction digits (5 in "#,###.##" gives "5", 0.3 gives
//       "0.3": a shown fraction always has a whole digit before it),
//   anything else in place ("-" in "###-###"); excess whole digits go to the leftmost digit place.
// Fractions are rounded at the last decimal place with halves away from zero (2.5 in "#,###"
// gives "3"). Zero in "#,###,###" gives "". A value that shows no digit other than 0 gets no sign.
QString formatNumber(double value, const QString& pattern);

// A whole number as "#,###,###" shows it ("" for zero), without reading a pattern: for lists that
// format a figure per row.
QString formatGrouped(qint64 value);

// Quantities and unit prices: "0" for zero, "#,###,###.##" when the value has a fraction at two
// decimals, otherwise "#,###,###".
QString formatQuantity(double value);

// A date in an old date pattern: "yyyy" (or "YYYY") the year, "yy" its last two digits, "MM" / "mm"
// the month and "dd" / "DD" the day in two digits ("M" and "d" without padding); everything else
// in place. So both "yyyy-MM-dd" and "YYYY-MM-DD" give 2005-03-09, "MM-DD" gives 03-09.
// A null or invalid date gives "".
QString formatDate(const QDate& date, const QString& pattern);

// A text read as a number the way the old numeric parsing reads it: blanks around it, a leading
// sign, a decimal point and an exponent ("1.5E3", also with "D") are accepted, and thousands
// separators among the whole digits, only between groups of three and never after a leading zero
// ("1,234", "12,345,678.5"; "10,5", "1,23" and "0,500" are no number). Empty text and anything else
// is no number.
std::optional<double> parseNumber(const QString& text);
inline bool isNumeric(const QString& text)
{
    return parseNumber(text).has_value();
}

} // namespace text
