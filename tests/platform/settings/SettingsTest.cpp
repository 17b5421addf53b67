#include "platform/settings/Settings.h"

#include "core/CoreFixture.h"
#include "platform/text/Cp949.h"
#include "support/TestHarness.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QTest>

namespace settings_test {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(Settings, ValuesRoundTripUnderKoreanAndSpecialNames)
{
    TempAppFolder app;
    const struct
    {
        const char* app;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "Orvane", "경로설정", "DB경로", "/srv/oil/RDB/OIL2026.MDB" },
        { "Backup", "DB경로", "경로", "/srv/oil/RDB" },
        { "약도", "환경설정", "Sketcher", "1" },
        { "Orlune", "Drive", "DM출력", "Printer, on LPT1" },
        { "Ledgerly", "General", "AppPath", "C:\\Ledgerly\\bin" },
        { "Orvane", "환경설정", "SupportTel", "02-123-4567\r\nTel" },
        { "Orvane", "Registration", "PostC", "" },
        { "Orvane", "YearDB", "판매일자", "  2026-01-05 " },
        { "Orvane", "Quotes", "Key", "\"@Variant(0)\" = ;#" },
    };
    for (const auto& c : cases)
        settings::setValue(u8(c.app), u8(c.section), u8(c.key), u8(c.value));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(
            settings::value(u8(c.app), u8(c.section), u8(c.key), QStringLiteral("default")), u8(c.value));
    }
    // What an outside program reading the same file as plain sections and lines sees.
    QFile ledgerly(settings::filePath(QStringLiteral("Ledgerly")));
    ASSERT_TRUE(ledgerly.open(QIODevice::ReadOnly));
    EXPECT_EQ(ledgerly.readAll(), QByteArray("[General]\nAppPath=C:\\Ledgerly\\bin\n"));
    QFile sketch(settings::filePath(u8("약도")));
    ASSERT_TRUE(sketch.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(sketch.readAll()), u8("[환경설정]\nSketcher=1\n"));
    EXPECT_TRUE(QFileInfo::exists(QDir(app.settingsFolder()).filePath(u8("약도.ini"))));
}

TEST(Settings, MissingKeysGiveTheDefaultAndCreateNothing)
{
    TempAppFolder app;
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("환경설정"), QStringLiteral("NoMsg"),
                  QStringLiteral("0")),
        QStringLiteral("0"));
    EXPECT_TRUE(
        settings::value(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"))
            .isEmpty());
    EXPECT_TRUE(QDir(app.settingsFolder()).isEmpty());

    settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"),
        QStringLiteral("ok"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("Registration"),
                  QStringLiteral("PostX"), QStringLiteral("d")),
        QStringLiteral("d"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("Other"), QStringLiteral("PostC"),
                  QStringLiteral("d")),
        QStringLiteral("d"));
}

TEST(Settings, ReadSeesWhatAnotherProgramWroteMeanwhile)
{
    TempAppFolder app;
    const QString sketch = u8("약도");
    settings::setValue(sketch, u8("환경설정"), QStringLiteral("Sketcher"), QStringLiteral("0"));
    ASSERT_EQ(settings::value(sketch, u8("환경설정"), QStringLiteral("Sketcher")), QStringLiteral("0"));

    // The other program writes its own file, same size as before, and replaces ours with it.
    QTemporaryDir elsewhere;
    const QString written = elsewhere.filePath(QStringLiteral("other.ini"));
    {
        QSettings other(written, QSettings::IniFormat);
        other.setValue(u8("환경설정/Sketcher"), QStringLiteral("1"));
        other.setValue(u8("환경설정/OccurErr"), QStringLiteral("1"));
    }
    const QString ours = settings::filePath(sketch);
    ASSERT_TRUE(QFile::remove(ours));
    ASSERT_TRUE(QFile::copy(written, ours));
    QFile touched(ours);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime);
    touched.close();

    EXPECT_EQ(settings::value(sketch, u8("환경설정"), QStringLiteral("Sketcher")), QStringLiteral("1"));
    EXPECT_EQ(settings::value(sketch, u8("환경설정"), QStringLiteral("OccurErr")), QStringLiteral("1"));
}

