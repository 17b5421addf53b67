// The modem's text into calls: whatever way the bytes are cut into chunks, the same calls come out.
#include "platform/callerid/LineParser.h"

#include <gtest/gtest.h>

namespace line_parser_test {

namespace {

using callerid::Call;
using callerid::LineParser;

// Feeds the bytes to one parser in chunks that end at each offset in cuts, so the offsets must
// rise and lie inside the bytes. The last chunk takes whatever follows the final cut, so an empty
// cuts list feeds everything at once. Keeping one parser across the chunks is what lets a line
// begun in one chunk end in the next.
QList<Call> feedInChunks(const QByteArray& bytes, const QList<qsizetype>& cuts)
{
    LineParser parser;
    QList<Call> calls;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        // mid(from, cut - from) takes exactly the bytes between two cuts; for "12\r\n" with cuts
        // {1, 3} the chunks are "1", "2\r" and then "\n".
        calls += parser.feed(bytes.mid(from, cut - from));
        from = cut;
    }
    calls += parser.feed(bytes.mid(from));
    return calls;
}

// Writes calls as "kind:number " pairs only so that a failed comparison prints what the parser
// gave.
std::string describe(const QList<Call>& calls)
{
    std::string text;
    for (const Call& call : calls)
        text += std::to_string(call.kind) + ":" + call.number.toStdString() + " ";
    return text;
}

// In the expected calls, kind 1 is a number read behind an NMBR= tag and kind 2 is a bare line
// taken for a number. In both, the number is reduced to its digits.
TEST(LineParserTest, CallsFromTheModemTextInAnyChunking)
{
    // "NMBR=" plus twenty digits and "+" plus twenty are read, while "+1" plus twenty makes
    // twenty-one digits and is not, so twenty digits is the most a number may have.
    const QByteArray digits20(20, '7');
    // The 15 bytes of "NMBR=0212345678" plus 241 blanks make a 256-byte line; one more blank makes
    // 257.
    const QByteArray spaces241(241, ' ');
    struct Case
    {
        const char* label;
        QByteArray bytes;
        QList<Call> calls;
    };
    const Case cases[] = {
        { "tagged number, CR LF", "NMBR=0212345678\r\n", { { 1, "0212345678" } } },
        { "tag in small letters, blanks round =, dashes", "  nmbr = 02-123-4567  \r", { { 1, "021234567" } } },
        { "mixed case tag ended by LF", "NmBr=0311112222\n", { { 1, "0311112222" } } },
        { "bare number", "0212345678\r\n", { { 2, "0212345678" } } },
        { "bare number with dashes", "010-1234-5678\n", { { 2, "01012345678" } } },
        { "a whole call record, only the number counts",
            "\r\nRING\r\n\r\nDATE=0315\r\nTIME=1432\r\nNAME=KIM\r\nNMBR=0501234567\r\n\r\nRING\r\n",
            { { 1, "0501234567" } } },
        { "withheld and unknown numbers", "P\r\nO\r\nNMBR=P\r\nNMBR=O\r\n", {} },
        { "two and three digits", "12\r\nNMBR=99\r\n0123\r\nNMBR=1-2-3\r\n", { { 1, "123" } } },
        { "twenty digits and twenty-one", "NMBR=" + digits20 + "\r+" + digits20 + "\r+1" + digits20 + "\r",
            { { 1, QString::fromLatin1(digits20) }, { 2, QString::fromLatin1(digits20) } } },
        // Dates, times and counters the modem may print on a line of their own are no calls.
        { "a bare line needs a telephone number's shape",
            "12/15\r\n2026/12/15\r\n1.2.3\r\n2026.12.15\r\n1234567\r\n012345\r\n(2)1234567\r\n+123456\r\n"
            "0123456\r\n+1234567\r\n( 02 )123-4567\r\n",
            { { 2, "1234567" }, { 2, "021234567" } } },
        // A date is never a call, whatever its digits; a number of any Korean shape is.
        { "dates in every order and separator",
            "01.02.2026\r\n05/12/2026\r\n15.08.2026\r\n16-12-2026\r\n2026-01-05\r\n1812/12/12\r\n05.12.26\r\n", {} },
        { "Korean numbers of every shape",
            "1588-1234\r\n1644 5678\r\n18001234\r\n010-1234-5678\r\n011-123-4567\r\n02-123-4567\r\n"
            "02-1234-5678\r\n031-123-4567\r\n(064)712-3456\r\n070-1234-5678\r\n0505-123-4567\r\n0505-1234-5678\r\n"
            "080-123-4567\r\n",
            { { 2, "15881234" }, { 2, "16445678" }, { 2, "18001234" }, { 2, "01012345678" }, { 2, "0111234567" },
                { 2, "021234567" }, { 2, "0212345678" }, { 2, "0311234567" }, { 2, "0647123456" },
                { 2, "07012345678" }, { 2, "05051234567" }, { 2, "050512345678" }, { 2, "0801234567" } } },
        { "digits no Korean number has",
            "1588-12345\r\n1234-5678\r\n02-123-456\r\n010-12-3456\r\n010-1234-56789\r\n034-123-4567\r\n"
            "0501-123-4567\r\n0212345678901\r\n",
            {} },
        { "a tagged number keeps any shape", "NMBR=12/15\r\nNMBR=1234\r\n", { { 1, "1215" }, { 1, "1234" } } },
        { "no digits", "NMBR=\r\n---\r\n-\r\n", {} },
        { "letters among the digits", "NMBR=02A1234567\r\n021234567X\r\n", {} },
        { "another tag or separator", "XNMBR=0212345678\r\nNMBR:0212345678\r\nNAME=0212345678\r\n", {} },
        { "a line of 256 bytes is read", "NMBR=0212345678" + spaces241 + "\r\n", { { 1, "0212345678" } } },
        { "a line of 257 bytes is dropped whole, the next one read",
            "NMBR=0212345678" + spaces241 + " \r\nNMBR=0317778888\r\n", { { 1, "0317778888" } } },
        { "noise", QByteArray("\x00\xff\x1bNMBR=021234\r\n\x80\x81\r\n", 20) + "0212345678\n", { { 2, "0212345678" } } },
        { "a line not yet ended waits", "NMBR=0212345678\r\nNMBR=0319998888", { { 1, "0212345678" } } },
        { "digits grouped by blanks", "010 1234 5678\r\nNMBR= 02 123 4567\r\n",
            { { 2, "01012345678" }, { 1, "021234567" } } },
        { "area code in brackets, dots, slashes", "(02)123-4567\r\n02.123.4567\r\nNMBR=031/777/8888\r\n",
            { { 2, "021234567" }, { 2, "021234567" }, { 1, "0317778888" } } },
        { "+82 stands for the leading 0", "+821012345678\r\nNMBR=+82 2-123-4567\r\n",
            { { 2, "01012345678" }, { 1, "021234567" } } },
        { "+82 with its 0 written too", "+82 (0)2 123 4567\r\n", { { 2, "021234567" } } },
        { "another country keeps its digits", "+1 212 555 0100\r\n", { { 2, "12125550100" } } },
        { "a + not in front, or twice", "02+1234567\r\n++821012345678\r\nNMBR=+\r\n", {} },
        { "other signs among the digits", "02_123_4567\r\n02,123,4567\r\n#0212345678\r\n", {} },
    };

    // Each case must give the same calls fed whole, split once at every inner offset, and fed one
    // byte at a time, so no chunk boundary may change what a line means.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QList<Call> whole = feedInChunks(c.bytes, {});
        EXPECT_EQ(whole, c.calls) << describe(whole);
        // Cuts run from 1 to size - 1 so neither chunk is empty; some cuts fall between a \r and
        // its \n, and the expected calls still have to come out unchanged.
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut) {
            const QList<Call> split = feedInChunks(c.bytes, { cut });
            EXPECT_EQ(split, c.calls) << "cut at " << cut << ": " << describe(split);
        }
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut)
            everyByte << cut;
        EXPECT_EQ(feedInChunks(c.bytes, everyByte), c.calls) << "byte by byte";
    }
}

