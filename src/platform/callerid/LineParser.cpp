#include "platform/callerid/LineParser.h"

namespace callerid {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(const QByteArray& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What may stand between the digits of a written number.
bool isSeparator(char c)
{
    return isBlank(c) || c == '-' || c == '.' || c == '/' || c == '(' || c == ')';
}

// The digits of a number written in any common way, 3 to 20 of them; anything else (a letter, a
// sign other than a leading +) gives no number. The Korean country code +82 becomes the 0 of a
// number dialled at home, unless that 0 is written too ("+82 (0)2 ..."); other international
// numbers keep their digits.
bool numberOf(const QByteArray& text, QString* number)
{
    qsizetype from = 0;
    const bool international = !text.isEmpty() && text.at(0) == '+';
    if (international) from = 1;
    QString digits;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (isDigit(c))
            digits += QLatin1Char(c);
        else if (!isSeparator(c))
            return false;
    }
    if (international && digits.startsWith(QLatin1String("82"))) {
        digits.remove(0, 2);
        if (!digits.startsWith(QLatin1Char('0'))) digits.prepend(QLatin1Char('0'));
    }
    if (digits.size() < LineParser::MinDigits || digits.size() > LineParser::MaxDigits) return false;
    *number = digits;
    return true;
}

// Day, month and year split by one kind of separator, in any of the orders dates are written in
// ("01.02.2026", "05/12/2026", "2026-12-05"): what the modem prints of a call's date is no number.
bool looksLikeDate(const QByteArray& text)
{
    QList<QByteArray> groups;  // the runs of digits
    QList<QByteArray> between; // what stands between two of them, blanks trimmed
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype from = i;
        const bool digits = isDigit(text.at(i));
        while (i < text.size() && isDigit(text.at(i)) == digits)
            ++i;
        if (digits)
            groups << text.mid(from, i - from);
        else if (!groups.isEmpty() && i < text.size())
            between << trimmedBlanks(text.mid(from, i - from));
    }
    if (groups.size() != 3 || between.size() != 2 || between.at(0) != between.at(1)) return false;
    if (between.at(0) != "." && between.at(0) != "/" && between.at(0) != "-") return false;
    const auto small = [](const QByteArray& g) { return g.size() <= 2 && g.toInt() >= 1 && g.toInt() <= 31; };
    const auto month = [&small](const QByteArray& g) { return small(g) && g.toInt() <= 12; };
    if (groups.at(0).size() == 4) return month(groups.at(1)) && small(groups.at(2));
    if (groups.at(2).size() != 4 && groups.at(2).size() != 2) return false;
    return small(groups.at(0)) && small(groups.at(1)) && (month(groups.at(0)) || month(groups.at(1)));
}

// The digits of a number dialled in Korea: a mobile number, Seoul or another area code, an internet
// telephone, a personal or toll-free number, or a nationwide service number (15xx, 16xx, 18xx), each
// with the number of digits it has.
bool isKoreanNumber(const QString& digits)
{
    static const char* const areaCodes[] = { "031", "032", "033", "041", "042", "043", "044", "051", "052", "053",
        "054", "055", "061", "062", "063", "064" };
    const qsizetype n = digits.size();
    const auto starts = [&digits](const char* prefix) { return digits.startsWith(QLatin1String(prefix)); };
    if (starts("02")) return n == 9 || n == 10;
    for (const char* mobile : { "010", "011", "016", "017", "018", "019" })
        if (starts(mobile)) return n == 10 || n == 11;
    for (const char* area : areaCodes)
        if (starts(area)) return n == 10 || n == 11;
    for (const char* other : { "070", "060", "080" })
        if (starts(other)) return n == 10 || n == 11;
    for (const char* personal : { "0502", "0503", "0504", "0505", "0506", "0507", "0508" })
        if (starts(personal)) return n == 11 || n == 12;
    for (const char* service : { "15", "16", "18" })
        if (starts(service)) return n == 8;
    return false;
}

// A line without a tag is a call only when it is written as a telephone number: a Korean one (a
// leading + stands for the country code), or another country's after its +, at least MinBareDigits
// digits; never a date.
bool isBareCall(const QByteArray& text, QString* number)
{
    if (looksLikeDate(text)) return false;
    QString digits;
    if (!numberOf(text, &digits)) return false;
    // After +82 the number is one dialled at home and begins with its 0.
    const bool foreign = text.startsWith('+') && !digits.startsWith(QLatin1Char('0'));
    if (foreign ? digits.size() < LineParser::MinBareDigits : !isKoreanNumber(digits)) return false;
    *number = digits;
    return true;
}

} // namespace

bool LineParser::parseLine(const QByteArray& line, Call* call)
{
    const QByteArray text = trimmedBlanks(line);
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        // A line with no tag is a call only in a telephone number's shape: dates, times and counters
        // the modem prints ("12/15", "2026.12.15") are digits with separators too.
        if (!isBareCall(text, &call->number)) return false;
        call->kind = 2;
        return true;
    }
    if (trimmedBlanks(text.left(equals)).toUpper() != "NMBR") return false;
    if (!numberOf(trimmedBlanks(text.mid(equals + 1)), &call->number)) return false;
    call->kind = 1;
    return true;
}

bool LineParser::isModemTalk(const QByteArray& line)
{
    const QByteArray text = trimmedBlanks(line).toUpper();
    if (text.isEmpty() || text == "RING" || text == "OK") return true;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) return false;
    const QByteArray tag = trimmedBlanks(text.left(equals));
    return tag == "DATE" || tag == "TIME" || tag == "NAME" || tag == "MESG";
}

QList<Call> LineParser::feed(const QByteArray& bytes, QList<QByteArray>* unread)
{
    QList<Call> calls;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            Call call;
            if (!m_overlong && parseLine(m_line, &call))
                calls << call;
            else if (unread && (m_overlong || !isModemTalk(m_line)))
                *unread << m_line;
            reset();
            continue;
        }
        if (m_overlong) continue;
        if (m_line.size() >= MaxLineBytes) {
            // The beginning stays for the trace; the rest is not kept.
            m_overlong = true;
            continue;
        }
        m_line += c;
    }
    return calls;
}

void LineParser::reset()
{
    m_line.clear();
    m_overlong = false;
}

} // namespace callerid