TEST(Settings, RemoveDeletesOnlyThatKey)
{
    TempAppFolder app;
    settings::setValue(
        QStringLiteral("Orlune"), u8("거래명세표"), QStringLiteral("LeftMargin"), QStringLiteral("3"));
    settings::setValue(
        QStringLiteral("Orlune"), u8("거래명세표"), QStringLiteral("TopMargin"), QStringLiteral("2"));
    settings::remove(QStringLiteral("Orlune"), u8("거래명세표"), QStringLiteral("LeftMargin"));
    settings::remove(QStringLiteral("Orlune"), u8("없는절"), QStringLiteral("LeftMargin"));
    settings::remove(QStringLiteral("Nowhere"), QStringLiteral("S"), QStringLiteral("K"));

    EXPECT_EQ(settings::value(QStringLiteral("Orlune"), u8("거래명세표"), QStringLiteral("LeftMargin"),
                  QStringLiteral("none")),
        QStringLiteral("none"));
    EXPECT_EQ(settings::value(QStringLiteral("Orlune"), u8("거래명세표"), QStringLiteral("TopMargin")),
        QStringLiteral("2"));
    EXPECT_FALSE(QFileInfo::exists(settings::filePath(QStringLiteral("Nowhere"))));
}

TEST(Settings, ApplicationNamesCannotLeaveTheFolder)
{
    TempAppFolder app;
    const QString names[] = { QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".."),
        QStringLiteral(".hidden"), QStringLiteral("50%"), QStringLiteral("a\\b") };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file(settings::filePath(name));
        EXPECT_EQ(file.absolutePath(), QDir(app.settingsFolder()).absolutePath());
        EXPECT_FALSE(file.fileName().startsWith(u'.'));
        settings::setValue(name, QStringLiteral("S"), QStringLiteral("K"), name);
        EXPECT_EQ(settings::value(name, QStringLiteral("S"), QStringLiteral("K")), name);
    }
    // Distinct names keep distinct files.
    EXPECT_NE(settings::filePath(QStringLiteral("a/b")), settings::filePath(QStringLiteral("a%2Fb")));
    EXPECT_EQ(
        QDir(app.settingsFolder()).entryList(QDir::Files).size(), static_cast<qsizetype>(std::size(names)));
}

