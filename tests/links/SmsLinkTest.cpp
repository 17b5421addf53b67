// The hand-off to the text-message and fax programs: the list file read back byte for byte, where
// the program is looked for, and what it is started with (a stand-in records argv and folder).
#include "links/modSMSLink.h"

#include "core/Global.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "support/StandInProgram.h"
#include "support/AppFolderTest.h"
#include "support/TestHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace sms_link_test {

namespace {

struct Row
{
    QString tick;
    QString name;
    QString tel;
};

class SmsLinkTest : public AppFolderTest
{
protected:
    // Grid rows and columns are 1-based: list entry i goes to row i + 1, in columns 1 to 3,
    // matching the tick, name and number columns the tests pass as 1, 2, 3.
    void fill(const QList<Row>& rows)
    {
        m_grid.setMaxCols(4);
        m_grid.setMaxRows(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            m_grid.setCellText(1, i + 1, rows[i].tick);
            m_grid.setCellText(2, i + 1, rows[i].name);
            m_grid.setCellText(3, i + 1, rows[i].tel);
        }
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString appFile(const QString& name) const { return m_app.path() + u'/' + name; }

    grid::Grid m_grid;
};

TEST(IsMobileNumber, OnlyATextBeginningWith01)
{
    // True only when the text starts with "01"; "01" alone counts, while a leading blank, a
    // parenthesis or "02" does not.
    const struct
    {
        const char* tel;
        bool mobile;
    } cases[] = {
        { "010-1234-5678", true }, { "011-123-4567", true }, { "01", true }, { "0171234567", true },
        { "0", false }, { "", false }, { " 010-1234-5678", false }, { "02-123-4567", false },
        { "10-01", false }, { "(010)1234", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMobileNumber(QString::fromUtf8(c.tel)), c.mobile) << c.tel;
}

TEST_F(SmsLinkTest, TheListFileHoldsOneCp949LineEndingInCrLfPerNumberOfTheTickedRows)
{
    // Only "1" counts as ticked; an empty tick and "0" are left out.
    fill({
        { "1", "홍길동", "010-1111-2222" },
        { "", "not ticked", "010-9999-9999" },
        { "0", "zero is not ticked", "010-9999-9999" },
        { "1", "a;b:c,d", " 010-1 , 011-2 ,016-3" },
        { "1", "", "010-4" },
        { "1", "no number", "" },
        { "1", "lead", ",010-5" },
        { "1", "double", "010-6,,011-7, 8" },
        { "1", "whole", " 02-123 " },
        { "1", "smile\U0001F600", "010-7" },
    });
    const QString path = appFile(QStringLiteral("ExternTelNo.txt"));
    ASSERT_TRUE(CreateTelListFile(&m_grid, path, 1, 2, 3));
    // Traced from the rows: the first name is expected as code-page bytes, not UTF-8; the
    // semicolon and colon are dropped from "a;b:c,d" but its comma stays; " 010-1 , 011-2 ,016-3"
    // becomes three trimmed lines; an empty name still gives ",010-4"; a row with no number gives
    // no line; " 02-123 " keeps its blanks; "010-6,,011-7, 8" gives two lines; the emoji becomes
    // "?".
    const QByteArray expected = QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF,010-1111-2222\r\n")
        + "abc,d,010-1\r\n"
          "abc,d,011-2\r\n"
          "abc,d,016-3\r\n"
          ",010-4\r\n"
          "lead,,010-5\r\n"
          "double,010-6\r\n"
          "double,,011-7, 8\r\n"
          "whole, 02-123 \r\n"
          "smile?,010-7\r\n";
    EXPECT_EQ(read(path), expected);
}

TEST_F(SmsLinkTest, ARewrittenListReplacesTheOldOneAndNoNumbersGiveAnEmptyFile)
{
    const QString path = appFile(QStringLiteral("ExternTelNo.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is longer than the new one, so an empty result shows it was replaced, not
    // overwritten in place.
    old.write("old list that is longer than the new one\r\n");
    old.close();

    fill({ { "1", "no number", "" } });
    ASSERT_TRUE(CreateTelListFile(&m_grid, path, 1, 2, 3));
    EXPECT_EQ(read(path), QByteArray());
}

TEST_F(SmsLinkTest, TickedRowsGoToTheProgramInTheApplicationFolderWhichWinsOverItsSetting)
{
    // The same program exists both in the application folder and at its setting; the application
    // folder must win.
    StandInProgram inApp(appFile(QStringLiteral("HVSMS.exe")));
    const QString elsewhere = m_app.path() + QStringLiteral("/Halvor SMS");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    StandInProgram other(elsewhere + QStringLiteral("/HVSMS.exe"));
    settings::setValue(QStringLiteral("HalvorSMS"), QStringLiteral("환경설정"), QStringLiteral("AppPath"), elsewhere);

    fill({ { "1", "kim", "010-1" } });
    ScriptedResponder responder;
    EXPECT_TRUE(TransFromSpread(&m_grid, 1, 2, 3, SmsText));
    ASSERT_TRUE(inApp.waitForRun());
    // The program is expected to start in the application folder, with the list's full path as its
    // only argument.
    EXPECT_EQ(inApp.folder(), m_app.path());
    EXPECT_EQ(inApp.arguments(), QStringList { appFile(QStringLiteral("ExternTelNo.txt")) });
    EXPECT_EQ(read(appFile(QStringLiteral("ExternTelNo.txt"))), QByteArray("kim,010-1\r\n"));
    // The program at the setting must not run, and no list may be written beside it.
    EXPECT_FALSE(other.ranAfterPause(100));
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/ExternTelNo.txt")));
}

TEST_F(SmsLinkTest, TheFaxProgramAtItsSettingGetsItsListThereAsOneArgumentDespiteBlanks)
{
    // The blank in the folder name checks that the list path still arrives as a single argument.
    const QString elsewhere = m_app.path() + QStringLiteral("/Halvor Beacon");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    StandInProgram fax(elsewhere + QStringLiteral("/HVBeacon.exe"));
    settings::setValue(QStringLiteral("HalvorBeacon"), QStringLiteral("환경설정"), QStringLiteral("AppPath"), elsewhere);

    fill({ { "1", "lee", "031-1" } });
    ScriptedResponder responder;
    EXPECT_TRUE(TransFromSpread(&m_grid, 1, 2, 3, SmsFax));
    ASSERT_TRUE(fax.waitForRun());
    // The fax program found through its setting starts in that folder and gets a list written
    // there; none is written in the application folder.
    EXPECT_EQ(fax.folder(), elsewhere);
    EXPECT_EQ(fax.arguments(), QStringList { elsewhere + QStringLiteral("/ExternTelNo.txt") });
    EXPECT_FALSE(QFile::exists(appFile(QStringLiteral("ExternTelNo.txt"))));
}

TEST_F(SmsLinkTest, NothingTickedAsksFirstAndYesStartsWithZeroLeavingTheOldList)
{
    StandInProgram program(appFile(QStringLiteral("HVBeacon.exe")));
    const QString list = appFile(QStringLiteral("ExternTelNo.txt"));
    QFile old(list);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier,010\r\n");
    old.close();
    // Neither row is ticked: an empty tick and "0" both count as unticked.
    fill({ { "", "kim", "010-1" }, { "0", "lee", "010-2" } });
    const QString question = QStringLiteral("전송할 자료를 선택하지 않았습니다.\r\n그래도, 팩스/음성전송 프로그램을 실행할까요?");

    {
        ScriptedResponder responder;
        // Answering No returns false and starts nothing; answering Yes returns true and starts the
        // program with "0" in place of a list path.
        responder.expect(question, QStringLiteral("SMS"), ui::Answer::No);
        EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, SmsFax));
        EXPECT_FALSE(program.ranAfterPause());
    }
    {
        ScriptedResponder responder;
        responder.expect(question, QStringLiteral("SMS"), ui::Answer::Yes);
        EXPECT_TRUE(TransFromSpread(&m_grid, 1, 2, 3, SmsFax));
        ASSERT_TRUE(program.waitForRun());
        EXPECT_EQ(program.arguments(), QStringList { QStringLiteral("0") });
    }
    // No list is written in either case, so the earlier file keeps its bytes.
    EXPECT_EQ(read(list), QByteArray("earlier,010\r\n"));

    // An empty list asks the text-message question.
    StandInProgram text(appFile(QStringLiteral("HVSMS.exe")));
    // With no rows at all, the same question is asked, worded for the text-message program.
    m_grid.setMaxRows(0);
    ScriptedResponder responder;
    responder.expect(QStringLiteral("전송할 자료를 선택하지 않았습니다.\r\n그래도, 문자전송 프로그램을 실행할까요?"),
        QStringLiteral("SMS"), ui::Answer::No);
    EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, SmsText));
    EXPECT_FALSE(text.ranAfterPause());
}

TEST_F(SmsLinkTest, AProgramNotFoundIsToldAndNothingIsWrittenOrStarted)
{
    fill({ { "1", "kim", "010-1" } });
    {
        // With no setting and no program in the application folder, only the short not-found
        // message is shown.
        ScriptedResponder responder;
        responder.expect(QStringLiteral("문자전송 실행파일을 찾을 수 없습니다."), QStringLiteral("Orvane"));
        EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, SmsText));
    }
    const QString elsewhere = m_app.path() + QStringLiteral("/empty");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    settings::setValue(QStringLiteral("HalvorBeacon"), QStringLiteral("환경설정"), QStringLiteral("AppPath"), elsewhere);
    {
        ScriptedResponder responder;
        // With a setting that names a folder lacking the program, the message names the full path
        // it looked for.
        responder.expect(QStringLiteral("문자전송 프로그램을 찾을 수 없습니다.\r\n파일명:") + elsewhere
                + QStringLiteral("/HVBeacon.exe\r\nHalvor소프트 홈페이지에서 문자전송 프로그램을 다운받아 설치하세요."),
            QStringLiteral("Orvane"));
        EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, SmsFax));
    }
    // The failed lookups write nothing, neither in the empty folder nor in the application folder.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_FALSE(QFile::exists(appFile(QStringLiteral("ExternTelNo.txt"))));
    // The answer stays with the program's own setting; this system never writes it.
    EXPECT_EQ(settings::value(QStringLiteral("HalvorSMS"), QStringLiteral("환경설정"), QStringLiteral("AppPath"),
                  QStringLiteral("<none>")),
        QStringLiteral("<none>"));
}