// Here the second argument of feed collects lines that gave no call. The modem's own lines (RING,
// OK, DATE=, TIME=, NAME=, MESG=, in any case or spacing) are left out, while withheld markers,
// broken numbers, noise and an overlong line's first MaxLineBytes bytes are handed back.
TEST(LineParserTest, LinesWithoutANumberAreHandedBackExceptTheModemsTalk)
{
    const QByteArray spaces300(300, ' ');
    struct Case
    {
        const char* label;
        QByteArray bytes;
        QList<QByteArray> unread;
    };
    const Case cases[] = {
        { "a call record's talk", "\r\nRING\r\nring\r\nOK\r\nDATE=0315\r\nTIME = 1432\r\nname=KIM\r\nMESG=0A\r\n",
            {} },
        { "withheld and unknown", "NMBR=P\r\nO\r\n", { "NMBR=P", "O" } },
        { "a number with letters", "NMBR=02A1234567\n", { "NMBR=02A1234567" } },
        { "noise", QByteArray("\x1b\x80\r", 3), { QByteArray("\x1b\x80", 2) } },
        { "an overlong line, its beginning", "NMBR=0212345678" + spaces300 + "\r\n",
            { ("NMBR=0212345678" + spaces300).left(LineParser::MaxLineBytes) } },
        { "calls are not handed back", "NMBR=0212345678\r\n(02)123-4567\r\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LineParser parser;
        QList<QByteArray> unread;
        // Feeding one byte at a time makes every line cross chunk boundaries, so the collected
        // lines must come back whole, not in pieces.
        for (const char byte : c.bytes)
            parser.feed(QByteArray(1, byte), &unread);
        // Empty lines such as the leading "\r\n" are not handed back either, since the first case
        // expects an empty list.
        EXPECT_EQ(unread, c.unread);
    }
}

// reset() throws away the bytes of an unfinished line, so the next feed starts a fresh line.
TEST(LineParserTest, ResetForgetsALineBegun)
{
    LineParser parser;
    // The line has no end yet, so nothing comes out and "NMBR=02123" stays buffered.
    EXPECT_TRUE(parser.feed("NMBR=02123").isEmpty());
    parser.reset();
    // Had the buffered bytes survived, this would have finished the tagged line
    // "NMBR=021230212345678"; a kind 2 call shows the text was read as a bare line of its own.
    EXPECT_EQ(parser.feed("0212345678\r"), (QList<Call> { { 2, "0212345678" } }));
    // An overlong line's remainder after a reset is a line of its own again.
    EXPECT_TRUE(parser.feed(QByteArray(300, '1')).isEmpty());
    parser.reset();
    // The 300 ones pass the line limit, and the 257-byte case shows such a line is dropped up to
    // its end; after reset() the next line is read on its own and gives its call.
    EXPECT_EQ(parser.feed("0319998888\n"), (QList<Call> { { 2, "0319998888" } }));
}

} // namespace

} // namespace line_parser_test
