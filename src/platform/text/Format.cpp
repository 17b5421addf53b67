// Rounding works on the decimal digits of a value, not on the double, so that halves are decided
// on the value as written rather than on its binary approximation.
#include "platform/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace text {

namespace {

// A non-negative decimal number as digit texts, with its sign beside it.
struct Decimal
{
    bool negative = false;
    std::string whole; // no leading zeros; empty for a whole part of zero
    std::string fraction;

    bool isZero() const { return whole.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// The value at 15 significant digits and at most 9 decimals: the digits a double can be trusted
// with, and the point below which differences are noise of the arithmetic.
Decimal cleaned(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    // std::to_chars: exact and, unlike printf, free of the locale's decimal point.
    char probe[32];
    const auto probeEnd
        = std::to_chars(probe, probe + sizeof probe, magnitude, std::chars_format::scientific, 14).ptr;
    int exponent = 0;
    std::from_chars(std::find(probe, probeEnd, 'e') + 1, probeEnd, exponent);
    const int decimals = std::clamp(14 - exponent, 0, 9);

    char fixed[400]; // DBL_MAX has 309 whole digits
    const auto fixedEnd
        = std::to_chars(fixed, fixed + sizeof fixed, magnitude, std::chars_format::fixed, decimals).ptr;
    const std::string digits(fixed, fixedEnd);

    const size_t point = digits.find('.');
    d.whole = digits.substr(0, point);
    if (point != std::string::npos) d.fraction = digits.substr(point + 1);
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    return d;
}

enum class Halves { Even, AwayFromZero };

// Cuts the fraction to exactly `places` digits.
Decimal rounded(Decimal d, int places, Halves halves)
{
    const size_t keep = size_t(std::max(places, 0));
    if (d.fraction.size() <= keep) {
        d.fraction.resize(keep, '0');
        return d;
    }
    std::string kept = d.whole + d.fraction.substr(0, keep);
    const char next = d.fraction[keep];
    bool up;
    if (halves == Halves::AwayFromZero || next != '5') {
        up = next >= '5';
    } else {
        const bool beyondHalf = d.fraction.find_first_not_of('0', keep + 1) != std::string::npos;
        const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        up = beyondHalf || lastOdd;
    }
    if (up) {
        auto it = kept.rbegin();
        for (; it != kept.rend() && *it == '9'; ++it)
            *it = '0';
        if (it == kept.rend())
            kept.insert(kept.begin(), '1');
        else
            ++*it;
    }
    d.whole = kept.substr(0, kept.size() - keep);
    d.fraction = kept.substr(kept.size() - keep);
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    return d;
}

bool isDigitPlace(QChar c)
{
    return c == u'#' || c == u'0';
}

} // namespace

qint64 roundHalfEven(double value)
{
    if (std::isnan(value)) return 0;
    // 2^63 and beyond are whole already and do not fit.
    if (value >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    // Sums of whole amounts are whole already; below 10^15 the decimal reading below keeps every
    // digit of them, so they need none of it.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return qint64(value);
    const Decimal d = rounded(cleaned(value), 0, Halves::Even);
    if (d.whole.empty()) return 0;
    // Parsed with its sign so that the most negative value still fits.
    const std::string textForm = (d.negative ? "-" : "") + d.whole;
    qint64 result = 0;
    std::from_chars(textForm.data(), textForm.data() + textForm.size(), result);
    return result;
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    const Decimal d = rounded(cleaned(value), std::clamp(decimals, 0, 9), Halves::Even);
    const std::string textForm
        = (d.negative ? "-" : "") + (d.whole.empty() ? "0" : d.whole) + "." + d.fraction + "0";
    double result = 0;
    std::from_chars(textForm.data(), textForm.data() + textForm.size(), result);
    return result;
}

qint64 grossAmount(double quantity, double unitPrice)
{
    return roundHalfEven(quantity * unitPrice);
}

QString formatGrouped(qint64 value)
{
    if (value == 0) return QString();
    // Digits from the right, a separator before every fourth; the magnitude as unsigned so the
    // smallest 64-bit number has one.
    char buffer[32];
    char* at = buffer + sizeof buffer;
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    int digits = 0;
    while (magnitude != 0) {
        if (digits > 0 && digits % 3 == 0) *--at = ',';
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    }
    if (value < 0) *--at = '-';
    return QString::fromLatin1(at, buffer + sizeof buffer - at);
}

QString formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value)) return QString();

    const qsizetype point = pattern.indexOf(u'.');
    QString wholePattern = point < 0 ? pattern : pattern.left(point);
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = wholePattern.contains(u',');
    wholePattern.remove(u',');

    int fractionPlaces = 0;
    int fractionMinimum = 0; // the places up to the last "0" always show
    for (QChar c : fractionPattern) {
        if (isDigitPlace(c)) {
            ++fractionPlaces;
            if (c == u'0') fractionMinimum = fractionPlaces;
        }
    }
    const Decimal d = rounded(cleaned(value), fractionPlaces, Halves::AwayFromZero);

    std::string fraction = d.fraction;
    while (int(fraction.size()) > fractionMinimum && fraction.back() == '0')
        fraction.pop_back();

