#include "platform/settings/Settings.h"

#include "platform/shell/OpenWriters.h"
#include "platform/text/Cp949.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QHash>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace settings {
namespace {

QString& folderOverride()
{
    static QString path;
    return path;
}

// Letters (Hangul included) and digits keep the file readable; everything that could leave the
// folder, hide the file or clash with the encoding itself is escaped.
QString fileNameFor(const QString& app)
{
    QString name;
    for (const QChar ch : app) {
        const bool safe = ch.isLetterOrNumber() || ch == u'-' || ch == u'_' || ch == u' '
            || (ch == u'.' && !name.isEmpty());
        if (safe && !ch.isSurrogate()) {
            name += ch;
            continue;
        }
        for (const char byte : QString(ch).toUtf8())
            name += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0')).toUpper();
    }
    return name + QStringLiteral(".ini");
}

bool validNames(const QString& app, const QString& section, const QString& key)
{
    if (!app.isEmpty() && !section.isEmpty() && !key.isEmpty()) return true;
    qWarning("settings: empty application, section or key name (\"%s\" \"%s\" \"%s\")", qUtf8Printable(app),
        qUtf8Printable(section), qUtf8Printable(key));
    return false;
}

// A settings file as the outside programs keep theirs: "[section]" lines, "key=value" lines below
// them, names compared without regard to case, anything else (comments, blank lines) left as it is.
// Files written by earlier versions of this program escaped their names ("[%General]",
// "%UD658%UACBD..." for Korean): those are still read, where no plain entry says otherwise.
//
// The file is kept as the bytes it came in: each line's own bytes and line end, decoded for reading
// only. A change replaces the bytes of the one line it owns (or adds one), so a byte another program
// wrote that we cannot decode, its code page and its line ends all stay as they were.
enum class Encoding { Utf8, Cp949, Utf16LE, Utf16BE };

struct Line
{
    QByteArray raw; // the line's bytes without its end
    QByteArray eol; // "\n" or "\r\n" in the file's encoding; empty on a last line without one
    QString text;
};

struct IniFile
{
    Encoding encoding = Encoding::Utf8;
    QByteArray bom;
    QList<Line> lines;
    bool readable = true; // false: no encoding reads the file; it is neither read nor changed
};

int unitSize(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ? 2 : 1;
}

char16_t unitAt(const QByteArray& raw, qsizetype index, Encoding encoding)
{
    if (unitSize(encoding) == 1) return static_cast<unsigned char>(raw.at(index));
    const auto lo = static_cast<unsigned char>(raw.at(2 * index + (encoding == Encoding::Utf16LE ? 0 : 1)));
    const auto hi = static_cast<unsigned char>(raw.at(2 * index + (encoding == Encoding::Utf16LE ? 1 : 0)));
    return char16_t(lo | (hi << 8));
}

QString decode(const QByteArray& raw, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp949:
        return text::fromCp949(raw);
    case Encoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(raw);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless).decode(raw);
    case Encoding::Utf8:
        break;
    }
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(raw);
}

// The bytes of a text in the file's encoding; none when the encoding cannot hold every character
// (a "?" in place of a letter would be a wrong value in the other program's file).
std::optional<QByteArray> encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp949: {
        QByteArray bytes = text::toCp949(text);
        if (text::fromCp949(bytes) != text) return std::nullopt;
        return bytes;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(
            encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
        return QByteArray(encoder.encode(text));
    }
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// Characters a decoder could not read (it gives U+FFFD for each), less those the file itself holds.
qsizetype decodeErrors(const QString& decoded, qsizetype genuine = 0)
{
    return decoded.count(QChar(QChar::ReplacementCharacter)) - genuine;
}

// Hangul syllables of the common set (KS X 1001) in bytes read in the Korean code page: what a file
// written in that code page is made of, and what UTF-8 bytes read in it almost never give.
qsizetype commonCp949Syllables(const QByteArray& body)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i + 1 < body.size();) {
        const auto lead = static_cast<unsigned char>(body.at(i));
        const auto trail = static_cast<unsigned char>(body.at(i + 1));
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE) ++count;
        i += trail >= 0x41 ? 2 : 1;
    }
    return count;
}

