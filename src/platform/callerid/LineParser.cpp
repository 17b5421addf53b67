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

// Written as a number is dialled: a leading + or 0 (an area code may stand in brackets), and at
// least MinBareDigits digits.
bool looksLikeTelephoneNumber(const QByteArray& text)
{
    qsizetype first = 0;
    while (first < text.size() && (text.at(first) == '(' || isBlank(text.at(first))))
        ++first;
    if (first >= text.size() || (text.at(first) != '0' && text.at(first) != '+')) return false;
    int digits = 0;
    for (const char c : text)
        if (isDigit(c)) ++digits;
    return digits >= LineParser::MinBareDigits;
}

} // namespace

bool LineParser::parseLine(const QByteArray& line, Call* call)
{
    const QByteArray text = trimmedBlanks(line);
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        // A line with no tag is a call only in a telephone number's shape: dates, times and counters
        // the modem prints ("12/15", "2026.12.15") are digits with separators too.
        if (!looksLikeTelephoneNumber(text) || !numberOf(text, &call->number)) return false;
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