TEST(Settings, FolderComesFromTheOverrideThenTheEnvironment)
{
    const QByteArray saved = qgetenv("ORVANE_SETTINGS_DIR");
    const bool hadVariable = qEnvironmentVariableIsSet("ORVANE_SETTINGS_DIR");
    QTemporaryDir fromEnvironment;
    qputenv("ORVANE_SETTINGS_DIR", fromEnvironment.path().toUtf8());
    {
        TempAppFolder app;
        EXPECT_EQ(settings::folder(), app.settingsFolder());
    }
    EXPECT_EQ(settings::folder(), fromEnvironment.path());
    settings::setValue(
        QStringLiteral("Orvane"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_TRUE(QFileInfo::exists(QDir(fromEnvironment.path()).filePath(QStringLiteral("Orvane.ini"))));

    qunsetenv("ORVANE_SETTINGS_DIR");
    EXPECT_TRUE(settings::folder().endsWith(QStringLiteral("/Orvane-settings")));
    if (hadVariable) qputenv("ORVANE_SETTINGS_DIR", saved);
}

// The outside programs keep their settings as plain sections and lines (CR LF, comments, keys of
// their own, Korean names as they are, in UTF-8 or the Korean code page): this store reads them there
// and changes the one line it writes, the rest of the file staying byte for byte.
TEST(Settings, AnOutsideProgramsOwnFileIsReadAndWrittenInItsPlainSections)
{
    TempAppFolder app;
    struct Case
    {
        const char* label;
        QString app;
        QByteArray before;
        QString section;
        QString key;
        QString read;
        QString write;
        QByteArray after;
    };
    const QByteArray quillon = "; Quillon\r\n[Window]\r\nLeft=10\r\n\r\n[General]\r\nTheme = dark\r\nAppPath = /opt/Quillon\r\n"
                               "Last=2026-03-01\r\n\r\n[Other]\r\nAppPath=/elsewhere\r\n";
    const Case cases[] = {
        { "a key among others, CR LF", QStringLiteral("Quillon"), quillon, QStringLiteral("General"),
            QStringLiteral("appPATH"), QStringLiteral("/opt/Quillon"), QStringLiteral("/srv/app"),
            QByteArray(quillon).replace("AppPath = /opt/Quillon", "AppPath = /srv/app") },
        { "a key the section lacks goes after its last line", QStringLiteral("Ledgerly"),
            "[General]\nTheme=dark\n\n[Other]\nX=1\n", QStringLiteral("General"), QStringLiteral("AppPath"), QString(),
            QStringLiteral("/srv/app"), "[General]\nTheme=dark\nAppPath=/srv/app\n\n[Other]\nX=1\n" },
        { "a section the file lacks is added", QStringLiteral("Ledgerly"), "[Other]\nX=1", QStringLiteral("General"),
            QStringLiteral("AppPath"), QString(), QStringLiteral("/srv/app"), "[Other]\nX=1\n\n[General]\nAppPath=/srv/app\n" },
        { "Korean names in the Korean code page", QStringLiteral("HalvorSMS"),
            text::toCp949(u8("[환경설정]\r\nAppPath=/opt/문자\r\n")), u8("환경설정"), QStringLiteral("AppPath"),
            u8("/opt/문자"), u8("/opt/새 문자"), text::toCp949(u8("[환경설정]\r\nAppPath=/opt/새 문자\r\n")) },
        { "UTF-8 with its mark", u8("약도"), "\xEF\xBB\xBF" + u8("[환경설정]\nSketcher=1\n").toUtf8(), u8("환경설정"),
            QStringLiteral("Sketcher"), QStringLiteral("1"), QStringLiteral("0"),
            "\xEF\xBB\xBF" + u8("[환경설정]\nSketcher=0\n").toUtf8() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile file(settings::filePath(c.app));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
        file.close();
        EXPECT_EQ(settings::value(c.app, c.section, c.key, QString()), c.read);
        settings::setValue(c.app, c.section, c.key, c.write);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
        file.close();
        EXPECT_EQ(settings::value(c.app, c.section, c.key, QString()), c.write);
        QFile::remove(file.fileName());
    }
}

// A file an earlier version of this program wrote escaped its names ("[%General]", Korean as
// %U-escapes): its values are still read, and a plain entry of the same name, as the outside program
// writes it, wins over them.
TEST(Settings, EscapedNamesOfEarlierFilesAreReadUnderThePlainOnes)
{
    TempAppFolder app;
    QSettings earlier(settings::filePath(QStringLiteral("Orvane")), QSettings::IniFormat);
    earlier.setValue(u8("환경설정/OpenSeeIDPort1"), QStringLiteral("3"));
    earlier.setValue(u8("경로설정/DB경로"), QStringLiteral("/srv/oil/OIL2026.MDB"));
    earlier.setValue(u8("General/AppPath"), QStringLiteral("/old/repair"));
    earlier.setValue(u8("Drive/거래명세표"), u8("사무실 프린터, LPT1"));
    earlier.setValue(u8("YearDB/판매일자"), u8("  2026-01-05 "));
    earlier.sync();
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("Drive"), u8("거래명세표")), u8("사무실 프린터, LPT1"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("YearDB"), u8("판매일자")), u8("  2026-01-05 "));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), u8("환경설정"), QStringLiteral("OpenSeeIDPort1")), QStringLiteral("3"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), u8("경로설정"), u8("DB경로")), QStringLiteral("/srv/oil/OIL2026.MDB"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("General"), QStringLiteral("AppPath")),
        QStringLiteral("/old/repair"));

    settings::setValue(QStringLiteral("Orvane"), u8("환경설정"), QStringLiteral("OpenSeeIDPort1"), QStringLiteral("5"));
    settings::setValue(QStringLiteral("Orvane"), QStringLiteral("General"), QStringLiteral("AppPath"), QStringLiteral("/new"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), u8("환경설정"), QStringLiteral("OpenSeeIDPort1")), QStringLiteral("5"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("General"), QStringLiteral("AppPath")),
        QStringLiteral("/new"));
    settings::remove(QStringLiteral("Orvane"), u8("환경설정"), QStringLiteral("OpenSeeIDPort1"));
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), u8("환경설정"), QStringLiteral("OpenSeeIDPort1"), QStringLiteral("none")),
        QStringLiteral("none"));
}

} // namespace