qsizetype hangulSyllables(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// Files without a mark are UTF-8 or the Korean code page. One is chosen for the whole file: UTF-8
// when it reads the file with no fault, else the one whose reading gives more Korean text for fewer
// faults (a UTF-8 file with a stray byte stays UTF-8 and keeps that byte; its Korean read in the code
// page would be rare letters and Chinese characters). A file with NUL bytes, or that both read badly,
// is nothing a settings program wrote.
std::optional<Encoding> guessEncoding(const QByteArray& body)
{
    if (body.contains('\0')) return std::nullopt;
    const qsizetype genuine = body.count("\xEF\xBF\xBD");
    const QString asUtf8 = decode(body, Encoding::Utf8);
    const qsizetype utf8Faults = decodeErrors(asUtf8, genuine);
    if (utf8Faults == 0) return Encoding::Utf8;
    const qsizetype cp949Faults = decodeErrors(decode(body, Encoding::Cp949));
    qsizetype nonAscii = 0;
    for (const char byte : body)
        nonAscii += static_cast<unsigned char>(byte) >= 0x80;
    if (std::min(utf8Faults, cp949Faults) * 8 > nonAscii) return std::nullopt;
    const qsizetype utf8Score = hangulSyllables(asUtf8) - utf8Faults;
    const qsizetype cp949Score = commonCp949Syllables(body) - cp949Faults;
    if (utf8Score == cp949Score) {
        if (cp949Faults == 0) return Encoding::Cp949;
        return std::nullopt;
    }
    return utf8Score > cp949Score ? Encoding::Utf8 : Encoding::Cp949;
}

// The file's encoding, its mark and the bytes after the mark; no encoding when none reads it.
std::optional<Encoding> detect(const QByteArray& bytes, QByteArray* bom, QByteArray* body)
{
    *body = bytes;
    std::optional<Encoding> encoding;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        *bom = bytes.left(2);
        *body = bytes.mid(2);
        QStringDecoder check(*encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        const QString decoded = check.decode(*body);
        if (body->size() % 2 != 0 || check.hasError() || decodeErrors(decoded) > 0) encoding.reset();
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            *bom = bytes.left(3);
            *body = bytes.mid(3);
        }
        encoding = guessEncoding(*body);
    }
    return encoding;
}

IniFile parse(const QByteArray& bytes)
{
    IniFile ini;
    QByteArray body;
    const std::optional<Encoding> encoding = detect(bytes, &ini.bom, &body);
    if (!encoding) {
        ini.readable = false;
        return ini;
    }
    ini.encoding = *encoding;
    const int unit = unitSize(ini.encoding);
    const qsizetype units = body.size() / unit;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= units; ++i) {
        if (i < units && unitAt(body, i, ini.encoding) != u'\n') continue;
        qsizetype end = i;
        if (i < units && end > begin && unitAt(body, end - 1, ini.encoding) == u'\r') --end;
        if (i == units && begin == units) break;
        Line line;
        line.raw = body.mid(begin * unit, (end - begin) * unit);
        line.eol = i < units ? body.mid(end * unit, (i + 1 - end) * unit) : QByteArray();
        line.text = decode(line.raw, ini.encoding);
        ini.lines << line;
        begin = i + 1;
    }
    return ini;
}

// The file's text for reading only, in one piece, and its lines as views of it: what a read needs,
// without the bytes a write keeps for each line. None when no encoding reads the file.
struct ReadText
{
    QString text;
    QList<QStringView> lines;
};

std::optional<ReadText> readText(const QByteArray& bytes)
{
    QByteArray bom;
    QByteArray body;
    const std::optional<Encoding> encoding = detect(bytes, &bom, &body);
    if (!encoding) return std::nullopt;
    ReadText read;
    // Line ends are one unit in every encoding the store reads, and no byte of a Korean letter in
    // the code page is a line end: the text of the whole splits as its lines do.
    read.text = decode(body, *encoding);
    const QStringView all(read.text);
    qsizetype begin = 0;
    while (begin < all.size()) {
        qsizetype end = all.indexOf(u'\n', begin);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0) end = all.size();
        if (end > begin && all.at(end - 1) == u'\r') --end;
        read.lines << all.mid(begin, end - begin);
        begin = next;
    }
    return read;
}

