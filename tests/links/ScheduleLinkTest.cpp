// Starting the schedule program: where it is found, when its setting is repaired, and the one
// argument it gets (a stand-in records it).
#include "links/modScheduleLink.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "support/StandInProgram.h"
#include "support/AppFolderTest.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace schedule_link_test {

namespace {

// Closes every not-found message below; when a folder was tried, the message is that folder's
// program path, a CR LF, then this text.
const QString kNotFound = QStringLiteral("Quillon 실행파일을 찾을 수 없습니다.");

class ScheduleLinkTest : public AppFolderTest
{
protected:
    static QString setting()
    {
        return settings::value(QStringLiteral("Quillon"), QStringLiteral("General"), QStringLiteral("AppPath"),
            QStringLiteral("<none>"));
    }
    static void setSetting(const QString& folder)
    {
        settings::setValue(QStringLiteral("Quillon"), QStringLiteral("General"), QStringLiteral("AppPath"), folder);
    }
    // The returned path has no trailing separator, which is the form the setting is expected to
    // hold back afterwards.
    QString folder(const QString& name) const
    {
        const QString path = m_app.path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(ScheduleLinkTest, TheDataFolderIsTheOneArgumentWithoutATrailingSeparator)
{
    // The program sits in the application folder, so it is started from there and the setting
    // pointing elsewhere is never consulted or changed, as the last check requires.
    StandInProgram program(m_app.path() + QStringLiteral("/HVSchedule.exe"));
    const QString other = folder(QStringLiteral("Quillon"));
    setSetting(other);
    // Only one trailing separator of either kind is dropped: "/data/R DB/" is passed as "/data/R
    // DB", and a backslash-ended path loses just its last backslash.
    const struct
    {
        QString given;
        QString passed;
    } cases[] = {
        { QStringLiteral("/data/R DB/"), QStringLiteral("/data/R DB") },
        { QStringLiteral("/data/R DB"), QStringLiteral("/data/R DB") },
        { QStringLiteral("C:\\Orvane\\RDB\\"), QStringLiteral("C:\\Orvane\\RDB") },
    };
    for (const auto& c : cases) {
        // Clears the record of the previous case so that one cannot satisfy this case's wait.
        QFile::remove(program.recordPath());
        ScriptedResponder responder;
        ShowSchedule(c.given);
        ASSERT_TRUE(program.waitForRun()) << qPrintable(c.given);
        EXPECT_EQ(program.arguments(), QStringList { c.passed });
    }
    EXPECT_EQ(setting(), other);
}

TEST_F(ScheduleLinkTest, TheProgramIsFoundThroughItsSettingWhenNotInTheApplicationFolder)
{
    // No program in the application folder, so the only place it can be found is the folder named
    // by the setting.
    const QString other = folder(QStringLiteral("Quillon Schedule"));
    StandInProgram program(other + QStringLiteral("/HVSchedule.exe"));
    setSetting(other);
    ScriptedResponder responder;
    ShowSchedule(m_app.dbFolder());
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.arguments(), QStringList { m_app.dbFolder() });
}

TEST_F(ScheduleLinkTest, AMissingProgramIsToldAndAVanishedFolderIsRepaired)
{
    const QString present = folder(QStringLiteral("present"));
    // No setting gives the bare message and leaves the key absent; an existing folder without the
    // program names that path and keeps the setting; a vanished folder names the application
    // folder's path and the setting is rewritten to the application folder.
    const struct
    {
        QString setting;
        QString message;
        QString settingAfter;
    } cases[] = {
        { QString(), kNotFound, QStringLiteral("<none>") },
        { present, present + QStringLiteral("/HVSchedule.exe\r\n") + kNotFound, present },
        { m_app.path() + QStringLiteral("/gone"), m_app.path() + QStringLiteral("/HVSchedule.exe\r\n") + kNotFound,
            m_app.path() },
    };
    for (const auto& c : cases) {
        // Cleared before each case so a repair made by the previous case cannot carry over.
        settings::remove(QStringLiteral("Quillon"), QStringLiteral("General"), QStringLiteral("AppPath"));
        if (!c.setting.isEmpty()) setSetting(c.setting);
        ScriptedResponder responder;
        responder.expect(c.message, QStringLiteral("Orvane"));
        ShowSchedule(m_app.dbFolder());
        EXPECT_EQ(setting(), c.settingAfter) << qPrintable(c.setting);
    }
}

TEST_F(ScheduleLinkTest, AProgramThatCannotBeStartedIsTold)
{
    // An empty file with owner read and write only: the file exists, so it counts as found, but it
    // cannot be run, which gives the cannot-run message after its path.
    QFile notRunnable(m_app.path() + QStringLiteral("/HVSchedule.exe"));
    ASSERT_TRUE(notRunnable.open(QIODevice::WriteOnly));
    notRunnable.close();
    ASSERT_TRUE(notRunnable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ScriptedResponder responder;
    responder.expect(notRunnable.fileName() + QStringLiteral("\r\n프로그램을 실행할 수 없습니다."), QStringLiteral("Orvane"));
    ShowSchedule(m_app.dbFolder());
}

} // namespace

} // namespace schedule_link_test