namespace {

QByteArray utf16(const QString& text, bool littleEndian)
{
    QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    return QByteArray(littleEndian ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(text));
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The outside programs' files in the encodings they write: each is read as it is, and a write
// changes the bytes of its one line only, in the file's own encoding; a stray byte elsewhere, a
// comment in Korean and the line ends stay byte for byte.
TEST(Settings, EachEncodingIsReadAndAWriteChangesOnlyItsLine)
{
    TempAppFolder app;
    const QString schedule = u8("; 일정 설정\r\n[사용자]\r\nUser=홍길동\r\nFolder=/home/홍길동/일정\r\n[환경설정]\r\nSketcher=0\r\n");
    const QByteArray stray = "; \xFF old note\r\n";
    struct Case
    {
        const char* label;
        QByteArray before;
        QByteArray after;
        std::function<QByteArray(const QString&)> encode;
    };
    const auto asUtf8 = [](const QString& t) { return t.toUtf8(); };
    const auto asCp949 = [](const QString& t) { return text::toCp949(t); };
    const auto asUtf16 = [](bool little) { return [little](const QString& t) { return utf16(t, little).mid(2); }; };
    const QString mapFile = u8("[환경설정]\r\nMapPath=C:\\약도\\가람.bmp\r\nSketcher=0\r\n");
    const QString mapAfter = QString(mapFile).replace(u8("Sketcher=0"), u8("Sketcher=1"));
    const QString scheduleAfter = QString(schedule).replace(u8("Sketcher=0"), u8("Sketcher=1"));
    const Case cases[] = {
        { "UTF-8 with a byte that is no UTF-8", stray + schedule.toUtf8(), stray + scheduleAfter.toUtf8(), asUtf8 },
        { "UTF-16 little-endian", utf16(mapFile, true), utf16(mapAfter, true), asUtf16(true) },
        { "UTF-16 big-endian", utf16(mapFile, false), utf16(mapAfter, false), asUtf16(false) },
        { "the Korean code page", text::toCp949(schedule), text::toCp949(scheduleAfter), asCp949 },
        { "the Korean code page with a stray byte", "\x80\r\n" + text::toCp949(schedule),
            "\x80\r\n" + text::toCp949(scheduleAfter), asCp949 },
        { "UTF-8 with its mark", "\xEF\xBB\xBF" + schedule.toUtf8(), "\xEF\xBB\xBF" + scheduleAfter.toUtf8(), asUtf8 },
    };
    const QString path = settings::filePath(u8("Orlune"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        putBytes(path, c.before);
        const bool isMap = c.before.startsWith("\xFF\xFE") || c.before.startsWith("\xFE\xFF");
        if (isMap) {
            EXPECT_EQ(settings::value(u8("Orlune"), u8("환경설정"), u8("MapPath")), u8("C:\\약도\\가람.bmp"));
        } else {
            EXPECT_EQ(settings::value(u8("Orlune"), u8("사용자"), u8("User")), u8("홍길동"));
            EXPECT_EQ(settings::value(u8("Orlune"), u8("사용자"), u8("Folder")), u8("/home/홍길동/일정"));
        }
        EXPECT_TRUE(settings::setValue(u8("Orlune"), u8("환경설정"), u8("Sketcher"), u8("1")));
        EXPECT_EQ(fileBytes(path), c.after);
        EXPECT_EQ(settings::value(u8("Orlune"), u8("환경설정"), u8("Sketcher")), u8("1"));
        // A key of our own comes in the file's encoding and line ends, after the section's last line.
        EXPECT_TRUE(settings::setValue(u8("Orlune"), u8("환경설정"), u8("MapVal"), u8("나래식당.bmp")));
        EXPECT_EQ(settings::value(u8("Orlune"), u8("환경설정"), u8("MapVal")), u8("나래식당.bmp"));
        EXPECT_TRUE(fileBytes(path).startsWith(c.after));
        EXPECT_EQ(fileBytes(path), c.after + c.encode(u8("MapVal=나래식당.bmp\r\n")));
        QFile::remove(path);
    }
}

// A file no encoding reads (bytes of another kind, a UTF-16 mark over an odd count of bytes) is
// read as holding nothing, left byte for byte, and the operator is told once.
TEST(Settings, AFileNoEncodingReadsIsLeftAsItIsAndTheOperatorTold)
{
    TempAppFolder app;
    const QByteArray files[] = { QByteArray("[A]\r\nK=\0\x01\x02\xFE\xFF", 12), QByteArray("\xFF\xFE[\0A\0]\0\n", 9),
        QByteArray("[A]\nK=\xC3\x28\xE0\x80\x80\xED\xA0\x80\xF8\x88\x80\x80\x80\xFF\xFE\xFD\xFC\xC0\xAF\n") };
    const QString path = settings::filePath(QStringLiteral("Orlune"));
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        putBytes(path, bytes);
        {
            ScriptedResponder responder;
            responder.expectContains(QStringLiteral("설정 파일의 글자를 읽을 수 없어"));
            EXPECT_EQ(settings::value(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("d")),
                QStringLiteral("d"));
            EXPECT_FALSE(settings::setValue(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v")));
            EXPECT_FALSE(settings::remove(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K")));
        }
        EXPECT_EQ(fileBytes(path), bytes);
        // Readable again, and then spoiled again: told again.
        putBytes(path, "[A]\nK=ok\n");
        EXPECT_EQ(settings::value(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("ok"));
    }
    // A value the file's code page cannot hold is not written as "?".
    putBytes(path, text::toCp949(u8("[A]\r\nK=가나\r\n")));
    EXPECT_FALSE(settings::setValue(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), u8("ＡБ😀")));
    EXPECT_EQ(fileBytes(path), text::toCp949(u8("[A]\r\nK=가나\r\n")));
}

// A value the file already holds is not written again: the file stays the one it was.
TEST(Settings, AValueTheFileHoldsIsNotWrittenAgain)
{
    TempAppFolder app;
    const QString path = settings::filePath(u8("약도"));
    putBytes(path, u8("[사용자]\nCode=12\nMapVal=\n[환경설정]\nSketcher=1\n").toUtf8());
    const ino_t before = inodeOf(path);
    ASSERT_NE(before, ino_t(0));
    EXPECT_TRUE(settings::setValue(u8("약도"), u8("사용자"), u8("Code"), u8("12")));
    EXPECT_TRUE(settings::setValue(u8("약도"), u8("사용자"), u8("MapVal"), QString()));
    EXPECT_TRUE(settings::setValue(u8("약도"), u8("환경설정"), u8("sketcher"), u8("1")));
    EXPECT_TRUE(settings::remove(u8("약도"), u8("환경설정"), u8("MapChange")));
    EXPECT_EQ(inodeOf(path), before);
    EXPECT_TRUE(settings::setValue(u8("약도"), u8("사용자"), u8("Code"), u8("13")));
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(fileBytes(path), u8("[사용자]\nCode=13\nMapVal=\n[환경설정]\nSketcher=1\n").toUtf8());
}

// Every form the earlier store wrote its values in is read as it meant them; the outside programs'
// own values, backslashes and all, are read as they stand; and whatever this store writes reads
// back the same.
TEST(Settings, EveryFormTheEarlierStoreWroteIsRead)
{
    TempAppFolder app;
    const QString values[] = { u8("C:\\Oil\\Data"), u8("say \"hi\""), u8("line\nbreak"), u8("tab\there"), u8("@home"),
        u8(" padded "), u8("a,b;c=d"), u8("\\\\server\\share"), u8("bell\x07" "7f"), u8("C:\\temp\\new"), u8("@@twice"),
        u8("\"quoted\""), u8("한글 값") };
    {
        QSettings earlier(settings::filePath(QStringLiteral("Orvane")), QSettings::IniFormat);
        for (int i = 0; i < int(std::size(values)); ++i)
            earlier.setValue(QStringLiteral("General/K%1").arg(i), values[i]);
        earlier.setValue(u8("경로설정/DB경로"), values[0]);
        earlier.setValue(QStringLiteral("Top"), values[1]);
    }
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settings::value(QStringLiteral("Orvane"), QStringLiteral("General"), QStringLiteral("K%1").arg(i)), values[i]);
    }
    EXPECT_EQ(settings::value(QStringLiteral("Orvane"), u8("경로설정"), u8("DB경로")), values[0]);

    // As an outside program writes them.
    putBytes(settings::filePath(QStringLiteral("Ledgerly")),
        u8("[General]\r\nAppPath=C:\\Ledgerly\\bin\r\nMap=C:\\약도\\가람.bmp\r\nUnc=\\\\nas\\oil\r\nNote=\"  spaced  \"\r\n").toUtf8());
    EXPECT_EQ(settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("AppPath")), u8("C:\\Ledgerly\\bin"));
    EXPECT_EQ(settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("Map")), u8("C:\\약도\\가람.bmp"));
    EXPECT_EQ(settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("Unc")), u8("\\\\nas\\oil"));
    EXPECT_EQ(settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("Note")), u8("  spaced  "));

    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(settings::setValue(QStringLiteral("Ledgerly"), QStringLiteral("Round"), QStringLiteral("K%1").arg(i), values[i]));
        EXPECT_EQ(settings::value(QStringLiteral("Ledgerly"), QStringLiteral("Round"), QStringLiteral("K%1").arg(i)), values[i]);
    }
    // A path an outside program reads stays as it is in the file.
    EXPECT_TRUE(fileBytes(settings::filePath(QStringLiteral("Ledgerly"))).contains("K0=C:\\Oil\\Data\r\n"));
}