QByteArray serialized(const IniFile& ini)
{
    QByteArray bytes = ini.bom;
    for (const Line& line : ini.lines)
        bytes += line.raw + line.eol;
    return bytes;
}

// The line end new lines take: the file's own (the first line's), else LF.
QByteArray lineEnd(const IniFile& ini)
{
    for (const Line& line : ini.lines)
        if (!line.eol.isEmpty()) return line.eol;
    return *encode(QStringLiteral("\n"), ini.encoding);
}

// A line of our own, in the file's encoding; none when the encoding cannot hold it.
std::optional<Line> newLine(const IniFile& ini, const QString& text)
{
    const auto raw = encode(text, ini.encoding);
    if (!raw) return std::nullopt;
    return Line { *raw, lineEnd(ini), text };
}

// Inserts a line at index; the line before it gets the line end it may lack (a file that ended
// without one).
void insertLine(IniFile& ini, qsizetype index, Line line)
{
    if (index > 0 && ini.lines[index - 1].eol.isEmpty()) ini.lines[index - 1].eol = lineEnd(ini);
    if (index >= ini.lines.size()) line.eol = lineEnd(ini);
    ini.lines.insert(index, line);
}

// A file's bytes as they stand, or that there is no file.
struct Content
{
    bool exists = false;
    QByteArray bytes;

    explicit operator bool() const { return exists; }
    const QByteArray& operator*() const { return bytes; }
    bool operator==(const Content& other) const = default;
};

Content readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return { true, file.readAll() };
}


// The name as an earlier version of this program escaped it, read back: "%General" is "General",
// "%UXXXX" one character, "%XX" one byte's character. Empty when the name holds no such escape.
QString unescapedName(const QString& name)
{
    if (!name.contains(u'%')) return {};
    if (name == QLatin1String("%General")) return QStringLiteral("General");
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        bool ok = false;
        if (name.mid(i + 1, 1) == QLatin1String("U")) {
            const uint code = name.mid(i + 2, 4).toUInt(&ok, 16);
            if (!ok || name.mid(i + 2, 4).size() != 4) return {};
            out += QChar(char16_t(code));
            i += 5;
        } else {
            const uint code = name.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok || name.mid(i + 1, 2).size() != 2) return {};
            out += QChar(char16_t(code));
            i += 2;
        }
    }
    return out;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class Match { None, Plain, Escaped };

Match nameMatch(QStringView written, const QString& wanted)
{
    if (sameName(written, wanted)) return Match::Plain;
    if (!written.contains(u'%')) return Match::None;
    const QString unescaped = unescapedName(written.toString());
    return !unescaped.isEmpty() && sameName(unescaped, wanted) ? Match::Escaped : Match::None;
}

// The section a line opens ("[name]"), if it opens one.
std::optional<QStringView> sectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line; empty for any other line.
QStringView keyOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'#')) return {};
    const qsizetype equals = t.indexOf(u'=');
    return equals <= 0 ? QStringView() : t.left(equals).trimmed();
}