// A list that cannot be written is told in the operator's words and starts nothing: the program
// started with "0" would have the operator believe the ticked numbers went out.
TEST_F(SmsLinkTest, AListThatCannotBeWrittenIsToldInKoreanAndNothingStarts)
{
    fill({ { "1", "kim", "010-1" } });
    const QString list = appFile(QStringLiteral("ExternTelNo.txt"));
    const QString victim = appFile(QStringLiteral("victim.txt"));
    // The hidden name, with the process id appended, under which the list is written first before
    // it takes the list's own name.
    const QString aside = appFile(QStringLiteral(".ExternTelNo.txt.part.%1").arg(QCoreApplication::applicationPid()));
    struct Case
    {
        const char* label;
        std::function<void()> make;
        const char* told;
    };
    // A folder, a link to a file or a link to nowhere under the list's name is refused with one
    // message; a hidden name blocked by a non-empty folder gives the message that the list could
    // not be made.
    const Case cases[] = {
        { "a folder under the list's name", [&] { QDir().mkpath(list); }, "보통 파일이 아닌 것(링크나 폴더)이 있어 목록을 쓰지 않았습니다" },
        { "a link to another file", [&] { QFile::link(victim, list); }, "보통 파일이 아닌 것(링크나 폴더)이 있어 목록을 쓰지 않았습니다" },
        { "a link to nowhere", [&] { QFile::link(appFile(QStringLiteral("gone.txt")), list); },
            "보통 파일이 아닌 것(링크나 폴더)이 있어 목록을 쓰지 않았습니다" },
        { "the list cannot be made beside it", [&] {
             QFile old(list);
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("old,0101\r\n");
             old.close();
             QDir().mkpath(aside + QStringLiteral("/x"));
         },
            "전송 목록 파일을 만들 수 없어 프로그램을 실행하지 않았습니다" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StandInProgram program(appFile(QStringLiteral("HVSMS.exe")));
        // Rewritten for each case so any write through a link would show up in the check after the
        // call.
        QFile guarded(victim);
        ASSERT_TRUE(guarded.open(QIODevice::WriteOnly));
        guarded.write("keep me");
        guarded.close();
        c.make();
        {
            ScriptedResponder responder;
            responder.expectContains(QString::fromUtf8(c.told));
            EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, SmsText));
            EXPECT_FALSE(responder.pending());
            // No message may carry the word "Error"; the check is that only the operator-facing
            // text is shown.
            for (const QString& shown : responder.shown())
                EXPECT_FALSE(shown.contains(QStringLiteral("Error"))) << shown.toStdString();
        }
        EXPECT_FALSE(program.ranAfterPause());
        EXPECT_EQ(read(victim), QByteArray("keep me"));
        const QFileInfo info(list);
        // Only the last case leaves a plain file; it must still hold its old line, since nothing
        // was written over it.
        if (info.isFile() && !info.isSymLink()) {
            EXPECT_EQ(read(list), QByteArray("old,0101\r\n"));
        }
        // Removes the blocking folder, a folder or link at the list's name, and a plain file left
        // behind, so the next case starts clean.
        QDir(aside).removeRecursively();
        QDir(list).removeRecursively();
        QFile::remove(list);
    }
    // A plain file left from the last time is replaced, and a link planted under the hidden name the
    // list is written under first is not followed either.
    QFile old(list);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old,0101\r\n");
    old.close();
    // A link under the hidden name must not be written through: the list replaces the old plain
    // file, is itself no link, and the linked file keeps "keep me".
    ASSERT_TRUE(QFile::link(victim, aside));
    StandInProgram program(appFile(QStringLiteral("HVSMS.exe")));
    EXPECT_TRUE(TransFromSpread(&m_grid, 1, 2, 3, SmsText));
    ASSERT_TRUE(program.waitForRun());
    EXPECT_EQ(program.arguments(), QStringList { list });
    EXPECT_EQ(read(list), QByteArray("kim,010-1\r\n"));
    EXPECT_FALSE(QFileInfo(list).isSymLink());
    EXPECT_EQ(read(victim), QByteArray("keep me"));
}