// An outside program writes its file (each write a line of its own, the whole file read and put in
// place, as such programs do) while this store writes its two keys into the same file as fast as
// it can: not one of the program's writes is undone, and the store's last values stand.
TEST(Settings, AnOutsideProgramWritingMeanwhileLosesNoneOfItsWrites)
{
    TempAppFolder app;
    const QString sketch = u8("약도");
    const QString ini = settings::filePath(sketch);
    putBytes(ini, u8("; 약도 편집기\r\n[사용자]\r\nCode=0\r\nMapVal=\r\n[환경설정]\r\nSketcher=0\r\n").toUtf8());
    constexpr int kWrites = 100;
    QProcess editor;
    editor.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("i=1; while [ $i -le %1 ]; do { cat \"$0\"; printf 'W%d=1\\r\\n' $i; } > \"$0.ed\" && mv \"$0.ed\" \"$0\";"
                           " i=$((i+1)); done")
                .arg(kWrites),
            ini });
    ASSERT_TRUE(editor.waitForStarted());
    int written = 0;
    while (editor.state() != QProcess::NotRunning) {
        ++written;
        EXPECT_TRUE(settings::setValue(sketch, u8("사용자"), u8("Code"), QString::number(written)));
        EXPECT_TRUE(settings::setValue(sketch, u8("사용자"), u8("MapVal"), QStringLiteral("map%1.bmp").arg(written)));
        editor.waitForFinished(0);
    }
    ASSERT_EQ(editor.exitCode(), 0);
    EXPECT_GT(written, 10);
    int kept = 0;
    const QByteArray bytes = fileBytes(ini);
    for (int i = 1; i <= kWrites; ++i)
        kept += bytes.contains(QStringLiteral("\r\nW%1=1\r\n").arg(i).toLatin1());
    EXPECT_EQ(kept, kWrites);
    // The program's own read-and-replace may undo ours; once it is done, ours stand.
    EXPECT_TRUE(settings::setValue(sketch, u8("사용자"), u8("Code"), QStringLiteral("last")));
    EXPECT_EQ(settings::value(sketch, u8("사용자"), u8("Code")), QStringLiteral("last"));
    EXPECT_TRUE(fileBytes(ini).startsWith(u8("; 약도 편집기\r\n[사용자]\r\nCode=last\r\n").toUtf8()));
}