// The escapes the earlier store wrote: a backslash before one of these letters, "x" and hex digits,
// or octal digits.
constexpr char16_t kEscapes[][2] = { { u'a', u'\a' }, { u'b', u'\b' }, { u'f', u'\f' }, { u'n', u'\n' },
    { u'r', u'\r' }, { u't', u'\t' }, { u'v', u'\v' }, { u'"', u'"' }, { u'?', u'?' }, { u'\'', u'\'' },
    { u'\\', u'\\' } };

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The text with the earlier store's escapes read; none when a backslash begins no escape of that
// store, so the text cannot have come from it (a path an outside program wrote: "C:\약도\가람.bmp").
std::optional<QString> unescaped(const QString& t)
{
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= t.size()) return std::nullopt;
        const QChar e = t.at(i);
        bool known = false;
        for (const auto& escape : kEscapes) {
            if (e == QChar(escape[0])) {
                out += QChar(escape[1]);
                known = true;
                break;
            }
        }
        if (known) continue;
        if (e == u'x' && i + 1 < t.size() && isHex(t.at(i + 1))) {
            uint code = 0;
            while (i + 1 < t.size() && isHex(t.at(i + 1)))
                code = (code * 16 + uint(QString(t.at(++i)).toUInt(nullptr, 16))) & 0xFFFF;
            out += QChar(char16_t(code));
        } else if (e >= u'0' && e <= u'7') {
            uint code = uint(e.unicode() - u'0');
            while (i + 1 < t.size() && t.at(i + 1) >= u'0' && t.at(i + 1) <= u'7')
                code = (code * 8 + uint(t.at(++i).unicode() - u'0')) & 0xFFFF;
            out += QChar(char16_t(code));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The value of a "key=value" line. A value in double quotes keeps its outer blanks and says line
// breaks, quotes and backslashes by escapes. A value whose every backslash is an escape of the
// earlier store (it wrote "C:\\Oil\\Data", "say \"hi\"", "a\nb") is read as that store meant it;
// any other value is the text after "=" as it stands, blanks at both ends aside. A leading "@@" is
// how that store kept a value that begins with "@". No value: "@Invalid()", the store's empty mark.
std::optional<QString> valueOf(QStringView line)
{
    const QString t = line.mid(line.indexOf(u'=') + 1).trimmed().toString();
    QString value = t;
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) {
        const QString inner = t.mid(1, t.size() - 2);
        value = unescaped(inner).value_or(inner);
    } else if (t.contains(u'\\')) {
        value = unescaped(t).value_or(t);
    }
    if (value == QLatin1String("@Invalid()")) return std::nullopt;
    if (value.startsWith(QLatin1String("@@"))) return value.mid(1);
    if (value.startsWith(QLatin1String("@ByteArray(")) && value.endsWith(u')')) return value.mid(11).chopped(1);
    return value;
}

// The earlier store's form of a value: every backslash, quote and control character escaped, a
// leading "@" doubled, in quotes where blanks at its ends or a separator would be lost.
QString escapedForm(const QString& value)
{
    QString out = value.startsWith(u'@') ? QStringLiteral("@") : QString();
    bool quote = value != value.trimmed() || value.isEmpty();
    bool afterHex = false;
    for (const QChar c : value) {
        // The reader takes every hex digit after "\x": a digit that follows one is escaped too.
        if (afterHex && isHex(c)) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
            continue;
        }
        afterHex = false;
        bool named = false;
        for (const auto& escape : kEscapes) {
            if (c == QChar(escape[1]) && escape[0] != u'?' && escape[0] != u'\'') {
                out += u'\\';
                out += QChar(escape[0]);
                named = true;
                break;
            }
        }
        if (named) continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
            afterHex = true;
            continue;
        }
        quote = quote || c == u';' || c == u',' || c == u'=';
        out += c;
    }
    return quote ? u'"' + out + u'"' : out;
}

// A value as this store writes it: as it stands where it reads back the same (what the outside
// programs read: "C:\Ledgerly\bin" stays so), else in the earlier store's escaped form.
QString written(const QString& value)
{
    const bool oneLine = std::none_of(value.cbegin(), value.cend(),
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F; });
    if (oneLine && valueOf(QStringLiteral("k=") + value) == value) return value;
    return escapedForm(value);
}

struct Found
{
    qsizetype line = -1;     // the key's line; -1 when none
    qsizetype sectionEnd = -1; // after the last entry of the first plain section of that name; -1: none
};

using LineViews = QList<QStringView>;

LineViews views(const IniFile& ini)
{
    LineViews lines;
    lines.reserve(ini.lines.size());
    for (const Line& line : ini.lines)
        lines << QStringView(line.text);
    return lines;
}

// Where the key stands: in a plain section of that name first, else in an escaped one.
Found find(const LineViews& lines, const QString& section, const QString& key, Match kind)
{
    Found found;
    Match current = Match::None;
    bool firstPlain = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (const auto name = sectionOf(line)) {
            current = nameMatch(*name, section);
            firstPlain = current == Match::Plain && found.sectionEnd < 0;
            if (firstPlain) found.sectionEnd = i + 1;
            continue;
        }
        if (current == Match::None) continue;
        const QStringView k = keyOf(line);
        if (firstPlain && !line.trimmed().isEmpty()) found.sectionEnd = i + 1;
        if (current == kind && found.line < 0 && !k.isEmpty() && nameMatch(k, key) != Match::None) found.line = i;
    }
    return found;
}

