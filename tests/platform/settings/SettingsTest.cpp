#include "platform/settings/Settings.h"

#include "platform/text/Cp949.h"
#include "support/TestHarness.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
