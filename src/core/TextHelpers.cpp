#include "core/TextHelpers.h"

#include "platform/text/Cp949.h"
#include "platform/text/Format.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QMetaType>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// A whole number from a number or a digit text; fractions round as the old conversion to an
// integer did (halves to even).
std::optional<qint64> wholeNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const std::optional<double> number = text::parseNumber(value.toString());
        if (!number) return std::nullopt;
        return text::roundHalfEven(*number);
    }
    default:
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) return std::nullopt;
        return text::roundHalfEven(number);
    }
}

// A double as the old program's text conversion wrote it: at most the given significant digits, no
// trailing zeros, and an exponent ("1E+15") only for very large or very small values.
QString numberText(double value, int significantDigits)
{
    char buffer[64];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits)
              .ptr;
    QString result = QString::fromLatin1(buffer, end - buffer);
    result.replace(u'e', u'E');
    return result == QLatin1String("-0") ? QStringLiteral("0") : result;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringList yearEntries(const QString& year)
{
    bool ok = false;
    const int centre = year.trimmed().toInt(&ok);
    QStringList entries;
    if (!ok) return entries;
    for (int y = centre - 5; y <= centre + 6; ++y)
        entries << QString::number(y);
    return entries;
}

QStringList monthEntries()
{
    QStringList entries;
    for (int m = 1; m <= 12; ++m)
        entries << QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
    return entries;
}

// Adding to an empty combo box would make its first entry current; the selectors are filled
// without a selection, so the previous current entry (or none) is put back.
void appendKeepingSelection(QComboBox* combo, const QStringList& entries)
{
    const int current = combo->currentIndex();
    combo->addItems(entries);
    if (combo->currentIndex() != current) combo->setCurrentIndex(current);
}

} // namespace

int GetByteLen(const QString& text)
{
    return text::cp949Length(text);
}

int LenAnsi(const QString& text)
{
    return int(text::toCp949(text).size());
}

// A double-byte character that the byte range cuts in two (the range starts on its second byte or
// ends after its first) is left out: half a character cannot come back as text, and leaving it out
// keeps the result within the range's bytes. Callers cut at character boundaries anyway.
QString MidAnsi(const QString& text, int start, int length)
{
    const QByteArray bytes = text::toCp949(text);
    const qsizetype from = std::max(start, 1) - 1;
    if (length <= 0 || from >= bytes.size()) return QString();
    const qsizetype to = std::min<qsizetype>(from + length, bytes.size());

    qsizetype first = -1;
    qsizetype last = -1;
    qsizetype offset = 0;
    for (qsizetype i = 0; i < text.size() && offset < to;) {
        int units = 1;
        const qsizetype end = offset + text::cp949CharLength(text, i, &units);
        if (offset >= from && end <= to) {
            if (first < 0) first = offset;
            last = end;
        }
        offset = end;
        i += units;
    }
    if (first < 0) return QString();
    return text::fromCp949(bytes.mid(first, last - first));
}

QString NullToStr(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return numberText(value.toDouble(), 15);
    case QMetaType::Float:
        return numberText(double(value.toFloat()), 7);
    case QMetaType::QDate:
        return text::formatDate(value.toDate(), QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        // Dates print in the short-date form the program sets while it runs; a time of day only when
        // there is one.
        const QDateTime moment = value.toDateTime();
        if (moment.time() == QTime(0, 0)) return moment.toString(QStringLiteral("yyyy-MM-dd"));
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QString FixWidth(const QVariant& value, int width)
{
    if (width <= 0) return QString();
    const QString textForm = NullToStr(value);
    if (textForm.isEmpty()) return QString(width, u' ');
    if (textForm.size() >= width) return textForm.left(width);
    return textForm.rightJustified(width, u' ');
}

QString Stars(int n)
{
    return n > 0 ? QString(n, u'*') : QString();
}

// A text that comes down to five digits starting with "02" has no room for an exchange after the
// two-digit area code; it is returned as those digits and the local part is left untouched, as for
// any other text that is not formatted.
QString FormatTelNo(const QString& text, QString& localPart)
{
    if (text.size() <= 5) return text;

    QString number = text;
    if (!text::isNumeric(text)) {
        number.clear();
        for (QChar c : text) {
            if (isAsciiDigit(c)) number.append(c);
        }
    }
    if (number.size() <= 4 || !text::isNumeric(number)) return number;

    qsizetype areaCode = 0;
    if (number.startsWith(QLatin1String("02")))
        areaCode = 2;
    else if (number.size() > 8 && number.startsWith(u'0'))
        areaCode = 3;

    const QString line = number.right(4);
    if (areaCode == 0) {
        const QString result = number.left(number.size() - 4) + u'-' + line;
        localPart = result;
        return result;
    }
    const qsizetype exchangeLength = number.size() - areaCode - 4;
    if (exchangeLength < 0) return number;
    const QString exchange = number.mid(areaCode, exchangeLength);
    localPart = exchange + u'-' + line;
    return number.left(areaCode) + u'-' + localPart;
}

QDate LastDayOfMonth(const QVariant& year, const QVariant& month)
{
    const std::optional<qint64> y = wholeNumber(year);
    const std::optional<qint64> m = wholeNumber(month);
    if (!y || !m) return QDate();
    // Months counted from year 0 so that any month, also 0 or one beyond 12, lands in its year.
    const qint64 following = *y * 12 + *m; // the month after, counted from 0
    qint64 followingYear = following / 12;
    qint64 followingMonth = following % 12;
    if (followingMonth < 0) {
        followingMonth += 12;
        --followingYear;
    }
    return QDate(int(followingYear), int(followingMonth) + 1, 1).addDays(-1);
}

void FillYearCombo(QComboBox* combo, const QString& year)
{
    appendKeepingSelection(combo, yearEntries(year));
}

void FillYearCombo(QListWidget* list, const QString& year)
{
    list->addItems(yearEntries(year));
}

void FillMonthCombo(QComboBox* combo)
{
    appendKeepingSelection(combo, monthEntries());
}

void FillMonthCombo(QListWidget* list)
{
    list->addItems(monthEntries());
}

QString WithoutDashes(QString text)
{
    return text.remove(QLatin1Char('-'));
}

QString RegistrationText(const QString& digits)
{
    const auto number = text::parseNumber(digits);
    return number ? text::formatNumber(*number, QStringLiteral("###-##-#####")) : digits;
}
