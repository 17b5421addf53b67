// CP949 conversions over glibc iconv, with the descriptors opened once for the program's one thread.
#include "platform/text/Cp949.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace text {

namespace {

const iconv_t noDescriptor = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// Opened on first use and kept: opening a descriptor loads the conversion module, which costs
// far more than a conversion of a field. Not thread-safe; the program converts on one thread.
class Descriptor
{
public:
    Descriptor(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == noDescriptor)
            qCritical("CP949 conversion unavailable: iconv_open(%s, %s) failed", to, from);
    }
    ~Descriptor()
    {
        if (m_cd != noDescriptor) iconv_close(m_cd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool isValid() const { return m_cd != noDescriptor; }

    // Converts what it can into out from *in; stops at the first byte sequence it cannot
    // convert (errno EILSEQ or EINVAL) or at the end. Returns false on such a stop.
    bool convert(const char** in, size_t* inLeft, char** out, size_t* outLeft)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // start from the initial state
        return iconv(m_cd, const_cast<char**>(in), inLeft, out, outLeft) != static_cast<size_t>(-1);
    }

private:
    iconv_t m_cd;
};

Descriptor& encoder()
{
    static Descriptor cd("CP949", "UTF-8");
    return cd;
}

Descriptor& decoder()
{
    static Descriptor cd("UTF-8", "CP949");
    return cd;
}

int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1; // a stray continuation byte
}

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

// CP949 byte length of every BMP code unit, asked of the converter once so that counting
// never converts. Surrogates stay 1: a pair, and a lone half, both come out as one "?".
const std::array<std::uint8_t, 0x10000>& lengthTable()
{
    static const std::array<std::uint8_t, 0x10000> table = [] {
        std::array<std::uint8_t, 0x10000> t;
        t.fill(1);
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            char utf8[3];
            size_t inLeft;
            if (cp < 0x800) {
                utf8[0] = char(0xC0 | (cp >> 6));
                utf8[1] = char(0x80 | (cp & 0x3F));
                inLeft = 2;
            } else {
                utf8[0] = char(0xE0 | (cp >> 12));
                utf8[1] = char(0x80 | ((cp >> 6) & 0x3F));
                utf8[2] = char(0x80 | (cp & 0x3F));
                inLeft = 3;
            }
            char out[8];
            const char* in = utf8;
            char* outPtr = out;
            size_t outLeft = sizeof out;
            if (encoder().convert(&in, &inLeft, &outPtr, &outLeft) && inLeft == 0)
                t[cp] = std::uint8_t(sizeof out - outLeft);
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray toCp949(const QString& text)
{
    if (isAscii(text)) return text.toLatin1();

    const QByteArray utf8 = text.toUtf8();
    // Every character takes no more CP949 bytes than UTF-8 bytes, "?" included.
    QByteArray result(utf8.size(), Qt::Uninitialized);
    const char* in = utf8.constData();
    size_t inLeft = size_t(utf8.size());
    char* out = result.data();
    size_t outLeft = size_t(result.size());

    Descriptor& cd = encoder();
    if (!cd.isValid()) return QByteArray(cp949Length(text), '?');
    while (inLeft > 0) {
        if (cd.convert(&in, &inLeft, &out, &outLeft)) break;
        // EILSEQ (no CP949 code) or EINVAL (truncated sequence): one "?" for that character.
        const size_t skip
            = std::min<size_t>(inLeft, size_t(utf8SequenceLength(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
        *out++ = '?';
        --outLeft;
    }
    result.truncate(result.size() - qsizetype(outLeft));
    return result;
}

QString fromCp949(const QByteArray& bytes)
{
    bool ascii = true;
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return QString::fromLatin1(bytes);

    // A two-byte character becomes at most three UTF-8 bytes, as does the U+FFFD of a bad byte.
    QByteArray utf8(bytes.size() * 3, Qt::Uninitialized);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());

    Descriptor& cd = decoder();
    if (!cd.isValid()) return QString(bytes.size(), QChar::ReplacementCharacter);
    while (inLeft > 0) {
        if (cd.convert(&in, &inLeft, &out, &outLeft)) break;
        ++in;
        --inLeft;
        for (char b : QByteArrayView("\xEF\xBF\xBD")) {
            *out++ = b;
            --outLeft;
        }
    }
    utf8.truncate(utf8.size() - qsizetype(outLeft));
    return QString::fromUtf8(utf8);
}

int cp949CharLength(const QString& text, qsizetype i, int* units)
{
    const QChar c = text.at(i);
    int n = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) n = 2;
    if (units) *units = n;
    if (c.unicode() < 0x80 || n == 2) return 1;
    return lengthTable()[c.unicode()];
}

int cp949Length(const QString& text)
{
    int length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            ++length;
            ++i;
            continue;
        }
        int units;
        length += cp949CharLength(text, i, &units);
        i += units;
    }
    return length;
}

} // namespace text