// The key's line, plain entries first; -1 when the file holds none.
qsizetype lineOf(const LineViews& lines, const QString& section, const QString& key)
{
    for (const Match kind : { Match::Plain, Match::Escaped }) {
        const Found found = find(lines, section, key, kind);
        if (found.line >= 0) return found.line;
    }
    return -1;
}
qsizetype lineOf(const IniFile& ini, const QString& section, const QString& key)
{
    return lineOf(views(ini), section, key);
}
Found find(const IniFile& ini, const QString& section, const QString& key, Match kind)
{
    return find(views(ini), section, key, kind);
}

// While it lives, no other copy of this program writes the file (outside programs take no notice).
class WriteLock
{
public:
    explicit WriteLock(const QString& path)
        : m_lock(path + QStringLiteral(".lock"))
    {
        m_lock.setStaleLockTime(5000);
        m_lock.tryLock(5000);
    }

private:
    QLockFile m_lock;
};

// Files the operator has been told about; told once until the file can be read again.
QMutex toldLock;
QSet<QString>& toldFiles()
{
    static QSet<QString> paths;
    return paths;
}

void forgetTold(const QString& path)
{
    const QMutexLocker locker(&toldLock);
    toldFiles().remove(path);
}

// Tells the operator once, until the file is written or read again, why it was left as it was.
void tellOnce(const QString& path, const QString& why)
{
    {
        const QMutexLocker locker(&toldLock);
        if (toldFiles().contains(path)) return;
        toldFiles().insert(path);
    }
    qWarning("settings: %s: %s", qUtf8Printable(path), qUtf8Printable(why));
    // Boxes open only on the window thread of a program with windows.
    const auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!gui || QThread::currentThread() != gui->thread()) return;
    ui::showMessage(why + QStringLiteral("\r\n파일: ") + path, QStringLiteral("설정"), ui::Buttons::Ok, ui::Icon::Warning);
}

void tellUnreadable(const QString& path)
{
    tellOnce(path, QStringLiteral("설정 파일의 글자를 읽을 수 없어 그 파일을 읽지도 바꾸지도 않았습니다."));
}

void tellReadOnly(const QString& path)
{
    tellOnce(path, QStringLiteral("설정 파일을 바꿀 권한이 없어 설정을 저장하지 않았습니다."));
}

void tellBusy(const QString& path)
{
    tellOnce(path, QStringLiteral("다른 프로그램이 설정 파일을 쓰고 있어 설정을 저장하지 않았습니다. 잠시 후 다시 하십시오."));
}

// How long a write waits for another program that is writing the file in place: such a program
// holds it for a moment; one that keeps it open longer is not waited for blind.
constexpr int kWriterWaitMs = 1000;

void sleepFor(int ms)
{
    const timespec step { 0, ms * 1000000L };
    ::nanosleep(&step, nullptr);
}

// Waits, sleeping, while another program holds the file open for writing. False when it still
// does after the wait.
bool waitForWriters(const QString& path)
{
    for (int waited = 0; shell::heldForWritingByOthers(path); waited += 5) {
        if (waited >= kWriterWaitMs) return false;
        sleepFor(5);
    }
    return true;
}

// The file's new bytes from its current ones: none when nothing needs writing; unreadable (false)
// when the current bytes cannot be changed.
struct Change
{
    bool ok = true;
    bool write = false;
    QByteArray bytes;
};
using Changer = std::function<Change(const Content& current)>;

// The file a name stands for: a link's target, so the link stays a link.
QString realPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

bool writeTemporary(const QString& temporary, const QByteArray& bytes, const QString& like)
{
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The file keeps the access it had.
    struct stat st {};
    if (::stat(QFile::encodeName(like).constData(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return ::close(fd) == 0 && done == bytes.size();
}

// A file's identity and last change as the file system tells them, without reading it.
struct Stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return { true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim };
}

enum class Swap { Exchanged, Replaced, Created, Raced, Failed };

// Puts the temporary file in the file's place. Where the file system can, the two change places in
// one step, so the file put aside can be compared with what the change was made from: an outside
// program's write in between is seen, not lost.
Swap swapIn(const QString& temporary, const QString& path, bool exists)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    if (!exists) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return Swap::Created;
        if (errno == EEXIST) return Swap::Raced;
        if (errno != EINVAL && errno != ENOSYS) return Swap::Failed;
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return Swap::Created;
        }
        if (errno == EEXIST) return Swap::Raced;
        return ::rename(from.constData(), to.constData()) == 0 ? Swap::Created : Swap::Failed;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) return Swap::Exchanged;
    if (errno == ENOENT) return Swap::Raced;
    if (errno != EINVAL && errno != ENOSYS) return Swap::Failed;
    return ::rename(from.constData(), to.constData()) == 0 ? Swap::Replaced : Swap::Failed;
}