    int wholePlaces = 0;
    int firstZero = -1;
    for (QChar c : wholePattern) {
        if (isDigitPlace(c)) {
            if (c == u'0' && firstZero < 0) firstZero = wholePlaces;
            ++wholePlaces;
        }
    }
    std::string whole = d.whole;
    const int wholeMinimum = firstZero < 0 ? 0 : wholePlaces - firstZero;
    if (int(whole.size()) < wholeMinimum) whole.insert(0, size_t(wholeMinimum) - whole.size(), '0');

    // The whole part fills its digit places from the right; the text is built backwards.
    QString wholeText;
    int placesLeft = wholePlaces;
    int emitted = 0;
    auto remaining = whole.rbegin();
    auto emitDigit = [&]() {
        if (grouping && emitted > 0 && emitted % 3 == 0) wholeText.prepend(u',');
        wholeText.prepend(QChar::fromLatin1(*remaining++));
        ++emitted;
    };
    for (qsizetype i = wholePattern.size() - 1; i >= 0; --i) {
        const QChar c = wholePattern.at(i);
        if (!isDigitPlace(c)) {
            wholeText.prepend(c);
            continue;
        }
        if (--placesLeft == 0) {
            while (remaining != whole.rend())
                emitDigit();
        } else if (remaining != whole.rend()) {
            emitDigit();
        }
    }
    if (wholePlaces == 0) {
        while (remaining != whole.rend())
            emitDigit();
    }

    QString fractionText;
    size_t next = 0;
    for (QChar c : fractionPattern) {
        if (!isDigitPlace(c))
            fractionText.append(c);
        else if (next < fraction.size())
            fractionText.append(QChar::fromLatin1(fraction[next++]));
    }

    // A fraction that shows no digit takes no point with it ("5", not "5."), and a fraction that shows
    // digits always stands behind a whole digit ("0.3", not ".3").
    const bool fractionShown = !fraction.empty();
    if (fractionShown && std::none_of(wholeText.cbegin(), wholeText.cend(), [](QChar c) { return c.isDigit(); }))
        wholeText.append(u'0');

    QString result;
    if (d.negative && !d.isZero()) result.append(u'-');
    result.append(wholeText);
    if (fractionShown) result.append(u'.').append(fractionText);
    return result;
}

QString formatQuantity(double value)
{
    const Decimal d = rounded(cleaned(value), 2, Halves::AwayFromZero);
    if (d.isZero()) return QStringLiteral("0");
    if (d.fraction == "00") return formatNumber(value, QStringLiteral("#,###,###"));
    return formatNumber(value, QStringLiteral("#,###,###.##"));
}

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid()) return QString();
    QString result;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        if (c == u'y') {
            if (run >= 3)
                result += QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
            else
                result += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'));
        } else if (c == u'm') {
            result += QStringLiteral("%1").arg(date.month(), run >= 2 ? 2 : 1, 10, QChar(u'0'));
        } else if (c == u'd') {
            result += QStringLiteral("%1").arg(date.day(), run >= 2 ? 2 : 1, 10, QChar(u'0'));
        } else {
            result += pattern.mid(i, run);
        }
        i += run;
    }
    return result;
}

std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    std::string mantissa;
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto isDigit = [&](qsizetype at) { return at < n && trimmed.at(at) >= u'0' && trimmed.at(at) <= u'9'; };

    if (i < n && (trimmed.at(i) == u'+' || trimmed.at(i) == u'-')) {
        if (trimmed.at(i) == u'-') mantissa += '-';
        ++i;
    }
    bool anyDigit = false;
    // Separators stand between groups of three: "10,5" is a mistyped decimal, not 105. A grouped
    // number begins with a digit that counts: "0,500" is a mistyped 0.500, not 500.
    int groupDigits = 0;
    bool grouped = false;
    const qsizetype firstDigit = i;
    while (isDigit(i) || (anyDigit && i < n && trimmed.at(i) == u',')) {
        if (trimmed.at(i) == u',') {
            if (grouped ? groupDigits != 3 : groupDigits > 3 || trimmed.at(firstDigit) == u'0')
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            mantissa += char(trimmed.at(i).unicode());
            anyDigit = true;
            ++groupDigits;
        }
        ++i;
    }
    if (grouped && groupDigits != 3) return std::nullopt;
    if (i < n && trimmed.at(i) == u'.') {
        mantissa += '.';
        ++i;
        while (isDigit(i)) {
            mantissa += char(trimmed.at(i++).unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < n && QStringLiteral("eEdD").contains(trimmed.at(i))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (trimmed.at(j) == u'+' || trimmed.at(j) == u'-'))
            exponent += char(trimmed.at(j++).unicode());
        if (!isDigit(j)) return std::nullopt;
        while (isDigit(j))
            exponent += char(trimmed.at(j++).unicode());
        mantissa += exponent;
        i = j;
    }
    if (i != n) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), value);
    if (error != std::errc() || end != mantissa.data() + mantissa.size())
        return std::nullopt; // out of the double range
    return value;
}

} // namespace text
