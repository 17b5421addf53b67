#include "platform/settings/Settings.h"

#include "platform/text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QtGlobal>
#include <optional>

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
struct IniFile
{
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool bom = false;
    bool cp949 = false; // the file was not UTF-8: it is written back in the code page it came in
};

IniFile readFile(const QString& path)
{
    IniFile ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ini;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        ini.cp949 = true;
        text = text::fromCp949(bytes);
    }
    if (text.contains(QLatin1String("\r\n"))) ini.eol = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ini.lines = text.split(u'\n');
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty()) ini.lines.removeLast();
    return ini;
}

bool writeFile(const QString& path, const IniFile& ini)
{
    QString text;
    for (const QString& line : ini.lines)
        text += line + ini.eol;
    QByteArray bytes = ini.cp949 ? text::toCp949(text) : text.toUtf8();
    if (ini.bom) bytes.prepend("\xEF\xBB\xBF");
    // Written whole beside the old file and put in its place: a program reading meanwhile finds the
    // old settings or the new ones, never half a file.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class Match { None, Plain, Escaped };

Match nameMatch(const QString& written, const QString& wanted)
{
    if (sameName(written, wanted)) return Match::Plain;
    const QString unescaped = unescapedName(written);
    return !unescaped.isEmpty() && sameName(unescaped, wanted) ? Match::Escaped : Match::None;
}

// The section a line opens ("[name]"), if it opens one.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line; empty for any other line.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'#')) return {};
    const qsizetype equals = t.indexOf(u'=');
    return equals <= 0 ? QString() : t.left(equals).trimmed();
}

// A value in double quotes keeps its outer blanks, and says line breaks, quotes and backslashes by
// escapes; any other value is the text after "=" as it stands, blanks at both ends aside.
QString valueOf(const QString& line)
{
    const QString t = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (t.size() < 2 || !t.startsWith(u'"') || !t.endsWith(u'"')) return t;
    QString out;
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        const QChar c = t.at(i);
        if (c != u'\\' || i + 1 >= t.size() - 1) {
            out += c;
            continue;
        }
        const QChar next = t.at(++i);
        if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else if (next == u't')
            out += u'\t';
        else if (next == u'\\' || next == u'"')
            out += next;
        else
            out += QString(c) + next;
    }
    return out;
}

QString written(const QString& value)
{
    const bool plain = !value.contains(u'\n') && !value.contains(u'\r') && value == value.trimmed()
        && !(value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2);
    if (plain) return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\\' || c == u'"')
            out += QString(u'\\') + c;
        else
            out += c;
    }
    return out + u'"';
}

struct Found
{
    qsizetype line = -1;     // the key's line; -1 when none
    qsizetype sectionEnd = -1; // after the last entry of the first plain section of that name; -1: none
};

// Where the key stands: in a plain section of that name first, else in an escaped one.
Found find(const IniFile& ini, const QString& section, const QString& key, Match kind)
{
    Found found;
    Match current = Match::None;
    bool firstPlain = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QString& line = ini.lines.at(i);
        if (const auto name = sectionOf(line)) {
            current = nameMatch(*name, section);
            firstPlain = current == Match::Plain && found.sectionEnd < 0;
            if (firstPlain) found.sectionEnd = i + 1;
            continue;
        }
        if (current == Match::None) continue;
        const QString k = keyOf(line);
        if (firstPlain && !line.trimmed().isEmpty()) found.sectionEnd = i + 1;
        if (current == kind && found.line < 0 && !k.isEmpty() && nameMatch(k, key) != Match::None) found.line = i;
    }
    return found;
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
    const IniFile ini = readFile(filePath(app));
    for (const Match kind : { Match::Plain, Match::Escaped }) {
        const Found found = find(ini, section, key, kind);
        if (found.line >= 0) return valueOf(ini.lines.at(found.line));
    }
    return def;
}

void setValue(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!validNames(app, section, key)) return;
    QDir().mkpath(folder());
    const QString path = filePath(app);
    WriteLock lock(path);
    IniFile ini = readFile(path);
    const Found found = find(ini, section, key, Match::Plain);
    if (found.line >= 0) {
        // The key and the blanks around "=" stay as the file had them.
        QString& line = ini.lines[found.line];
        qsizetype at = line.indexOf(u'=') + 1;
        while (at < line.size() && (line.at(at) == u' ' || line.at(at) == u'\t'))
            ++at;
        line = line.left(at) + written(value);
    } else if (found.sectionEnd >= 0) {
        ini.lines.insert(found.sectionEnd, key + u'=' + written(value));
    } else {
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty()) ini.lines << QString();
        ini.lines << u'[' + section + u']' << key + u'=' + written(value);
    }
    if (!writeFile(path, ini)) qWarning("settings: could not write %s", qUtf8Printable(path));
}

void remove(const QString& app, const QString& section, const QString& key)
{
    if (!validNames(app, section, key)) return;
    const QString path = filePath(app);
    if (!QFile::exists(path)) return;
    WriteLock lock(path);
    IniFile ini = readFile(path);
    bool removed = false;
    for (const Match kind : { Match::Plain, Match::Escaped }) {
        for (Found found = find(ini, section, key, kind); found.line >= 0; found = find(ini, section, key, kind)) {
            ini.lines.removeAt(found.line);
            removed = true;
        }
    }
    if (removed && !writeFile(path, ini)) qWarning("settings: could not write %s", qUtf8Printable(path));
}

} // namespace settings