// A write killed half-way leaves its file beside the settings file under a hidden name; the next
// write removes it, and leaves alone one a live copy of the program is writing.
TEST(Settings, WhatAKilledWriteLeftIsRemovedByTheNextWrite)
{
    TempAppFolder app;
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), { QStringLiteral("0.1") });
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString folder = app.settingsFolder();
    const QString dead = QDir(folder).filePath(QStringLiteral(".Orlune.ini.%1.new").arg(deadPid));
    QProcess alive;
    alive.start(QStringLiteral("/bin/sleep"), { QStringLiteral("5") });
    ASSERT_TRUE(alive.waitForStarted());
    const QString live = QDir(folder).filePath(QStringLiteral(".Orlune.ini.%1.new").arg(alive.processId()));
    putBytes(settings::filePath(QStringLiteral("Orlune")), "[A]\nK=1\n");
    putBytes(dead, "[A]\nK=half");
    putBytes(live, "[A]\nK=");
    EXPECT_TRUE(settings::setValue(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_EQ(fileBytes(settings::filePath(QStringLiteral("Orlune"))), QByteArray("[A]\nK=2\n"));
    alive.kill();
    alive.waitForFinished();
}

} // namespace settings_test

namespace settings_test {
namespace {

// An outside program rewriting its file in place, as a profile writer commonly does, with a pause
// in the middle of its write: this store's write comes in that pause. The file must end as the
// other program wrote it, and hold this store's line too.
TEST(Settings, AProgramWritingItsFileInPlaceKeepsEveryLine)
{
    const struct
    {
        const char* how;
        const char* open; // the shell redirection that opens the file for the write
        bool whole;       // the program writes the whole file (else it adds its line at the end)
    } writers[] = {
        { "truncates, then writes", ">", true },
        { "writes over without truncating", "<>", true },
        { "appends its line", ">>", false },
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.how);
        TempAppFolder app;
        const QString sketch = u8("약도");
        const QString ini = settings::filePath(sketch);
        QByteArray lines = "[Editor]\n";
        for (int i = 1; i <= 100; ++i)
            lines += QStringLiteral("Line%1=%1\n").arg(i).toLatin1();
        putBytes(ini, u8("[사용자]\nCode=0\n").toUtf8() + lines);
        const QString half = ini + QStringLiteral(".half");
        // The whole file, or its one new line, written in two halves with a pause between them.
        const QString script = w.whole
            ? QStringLiteral("c=$(cat \"$0\"; printf 'Added=1'); exec 3%1\"$0\"; n=$(printf '%s\\n' \"$c\" | wc -c);"
                             " printf '%s\\n' \"$c\" | head -c $((n/2)) >&3; : > \"$0.half\"; sleep 0.6;"
                             " printf '%s\\n' \"$c\" | tail -c +$((n/2+1)) >&3; exec 3>&-")
                  .arg(QLatin1String(w.open))
            : QStringLiteral("exec 3%1\"$0\"; printf 'Add' >&3; : > \"$0.half\"; sleep 0.6; printf 'ed=1\\n' >&3; exec 3>&-")
                  .arg(QLatin1String(w.open));
        QProcess editor;
        editor.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, ini });
        ASSERT_TRUE(editor.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(half); }, 5000));
        EXPECT_TRUE(settings::setValue(sketch, u8("사용자"), u8("Code"), QStringLiteral("7")));
        ASSERT_TRUE(editor.waitForFinished(5000));
        const QByteArray bytes = fileBytes(ini);
        EXPECT_TRUE(bytes.contains(lines)) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("\nAdded=1\n")) << bytes.toStdString();
        EXPECT_EQ(settings::value(sketch, u8("사용자"), u8("Code")), QStringLiteral("7")) << bytes.toStdString();
    }
}