// Said in the words the other hand-offs use for a program that is there but does not run.
TEST_F(SmsLinkTest, AProgramThatCannotBeStartedIsToldAndIsNoSuccess)
{
    fill({ { "1", "kim", "010-1" } });
    // Each kind is tried with its own program name in the application folder; the file is deleted
    // afterwards so the next kind starts without it.
    for (const auto& [kind, name] : { std::pair { SmsText, "HVSMS.exe" }, std::pair { SmsFax, "HVBeacon.exe" } }) {
        SCOPED_TRACE(name);
        const QString path = appFile(QString::fromLatin1(name));
        QFile notRunnable(path);
        // The file has content but no execute permission, so it is found yet cannot run; the call
        // must return false after the path and the cannot-run text.
        ASSERT_TRUE(notRunnable.open(QIODevice::WriteOnly));
        notRunnable.write("not a program");
        notRunnable.close();
        ASSERT_TRUE(notRunnable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        ScriptedResponder responder;
        responder.expect(path + QStringLiteral("\r\n프로그램을 실행할 수 없습니다."), QStringLiteral("Orvane"));
        EXPECT_FALSE(TransFromSpread(&m_grid, 1, 2, 3, kind));
        EXPECT_FALSE(responder.pending());
        QFile::remove(path);
    }
}

} // namespace

} // namespace sms_link_test