enum class Outcome { Done, Failed, ReadOnly, Busy };

// Whether this program may write the file or folder: asked as an open would be (the effective
// user), not as the user who started it.
bool writable(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// The change written into the file itself, for a file the operator may write in a folder he may not
// (nothing can be put beside it): only while the file still holds what the change was made from.
Outcome writeInPlace(const QString& path, const Content& from, const QByteArray& next)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EROFS || errno == EPERM ? Outcome::ReadOnly : Outcome::Failed;
    QByteArray held;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        held.append(block, n);
    }
    Outcome outcome = Outcome::Failed;
    if (held == *from) {
        qsizetype done = 0;
        while (done < next.size()) {
            const ssize_t n = ::pwrite(fd, next.constData() + done, size_t(next.size() - done), off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        if (done == next.size() && ::ftruncate(fd, off_t(next.size())) == 0 && ::fsync(fd) == 0) outcome = Outcome::Done;
    }
    ::close(fd);
    return outcome;
}

// Read, change and replace, kept short and checked: the file is read again just before it is
// replaced and the change made afresh when it changed meanwhile; the file put aside by the
// replace is compared too, and what another program wrote in between is taken into a new
// replace. A program writing the file in place is waited for, before the read (what it has half
// written is not what it means) and before the file put aside is let go (the rest of its write
// goes there). So an outside program's own write is not undone by ours, save one case no file system
// call can rule out: that program replaces the file in the few instructions between our last look and
// our swap, and reads ours in the few after it, before its own goes back.
Outcome commit(const QString& name, const Changer& change)
{
    const QString path = realPath(name);
    WriteLock lock(path);
    const QFileInfo info(path);
    const QString temporary = info.dir().filePath(QStringLiteral(".%1.%2.new").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
    // What a write killed half-way left beside the file: its process is gone, nothing will finish it.
    for (const QString& left : info.dir().entryList({ QStringLiteral(".%1.*.new").arg(info.fileName()) }, QDir::Files | QDir::Hidden | QDir::System)) {
        bool number = false;
        const qint64 pid = left.section(u'.', -2, -2).toLongLong(&number);
        if (number && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(info.dir().filePath(left));
    }
    if (!waitForWriters(path)) return Outcome::Busy;
    Content base = readBytes(path);
    if (!base && QFileInfo::exists(path)) return writable(path) ? Outcome::Failed : Outcome::ReadOnly;
    // A file the operator may not write is not replaced behind his back.
    if (base && !writable(path)) return Outcome::ReadOnly;
    const bool besideFile = writable(info.absolutePath());
    Content atPath = base;
    bool putBack = false; // our replace displaced another program's write: it must be put back
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Change changed = change(base);
        if (!changed.ok) return Outcome::Failed;
        if (!changed.write && !putBack) return Outcome::Done;
        const QByteArray next = changed.write ? changed.bytes : *base;
        if (!besideFile) {
            if (!atPath) return Outcome::ReadOnly; // no file, and none can be made
            if (!waitForWriters(path)) return Outcome::Busy;
            const Outcome inPlace = writeInPlace(path, atPath, next);
            if (inPlace != Outcome::Failed) return inPlace;
            base = atPath = readBytes(path);
            continue;
        }
        QFile::remove(temporary);
        if (!writeTemporary(temporary, next, path)) {
            QFile::remove(temporary);
            return Outcome::Failed;
        }
        // A program that began writing the file in place since is seen below, in the file put aside.
        const Stamp seen = stampOf(path);
        const Content now = readBytes(path);
        // Another program's replace between this read and the swap would put ours, made without its
        // write, where that program may read it before it goes back: the file's identity is asked once
        // more just before the swap, and the file put aside is told by it just after, as a read of
        // either would leave that moment longer.
        if (now != atPath || stampOf(path) != seen) {
            // Changed since it was read: the change is made again on what it holds now.
            QFile::remove(temporary);
            base = atPath = readBytes(path);
            putBack = false;
            continue;
        }
        const Swap swap = swapIn(temporary, path, atPath.exists);
        if (swap == Swap::Failed) {
            QFile::remove(temporary);
            return Outcome::Failed;
        }
        if (swap == Swap::Raced) {
            QFile::remove(temporary);
            base = atPath = readBytes(path);
            putBack = false;
            continue;
        }
        if (swap != Swap::Exchanged) return Outcome::Done;
        // Another program's file put in place in between is told by its identity, not read first.
        const bool replaced = seen.exists && stampOf(temporary).inode != seen.inode;
        Content displaced = replaced ? Content {} : readBytes(temporary);
        bool writerDone = true;
        if (!replaced && displaced == atPath) {
            // A program that opened the file just before the replace writes on into the file put
            // aside: it is not let go before that program is done with it.
            writerDone = waitForWriters(temporary);
            if (writerDone) displaced = readBytes(temporary);
            if (writerDone && displaced == atPath) {
                QFile::remove(temporary);
                return Outcome::Done;
            }
        }
        // Another program put its file in place in between, or wrote into it. It goes straight
        // back, before that program reads ours and writes on top of it without its own last line,
        // and the change is made afresh on it.
        if (swapIn(temporary, path, true) == Swap::Exchanged) {
            const Content ours { true, next };
            // A write newer still came meanwhile and was just put aside: it is the one to keep.
            if (readBytes(temporary) != ours) swapIn(temporary, path, true);
            QFile::remove(temporary);
            if (!writerDone) return Outcome::Busy;
            base = atPath = readBytes(path);
            putBack = false;
            continue;
        }
        if (replaced) displaced = readBytes(temporary);
        QFile::remove(temporary);
        base = displaced;
        atPath = { true, next };
        putBack = true;
    }
    return Outcome::Failed;
}

} // namespace

namespace {

// Values read from files that have not changed since: a program polling for another program's
// answer reads a big file once, not ten times a second. A file changed within the last moment is
// not remembered, as its time may not yet tell a change that follows in the same tick.
struct Recalled
{
    Stamp stamp;
    QHash<QString, std::optional<QString>> values; // by section and key, folded to lower case
};

QMutex recallLock;
QHash<QString, Recalled>& recall()
{
    static QHash<QString, Recalled> files;
    return files;
}

QString recallKey(const QString& section, const QString& key)
{
    return section.toLower() + QChar(0) + key.toLower();
}

bool settled(const Stamp& stamp)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto ms = [](const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    return ms(now) - std::max(ms(stamp.modified), ms(stamp.changed)) > 1000;
}

std::optional<std::optional<QString>> recalled(const QString& path, const QString& section, const QString& key)
{
    const QMutexLocker locker(&recallLock);
    const auto file = recall().constFind(path);
    if (file == recall().cend()) return std::nullopt;
    const auto value = file->values.constFind(recallKey(section, key));
    if (value == file->values.cend()) return std::nullopt;
    if (!(stampOf(path) == file->stamp)) return std::nullopt;
    return *value;
}

void remember(const QString& path, const Stamp& before, const QString& section, const QString& key,
    const std::optional<QString>& value)
{
    const QMutexLocker locker(&recallLock);
    // Changed while it was read, or too lately to tell the next change: read again next time.
    if (!before.exists || !settled(before) || !(stampOf(path) == before)) {
        recall().remove(path);
        return;
    }
    Recalled& file = recall()[path];
    if (!(file.stamp == before)) file = Recalled { before, {} };
    file.values.insert(recallKey(section, key), value);
}

// What a write came to, told to the operator where he can do something about it.
bool finished(const QString& path, Outcome outcome, bool unreadable)
{
    if (unreadable) {
        tellUnreadable(path);
        return false;
    }
    switch (outcome) {
    case Outcome::Done:
        forgetTold(path);
        return true;
    case Outcome::ReadOnly:
        tellReadOnly(path);
        break;
    case Outcome::Busy:
        tellBusy(path);
        break;
    case Outcome::Failed:
        qWarning("settings: could not write %s", qUtf8Printable(path));
        break;
    }
    return false;
}

} // namespace

void setFolder(const QString& path)
{
    folderOverride() = path;
}

QString folder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORVANE_SETTINGS_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orvane-settings");
}

