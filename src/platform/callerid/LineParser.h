// The caller-ID modem's text, turned into calls: bytes in any chunks, lines ended by CR or LF. A line
// "NMBR=<number>" (tag in any case, blanks around "=") is a call of kind 1; a line that is a number
// alone is a call of kind 2 when it is a telephone number of a Korean shape (a mobile, area-code,
// internet, personal, toll-free or 15xx/16xx/18xx service number, each with its own count of
// digits) or another country's written after its +; a date ("01.02.2026", "05/12/2026") never is.
// A number may be written in any common way: digits grouped by blanks, dashes, dots, slashes or an
// area code in brackets ("(02)123-4567", "02.123.4567"), or in the international form, where a
// leading +82 stands for the 0 of a number dialled at home ("+821012345678" is 01012345678).
// Everything else the modem says (RING, DATE, TIME, NAME, the "P" and "O" of a withheld or unknown
// number, noise) is no call.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace callerid {

struct Call
{
    qint16 kind = 0; // 1 from an NMBR line, 2 from a bare number line
    QString number;  // digits only

    bool operator==(const Call&) const = default;
};

class LineParser
{
public:
    // A longer line is noise, not a number: it is dropped whole, up to its end.
    static constexpr int MaxLineBytes = 256;
    // A number is delivered with this many digits only.
    static constexpr int MinDigits = 3;
    // A line without a tag, another country's number after its +, needs at least this many.
    static constexpr int MinBareDigits = 7;
    static constexpr int MaxDigits = 20;

    // The calls completed by these bytes, in order; a line not yet ended waits for the next chunk.
    // Each ended line that held no number and is not the modem's usual talk around a call (RING, OK,
    // DATE, TIME, NAME, MESG, empty lines) goes into `unread` when given, an overlong one cut to
    // MaxLineBytes, so that a call the parser could not read leaves a trace.
    QList<Call> feed(const QByteArray& bytes, QList<QByteArray>* unread = nullptr);
    // Forgets a line begun (the port closed in the middle of it).
    void reset();

    // One whole line without its end: the call it carries, if any.
    static bool parseLine(const QByteArray& line, Call* call);
    // A line without a call that every call brings along, not worth a trace.
    static bool isModemTalk(const QByteArray& line);

private:
    QByteArray m_line;
    bool m_overlong = false;
};

} // namespace callerid