namespace sms_link_test {
namespace {

// One recipient a line, whatever the name or number holds: a line break, a tab or any other control
// character stored with them (older data, an earlier paste) starts no recipient of its own.
TEST_F(SmsLinkTest, WhatEndsALineOrAFieldNeverReachesTheList)
{
    // Covers CR LF, lone LF and CR, tab, vertical tab, form feed, a unit separator and three
    // Unicode line or paragraph separators.
    const char* breaks[] = { "\r\n", "\n", "\r", "\t", "\v", "\f", "\x1F", "\u0085", "\u2028", "\u2029" };
    for (const char* cut : breaks) {
        SCOPED_TRACE(QByteArray(cut).toHex().toStdString());
        const QString b = QString::fromUtf8(cut);
        // The name row gives one line whatever follows kim; the number row's comma splits it into
        // two lines, so exactly three CR LF pairs are expected.
        fill({
            { "1", QStringLiteral("kim") + b + QStringLiteral("Evil,01099999999"), "010-1" },
            { "1", "lee", QStringLiteral("010-2") + b + QStringLiteral("Evil,0108") },
        });
        const QString path = appFile(QStringLiteral("ExternTelNo.txt"));
        ASSERT_TRUE(CreateTelListFile(&m_grid, path, 1, 2, 3));
        const QByteArray list = read(path);
        EXPECT_EQ(list.count("\r\n"), 3) << list.toStdString();
        // Equal counts of "\r\n", '\n' and '\r' show that no bare CR or LF survived from the data.
        EXPECT_EQ(list.count('\n'), 3) << list.toStdString();
        EXPECT_EQ(list.count('\r'), 3) << list.toStdString();
        for (const QByteArray& line : list.split('\n'))
            EXPECT_FALSE(line.startsWith("Evil")) << list.toStdString();
        // Every byte other than the line ends must be at or above 0x20, so no tab or other control
        // byte reaches the file.
        for (const char c : list)
            EXPECT_TRUE(c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) << list.toStdString();
    }
}

} // namespace
} // namespace sms_link_test
