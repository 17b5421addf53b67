// The program's side of backups and restores: the questions, the archiver's arguments, the refusal
// once it was started, the failure to start it, and the exit dialog's choices.
#include "links/modBackUp.h"
#include "links/frmMsgBackUp.h"

#include "core/Global.h"
#include "links/BackUpStandIn.h"
#include "platform/settings/Settings.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace mod_back_up_test {

namespace {

// The question shown before a backup; the responder matches it word for word, including the CRLF
// between its two sentences.
const QString kBackUpQuestion
    = QStringLiteral("안전한 백업을 위하여 현재 사용중인 Orvane 프로그램을 종료합니다.\r\n계속하시겠습니까?");
// Differs from the backup question in one word only, so passing the wrong question for either
// entry point fails the match.
const QString kRestoreQuestion
    = QStringLiteral("안전한 복구를 위하여 현재 사용중인 Orvane 프로그램을 종료합니다.\r\n계속하시겠습니까?");

// Each test gets a fresh temporary program folder with a recording archiver installed in it, and
// the global title and path point there so the code under test looks in that folder.
class modBackUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The once-started flag is global and a previous test may have left it up; while it is up,
        // every Exec call refuses at once.
        ResetExitForBackUpForTests();
        AppTitle = QStringLiteral("Orvane");
        AppPath = app.path();
        // Without the archiver installed no start could record its arguments, so the test stops
        // here rather than fail later for a less plain reason.
        ASSERT_TRUE(installBackUpStandIn(app.path()));
    }
    void TearDown() override
    {
        // Waits for any archiver run still going before the folder goes away, then lowers the flag
        // for the next test.
        waitForStandInToEnd();
        ResetExitForBackUpForTests();
    }

    // Gives the arguments the archiver recorded, or nullopt when nothing was recorded within
    // waitMs; the 5000 ms default is for a start that is expected.
    std::optional<QStringList> started(int waitMs = 5000) const { return standInArguments(app.path(), waitMs); }
    // Nothing was started: a short look suffices, a start would have written at once.
    void expectNothingStarted() const { EXPECT_EQ(started(300), std::nullopt); }

    TempAppFolder app;
};

TEST_F(modBackUpTest, EachModeAsksWithItsWordAndStartsTheArchiverWithItsSwitch)
{
    // Which entry point to call, the mode passed, the title the question must carry and the
    // arguments the archiver must receive.
    struct Case
    {
        bool restore;
        long mode;
        QString title;
        QStringList arguments;
    };
    // Modes 0 and the unknown 9 both ask as a hard-disk backup and pass no argument; restore mode
    // 1 passes UNZIP, restore mode 0 nothing.
    const Case cases[] = {
        { false, 0, QStringLiteral("데이터 백업(하드)"), {} },
        { false, 1, QStringLiteral("데이터 백업(서버)"), { QStringLiteral("SERVERUP") } },
        { false, 2, QStringLiteral("데이터 백업(AS)"), { QStringLiteral("AS") } },
        { false, 9, QStringLiteral("데이터 백업(하드)"), {} },
        { true, 1, QStringLiteral("데이터 내려받기"), { QStringLiteral("UNZIP") } },
        { true, 0, QStringLiteral("데이터 내려받기"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title + QStringLiteral(" mode ") + QString::number(c.mode)));
        // Each successful case raises the flag, which would make the next case refuse without
        // asking.
        ResetExitForBackUpForTests();
        {
            // Scoped so this responder is gone before the refusal checks below, which run under
            // one that expects nothing.
            ScriptedResponder answers;
            answers.expect(c.restore ? kRestoreQuestion : kBackUpQuestion, c.title, ui::Answer::Yes);
            EXPECT_TRUE(c.restore ? ExecRestore(c.mode, QString()) : ExecBackUp(c.mode, false, QString()));
            // The question must offer Yes and No and show the question icon.
            EXPECT_EQ(answers.requests().value(0).buttons, ui::Buttons::YesNo);
            EXPECT_EQ(answers.requests().value(0).icon, ui::Icon::Question);
        }
        // An empty list here means the archiver ran with no switch at all, which differs from
        // nullopt, meaning it never ran.
        EXPECT_EQ(started(), c.arguments);
        // A started archiver raises the flag that tells the program to exit.
        EXPECT_TRUE(IsExitForBackUp());

        // Once started, nothing more: no question, no second archiver.
        ScriptedResponder none;
        // With the flag up even the silent call returns false, and no mode or entry point gets
        // past it.
        EXPECT_FALSE(ExecBackUp(0, false, QString()));
        EXPECT_FALSE(ExecBackUp(1, true, QString()));
        EXPECT_FALSE(ExecRestore(1, QString()));
        expectNothingStarted();
    }
    // The switch helpers give the word with a leading space, while the archiver receives the word
    // alone as its argument.
    EXPECT_EQ(BackUpSwitch(1), QStringLiteral(" SERVERUP"));
    EXPECT_EQ(RestoreSwitch(1), QStringLiteral(" UNZIP"));
}

