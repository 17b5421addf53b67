// Every hand-off that finds its outside program through that program's own settings file: the file
// as the program writes it (plain sections, CR LF, its own keys and comments) is read, and a
// repaired folder is written into the section the program reads, the rest of the file unchanged.
#include "links/modLedgerlyLink.h"
#include "links/modSMSLink.h"
#include "links/modScheduleLink.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "support/StandInProgram.h"
#include "support/AppFolderTest.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace outside_settings_test {

namespace {

struct HandOff
{
    const char* label;
    QString app;
    QString section;
    QString program;
    std::function<void(const QString& dataFolder)> run;
    bool started; // the hand-off starts the program (else it only names its folder)
    QString notFound; // "" when the hand-off never rewrites the setting
};

class OutsideSettingsTest : public AppFolderTest
{
protected:
    static QList<HandOff> handOffs()
    {
        const QString general = QStringLiteral("General");
        const QString setup = QStringLiteral("환경설정");
        QList<HandOff> all;
        all.append({ "schedule", QStringLiteral("Quillon"), general, QStringLiteral("HVSchedule.exe"),
            [](const QString& data) { ShowSchedule(data); }, true, QStringLiteral("Quillon 실행파일을 찾을 수 없습니다.") });
        all.append({ "cash book", QStringLiteral("Ledgerly"), general, QStringLiteral("Ledgerly.exe"),
            [](const QString& data) { ShowLedgerly(data, QString()); }, true,
            QStringLiteral("현금출납장 실행파일을 찾을 수 없습니다.") });
        all.append({ "text messages", QStringLiteral("HalvorSMS"), setup, QStringLiteral("HVSMS.exe"),
            [](const QString&) { EXPECT_FALSE(FindMessengerFolder(SmsText).isEmpty()); }, false, QString() });
        all.append({ "fax", QStringLiteral("HalvorBeacon"), setup, QStringLiteral("HVBeacon.exe"),
            [](const QString&) { EXPECT_FALSE(FindMessengerFolder(SmsFax).isEmpty()); }, false, QString() });
        return all;
    }

    // The program's settings file as it writes it.
    static QByteArray ownFile(const HandOff& h, const QString& folder)
    {
        return "; written by " + h.program.toUtf8() + "\r\n[Window]\r\nLeft=120\r\n\r\n[" + h.section.toUtf8()
            + "]\r\nTheme=dark\r\nAppPath=" + folder.toUtf8() + "\r\nLast=2026-03-01\r\n";
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(OutsideSettingsTest, EachHandOffFindsItsProgramThroughThePlainSectionTheProgramWrote)
{
    for (const HandOff& h : handOffs()) {
        SCOPED_TRACE(h.label);
        const QString folder = m_app.path() + QStringLiteral("/") + h.app + QStringLiteral(" 폴더");
        ASSERT_TRUE(QDir().mkpath(folder));
        StandInProgram program(folder + u'/' + h.program);
        const QString settingsFile = settings::filePath(h.app);
        writeFile(settingsFile, ownFile(h, folder));

        ScriptedResponder responder;
        h.run(m_app.dbFolder());
        if (h.started) {
            ASSERT_TRUE(program.waitForRun());
            EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
        }
        EXPECT_EQ(readFile(settingsFile), ownFile(h, folder)) << "read, not rewritten";
    }
}

TEST_F(OutsideSettingsTest, AVanishedFolderIsRepairedInTheSectionTheProgramReads)
{
    for (const HandOff& h : handOffs()) {
        if (h.notFound.isEmpty()) continue;
        SCOPED_TRACE(h.label);
        const QString gone = m_app.path() + QStringLiteral("/gone");
        const QString settingsFile = settings::filePath(h.app);
        writeFile(settingsFile, ownFile(h, gone));

        ScriptedResponder responder;
        responder.expectContains(h.notFound);
        h.run(m_app.dbFolder());
        EXPECT_FALSE(responder.pending());
        EXPECT_EQ(readFile(settingsFile), ownFile(h, m_app.path()));
    }
}

} // namespace

} // namespace outside_settings_test
