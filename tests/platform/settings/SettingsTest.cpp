#include "platform/settings/Settings.h"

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
        // What an outside program reading the same file with its own settings store sees.
        QSettings outside(settings::filePath(u8(c.app)), QSettings::IniFormat);
        EXPECT_EQ(outside.value(u8(c.section) + u8("/") + u8(c.key)).toString(), u8(c.value));
    }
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

} // namespace
