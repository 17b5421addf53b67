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

// Digits and dashes only, 3 to 20 digits: the digits; anything else gives no number.
bool numberOf(const QByteArray& text, QString* number)
{
    QString digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += QLatin1Char(c);
        } else if (c != '-') {
            return false;
        }
    }
    if (digits.size() < LineParser::MinDigits || digits.size() > LineParser::MaxDigits) return false;
    *number = digits;
    return true;
}

} // namespace

bool LineParser::parseLine(const QByteArray& line, Call* call)
{
    const QByteArray text = trimmedBlanks(line);
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        if (!numberOf(text, &call->number)) return false;
        call->kind = 2;
        return true;
    }
    if (trimmedBlanks(text.left(equals)).toUpper() != "NMBR") return false;
    if (!numberOf(trimmedBlanks(text.mid(equals + 1)), &call->number)) return false;
    call->kind = 1;
    return true;
}

QList<Call> LineParser::feed(const QByteArray& bytes)
{
    QList<Call> calls;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            Call call;
            if (!m_overlong && parseLine(m_line, &call)) calls << call;
            reset();
            continue;
        }
        if (m_overlong) continue;
        if (m_line.size() >= MaxLineBytes) {
            m_overlong = true;
            m_line.clear();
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