TEST_F(modBackUpTest, NoStartsNothingAndSilentAsksNothing)
{
    {
        ScriptedResponder answers;
        answers.expect(kBackUpQuestion, QStringLiteral("데이터 백업(AS)"), ui::Answer::No);
        answers.expect(kRestoreQuestion, QStringLiteral("데이터 내려받기"), ui::Answer::No);
        // Mode 2 asks under the AS title; the No makes it return false.
        EXPECT_FALSE(ExecBackUp(2, false, QString()));
        EXPECT_FALSE(ExecRestore(1, QString()));
    }
    expectNothingStarted();
    // A No leaves the flag down, so the program stays open.
    EXPECT_FALSE(IsExitForBackUp());

    ScriptedResponder none;
    // The silent flag skips the question; mode 1 still passes SERVERUP.
    EXPECT_TRUE(ExecBackUp(1, true, QString()));
    EXPECT_EQ(started(), QStringList { QStringLiteral("SERVERUP") });
}

// An archiver that cannot be started: the procedure's error text, False, and the flag stays down so
// the program stays open; at the exit dialog the program still closes.
TEST_F(modBackUpTest, AMissingArchiverIsReportedAndLeavesTheProgramOpen)
{
    // With the archiver's executable removed, every start fails.
    QFile::remove(QDir(app.path()).filePath(QStringLiteral("Brunzel.EXE")));
    // The error text carries the full path that was tried.
    const QString missing = QStringLiteral("파일을 찾을 수 없습니다: ") + QDir(app.path()).filePath(QStringLiteral("Brunzel.EXE"));
    {
        ScriptedResponder answers;
        answers.expect(kBackUpQuestion, QStringLiteral("데이터 백업(하드)"), ui::Answer::Yes);
        // The failure is shown as error 53 with the path text and the procedure and module names,
        // under the program's title.
        answers.expect(QStringLiteral("Error 53 (") + missing + QStringLiteral(") in procedure ExecBackUp of Module mdlBackUp"),
                       QStringLiteral("Orvane"));
        answers.expect(kRestoreQuestion, QStringLiteral("데이터 내려받기"), ui::Answer::Yes);
        answers.expect(QStringLiteral("Error 53 (") + missing + QStringLiteral(") in procedure ExecRestore of Module mdlBackUp"),
                       QStringLiteral("Orvane"));
        EXPECT_FALSE(ExecBackUp(0, false, QString()));
        EXPECT_FALSE(ExecRestore(1, QString()));
    }
    EXPECT_FALSE(IsExitForBackUp());

    ScriptedResponder answers;
    answers.expect(QStringLiteral("Error 53 (") + missing + QStringLiteral(") in procedure ExecBackUp of Module mdlBackUp"),
                   QStringLiteral("Orvane"));
    // Picks the hard-disk backup, the second button; it fails the same way, yet ExecBackUpAuto
    // returns true so the program closes, while the flag stays down.
    ModalScript hard([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnResult_1"))->click(); });
    EXPECT_TRUE(ExecBackUpAuto(QString()));
    EXPECT_FALSE(IsExitForBackUp());
}

// The exit dialog: each way out, what it answers and what it starts.
TEST_F(modBackUpTest, ExitDialogChoices)
{
    struct Case
    {
        const char* label;
        const char* button; // nullptr: closed by its close box
        bool goOn;
        std::optional<QStringList> arguments;
    };
    // Server and hard backups start the archiver with their switch; exit goes on with nothing
    // started; cancel and the close box both return false.
    const Case cases[] = {
        { "서버백업", "btnResult_0", true, QStringList { QStringLiteral("SERVERUP") } },
        { "하드백업", "btnResult_1", true, QStringList {} },
        { "종료", "btnResult_2", true, std::nullopt },
        { "취소", "btnResult_3", false, std::nullopt },
        { "close box", nullptr, false, std::nullopt },
    };
    // A server folder chosen before: the server backup asks for none.
    QTemporaryDir share;
    // With a server folder remembered, the server case opens no folder dialog, so exactly one
    // dialog shows per case.
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"), share.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetExitForBackUpForTests();
        ScriptedResponder none;
        int shown = 0;
        // Runs for every modal dialog; the count proves the exit dialog showed exactly once.
        ModalScript choose([&](QDialog* dialog) {
            ++shown;
            if (c.button)
                dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            else
                dialog->close();
        });
        EXPECT_EQ(ExecBackUpAuto(QString()), c.goOn);
        EXPECT_EQ(shown, 1);
        // A long wait only where a start is expected, a short look otherwise.
        EXPECT_EQ(started(c.arguments ? 5000 : 300), c.arguments);
        // The flag rises exactly when the archiver started; exit alone leaves it down.
        EXPECT_EQ(IsExitForBackUp(), c.arguments.has_value());
    }
    // After the archiver has started the program closes without being asked.
    {
        ScriptedResponder none;
        // A silent hard backup raises the flag for the check below.
        ASSERT_TRUE(ExecBackUp(0, true, QString()));
        EXPECT_EQ(started(), QStringList());
    }
    // With the flag up ExecBackUpAuto must return true without the dialog; if it shows anyway this
    // fails the test and rejects it so the call does not hang.
    ModalScript unexpected([](QDialog* dialog) {
        ADD_FAILURE() << "the dialog showed";
        dialog->reject();
    });
    EXPECT_TRUE(ExecBackUpAuto(QString()));
}

// Nothing else sets the server folder: the first server backup asks for it with a folder dialog and
// keeps the answer; a cancel there starts nothing and keeps the program open.
TEST_F(modBackUpTest, ServerBackupAsksForTheServerFolderOnceAndRemembersIt)
{
    // A share lies outside the program's folder.
    QTemporaryDir share;
    // A name with a space and non-ASCII letters, which must come back from the settings unchanged.
    const QString server = share.path() + QStringLiteral("/서버 공유");
    ASSERT_TRUE(QDir().mkpath(server));
    const auto serverSetting = [] {
        return settings::value(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"));
    };
    struct Case
    {
        const char* label;
        bool pick; // in the folder dialog: the folder, or 취소
        bool folderDialog;
        bool goOn;
        QString setting;
    };
    // The cases share the setting and run in order: the cancel leaves it empty, the pick stores
    // it, and the third case finds it remembered and asks nothing.
    const Case cases[] = {
        { "unset, the folder dialog cancelled", false, true, false, QString() },
        { "unset, a folder picked", true, true, true, server },
        { "remembered", true, false, true, server },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetExitForBackUpForTests();
        ScriptedResponder none;
        QStringList dialogs;
        // Records each dialog's object name; the folder dialog is answered per case, any other
        // dialog gets its server backup button.
        ModalScript choose([&](QDialog* dialog) {
            dialogs << dialog->objectName();
            if (auto* folders = qobject_cast<QFileDialog*>(dialog)) {
                EXPECT_EQ(folders->windowTitle(), QStringLiteral("서버 백업 폴더 선택"));
                if (!c.pick) {
                    dialog->reject();
                    return;
                }
                // Moving the dialog to the folder and accepting makes that folder the pick.
                folders->setDirectory(server);
                dialog->accept();
                return;
            }
            dialog->findChild<QPushButton*>(QStringLiteral("btnResult_0"))->click();
        });
        EXPECT_EQ(ExecBackUpAuto(QString()), c.goOn);
        // The exit dialog always comes first; the folder dialog follows only while no folder is
        // remembered.
        EXPECT_EQ(dialogs,
            c.folderDialog ? QStringList({ QStringLiteral("frmMsgBackUp"), QStringLiteral("dlgServerFolder") })
                           : QStringList { QStringLiteral("frmMsgBackUp") });
        EXPECT_EQ(serverSetting(), c.setting);
        EXPECT_EQ(started(c.goOn ? 5000 : 300),
            c.goOn ? std::optional<QStringList>(QStringList { QStringLiteral("SERVERUP") }) : std::nullopt);
        // Lets this case's archiver run end before the next case starts another.
        waitForStandInToEnd();
    }
}

// A server folder the backups cannot go to is refused with a message and asked for again: the data
// folder (each backup would hold all the earlier ones), a folder inside the program's folder, a
// link to the data folder; a remembered folder that is gone is said and asked for again, and
// cancelling then keeps the program open with nothing started.
TEST_F(modBackUpTest, ServerFolderThatCannotHoldBackupsIsRefusedAndAskedAgain)
{
    // Points the data folder at the temporary one, so the refusals can be checked against it.
    DBFolder = app.dbFolder();
    QTemporaryDir share;
    const QString server = share.path() + QStringLiteral("/서버");
    const QString inApp = app.path() + QStringLiteral("/백업함");
    const QString linkToData = share.path() + QStringLiteral("/자료 바로가기");
    ASSERT_TRUE(QDir().mkpath(server));
    ASSERT_TRUE(QDir().mkpath(inApp));
    // A link outside both folders that leads to the data folder; refusing it shows the check
    // follows where a path leads, not its text.
    ASSERT_TRUE(QFile::link(app.dbFolder(), linkToData));
    const auto setting = [] { return settings::value(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로")); };
    // Each refusal names the folder and asks for one outside the data and program folders.
    const auto refusal = [](const QString& folder) {
        return QStringLiteral("이 폴더에는 서버 백업을 둘 수 없습니다: ") + folder
            + QStringLiteral("\r\n자료 폴더나 프로그램 폴더 밖의 폴더를 골라 주십시오.");
    };
    // Never created, so remembering it stands for a share that has gone.
    const QString gone = share.path() + QStringLiteral("/빠진 공유");
    struct Case
    {
        const char* label;
        QString remembered;
        QStringList picks; // "" cancels
        QStringList said;
        bool goOn;
        QString kept;
    };
    // Picks are tried in order until one is accepted or a cancel ends with false; a gone folder
    // that is then cancelled stays stored, while a remembered data folder is refused like a pick
    // and replaced.
    const Case cases[] = {
        { "the data folder, then a share", {}, { app.dbFolder(), server }, { refusal(app.dbFolder()) }, true, server },
        { "inside the program's folder, a link to the data folder, then a share", {}, { inApp, linkToData, server },
            { refusal(inApp), refusal(linkToData) }, true, server },
        { "the program's folder itself, then cancel", {}, { app.path(), QString() }, { refusal(app.path()) }, false, {} },
        { "remembered and gone, then a share", gone, { server },
            { QStringLiteral("서버 백업 폴더를 찾을 수 없습니다: ") + gone + QStringLiteral("\r\n백업할 폴더를 다시 골라 주십시오.") },
            true, server },
        { "remembered and gone, then cancel", gone, { QString() },
            { QStringLiteral("서버 백업 폴더를 찾을 수 없습니다: ") + gone + QStringLiteral("\r\n백업할 폴더를 다시 골라 주십시오.") },
            false, gone },
        { "remembered as the data folder", app.dbFolder(), { server }, { refusal(app.dbFolder()) }, true, server },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetExitForBackUpForTests();
        // An empty value means no folder is remembered.
        settings::setValue(QStringLiteral("Backup"), QStringLiteral("서버"), QStringLiteral("경로"), c.remembered);
        ScriptedResponder answers;
        // Every refusal or not-found message is expected in order, under the program's title.
        for (const QString& text : c.said) answers.expect(text, QStringLiteral("Orvane"));
        QStringList picks = c.picks;
        // Replaces the folder dialog: hands out the case's picks in order, and an empty string, a
        // cancel, once they run out.
        SetServerFolderChooserForTests([&](const QString&) { return picks.isEmpty() ? QString() : picks.takeFirst(); });
        ModalScript exitDialog([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnResult_0"))->click(); });
        EXPECT_EQ(ExecBackUpAuto(QString()), c.goOn);
        // Clears the chooser so later tests get the folder dialog again.
        SetServerFolderChooserForTests({});
        // Every pick was used, so the code kept asking until one was accepted or cancelled.
        EXPECT_TRUE(picks.isEmpty()) << "asked until a folder could be used";
        EXPECT_EQ(setting(), c.kept);
        EXPECT_EQ(started(c.goOn ? 5000 : 300),
            c.goOn ? std::optional<QStringList>(QStringList { QStringLiteral("SERVERUP") }) : std::nullopt);
        EXPECT_EQ(IsExitForBackUp(), c.goOn);
        waitForStandInToEnd();
    }
}

TEST_F(modBackUpTest, ExitDialogShowsItsTextWholeAndItsFourButtons)
{
    frmMsgBackUp dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("데이터 백업"));
    // A fresh dialog reports Cancelled until a button sets another result, which is why the close
    // box counts as cancel.
    EXPECT_EQ(dialog.result(), frmMsgBackUp::Cancelled);
    EXPECT_EQ(frmMsgBackUp::message(),
              QStringLiteral("\r\n\r\n                             [데이터 백업]\r\n\r\n"
                             "    ※프로그램의 안전한 사용을 위하여 현재까지 작업한\r\n    데이터를 보관하세요.\r\n\r\n"
                             "    데이터 문제 발생시 보관한 파일로 복구가 가능합니다."));
    // The text box shows the message with each CRLF turned into a newline.
    EXPECT_EQ(dialog.Text1->toPlainText(), QString(frmMsgBackUp::message()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(dialog.Text1->isReadOnly());
    const QStringList captions { QStringLiteral("서버백업"), QStringLiteral("하드백업"), QStringLiteral("종료"),
                                 QStringLiteral("취소") };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.btnResult[i]->text(), captions[i]);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QFontMetrics metrics(dialog.Text1->font());
    // Each line must fit the viewport's width, so none wraps.
    for (const QString& line : frmMsgBackUp::message().split(QStringLiteral("\r\n")))
        EXPECT_LE(metrics.horizontalAdvance(line), dialog.Text1->viewport()->width()) << qPrintable(line);
    // Splitting on CRLF gives eight lines: two blank, the heading, a blank, two lines of advice, a
    // blank and the last sentence; all must show without scrolling.
    EXPECT_GE(dialog.Text1->viewport()->height(), metrics.lineSpacing() * 8);
    // Each caption fits its button without clipping.
    for (QPushButton* button : dialog.btnResult)
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
}

// The dialog opens with the focus on a control that shows it: the operator sees where Return and the
// arrows go before any Tab.
TEST_F(modBackUpTest, ExitDialogShowsWhereItsFocusStandsWhenItOpens)
{
    frmMsgBackUp dialog;
    dialog.show();
    // Activates the dialog so a widget in it takes the keyboard focus.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->window(), &dialog);
    // The focused widget's look with the focus; the focus then moves to the cancel button and the
    // widget is grabbed again, and the two images must differ.
    const QImage withFocus = focused->grab().toImage();
    dialog.btnResult[3]->setFocus();
    QApplication::processEvents();
    // Without the focus having moved, comparing the images would prove nothing.
    ASSERT_NE(QApplication::focusWidget(), focused);
    const QImage withoutFocus = focused->grab().toImage();
    EXPECT_NE(withFocus, withoutFocus) << qPrintable(focused->objectName()) << " looks the same without the focus";
}

} // namespace

} // namespace mod_back_up_test