QString filePath(const QString& app)
{
    return QDir(folder()).filePath(fileNameFor(app));
}

QString value(const QString& app, const QString& section, const QString& key, const QString& def)
{
    if (!validNames(app, section, key)) return def;
    const QString path = filePath(app);
    const std::optional<std::optional<QString>> known = recalled(path, section, key);
    if (known) return known->value_or(def);
    const Stamp before = stampOf(path);
    const auto bytes = readBytes(path);
    if (!bytes) return def;
    const std::optional<ReadText> read = readText(*bytes);
    if (!read) {
        tellUnreadable(path);
        return def;
    }
    forgetTold(path);
    const qsizetype line = lineOf(read->lines, section, key);
    const std::optional<QString> found = line >= 0 ? valueOf(read->lines.at(line)) : std::nullopt;
    remember(path, before, section, key, found);
    return found.value_or(def);
}

bool setValue(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!validNames(app, section, key)) return false;
    QDir().mkpath(folder());
    const QString path = filePath(app);
    bool unreadable = false;
    bool unwritable = false;
    const Outcome outcome = commit(path, [&](const Content& current) -> Change {
        IniFile ini = current ? parse(*current) : IniFile();
        unreadable = !ini.readable;
        if (unreadable) return { false, false, {} };
        // A value the file already holds is not written again.
        const qsizetype held = lineOf(ini, section, key);
        if (held >= 0 && valueOf(ini.lines.at(held).text) == value) return {};
        const Found found = find(ini, section, key, Match::Plain);
        const QString text = written(value);
        if (found.line >= 0) {
            // Only the value's bytes change: the key, the blanks around "=" and the line end stay
            // as the file had them.
            Line& line = ini.lines[found.line];
            const qsizetype units = line.raw.size() / unitSize(ini.encoding);
            qsizetype at = 0;
            while (at < units && unitAt(line.raw, at, ini.encoding) != u'=')
                ++at;
            ++at;
            while (at < units && (unitAt(line.raw, at, ini.encoding) == u' ' || unitAt(line.raw, at, ini.encoding) == u'\t'))
                ++at;
            const auto bytes = encode(text, ini.encoding);
            unwritable = !bytes;
            if (unwritable) return { false, false, {} };
            line.raw = line.raw.left(at * unitSize(ini.encoding)) + *bytes;
        } else {
            const auto entry = newLine(ini, key + u'=' + text);
            const auto header = newLine(ini, u'[' + section + u']');
            unwritable = !entry || !header;
            if (unwritable) return { false, false, {} };
            if (found.sectionEnd >= 0) {
                insertLine(ini, found.sectionEnd, *entry);
            } else {
                if (!ini.lines.isEmpty() && !ini.lines.last().text.trimmed().isEmpty())
                    insertLine(ini, ini.lines.size(), *newLine(ini, QString()));
                insertLine(ini, ini.lines.size(), *header);
                insertLine(ini, ini.lines.size(), *entry);
            }
        }
        return { true, true, serialized(ini) };
    });
    return finished(path, outcome, unreadable);
}

bool remove(const QString& app, const QString& section, const QString& key)
{
    if (!validNames(app, section, key)) return false;
    const QString path = filePath(app);
    if (!QFile::exists(path)) return true;
    bool unreadable = false;
    const Outcome outcome = commit(path, [&](const Content& current) -> Change {
        if (!current) return {};
        IniFile ini = parse(*current);
        unreadable = !ini.readable;
        if (unreadable) return { false, false, {} };
        bool removed = false;
        for (const Match kind : { Match::Plain, Match::Escaped }) {
            for (Found found = find(ini, section, key, kind); found.line >= 0; found = find(ini, section, key, kind)) {
                ini.lines.removeAt(found.line);
                removed = true;
            }
        }
        if (!removed) return {};
        return { true, true, serialized(ini) };
    });
    return finished(path, outcome, unreadable);
}

} // namespace settings