// Runs the function as an ordinary user would (not as the superuser, who may write any file): the
// file-system user of this thread is changed for the while, and with it the superuser's rights.
template <typename F>
void asUser(uid_t user, F&& function)
{
    const auto before = ::syscall(SYS_setfsuid, user);
    function();
    ::syscall(SYS_setfsuid, before);
}

// A file the operator may write is written, even where nothing can be put beside it; one he may not
// write is left as it is, and he is told.
TEST(Settings, AFileIsWrittenOnlyWhereTheOperatorMayWriteIt)
{
    const uid_t user = 65534;
    const struct
    {
        const char* what;
        mode_t folder;
        mode_t file;
        bool written;
    } cases[] = {
        { "a writable file in a read-only folder", 0555, 0644, true },
        { "a read-only file in a writable folder", 0755, 0444, false },
        { "a read-only file in a read-only folder", 0555, 0444, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempAppFolder app;
        const QString path = settings::filePath(QStringLiteral("Orlune"));
        putBytes(path, "; Orlune\r\n[A]\r\nK=1\r\nOther=x\r\n");
        const QByteArray folder = QFile::encodeName(app.settingsFolder());
        // The folders above are the test's own, made by the superuser: they are opened to all.
        for (QByteArray up = folder; up.size() > 1; up = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(up)).path()))
            if (up.startsWith(QFile::encodeName(QDir::tempPath()) + '/')) ::chmod(up.constData(), 0755);
        ASSERT_EQ(::chown(folder.constData(), user, user), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0);
        ::chmod(QFile::encodeName(path).constData(), c.file);
        ::chmod(folder.constData(), c.folder);
        const ino_t inode = inodeOf(path);
        asUser(user, [&] {
            ScriptedResponder responder;
            if (!c.written) responder.expectContains(QStringLiteral("설정 파일을 바꿀 권한이 없어"));
            EXPECT_EQ(settings::setValue(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")), c.written);
            // Told once, not at every write.
            EXPECT_EQ(settings::setValue(QStringLiteral("Orlune"), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("3")), c.written);
        });
        ::chmod(folder.constData(), 0755);
        EXPECT_EQ(fileBytes(path), c.written ? QByteArray("; Orlune\r\n[A]\r\nK=3\r\nOther=x\r\n") : QByteArray("; Orlune\r\n[A]\r\nK=1\r\nOther=x\r\n"));
        EXPECT_EQ(inodeOf(path), inode) << "the file is the one that was there";
        EXPECT_EQ(QDir(app.settingsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing left beside it";
    }
}

} // namespace
} // namespace settings_test
