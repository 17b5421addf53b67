// The log-in window driven by keys: no password, wrong and right entries, the three-strikes end,
// Esc with both answers, and the upgrade of an older plain-text password to its digest.
#include "core/frmSplash.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/Password.h"
#include "platform/settings/Settings.h"
#include "support/TestHarness.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_splash_test {

namespace {

// The expected message texts are compared in full, including the trailing spaces and the \r breaks
// the prompts carry.
const QString kNoPasswordSet = QStringLiteral("사용자 등록후 암호를 설정해 주시기 바랍니다.");
const QString kWrongShort = QStringLiteral("암호가 일치하지 않습니다.  \r다시 입력하여주십시오.  ");
const QString kWrongLong
    = QStringLiteral("암호가 일치하지 않습니다.\r다시확인하시고 입력하여 주시기 바랍니다.   \r"
                     "문제가 발생하면 판매처로 연락바랍니다.   ");
const QString kQuit = QStringLiteral("Orlune 프로그램을 종료하시겠습니까?   ");
const QString kTitle = QStringLiteral("Orvane");

// Each test gets an app folder with a copied year file opened as the current database. CompanyName
// is what the log-in window shows in txtUser.
class frmSplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = kTitle;
        AppPath = app.path();
        CompanyName = QStringLiteral("한빛주유소");
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
        ASSERT_TRUE(OpenYearDB(yearPath));
    }
    void TearDown() override { resetSharedState(); }

    void storePassword(const QString& stored)
    {
        // Writes the password into the single Environment row of the year file and into
        // LoginPassword, so the database and memory agree before the log-in reads either.
        execOn(yearPath,
            { QStringLiteral("DELETE FROM Environment"),
                QStringLiteral("INSERT INTO Environment (Slip, Pass, Whole, SPost, EPost, Password) "
                               "VALUES (0, 0, 1, '000', '999', '%1')")
                    .arg(stored) });
        LoginPassword = stored;
    }

    // Runs the log-in with the handler acting on the window while it shows; the window must be
    // gone once the log-in returns.
    bool logIn(const std::function<void(frmSplash*, QLineEdit*)>& act)
    {
        bool handled = false;
        ModalScript script([&](QDialog* dialog) {
            auto* form = qobject_cast<frmSplash*>(dialog);
            // Any modal window other than the log-in window counts as a failure, because message
            // boxes are answered by ScriptedResponder rather than shown.
            if (!form) {
                ADD_FAILURE() << "unexpected modal window " << dialog->objectName().toStdString();
                return;
            }
            handled = true;
            act(form, form->findChild<QLineEdit*>(QStringLiteral("txtPass")));
        });
        // RunLogIn blocks until the log-in window is gone. Its result is what the tests compare
        // with LoginOK.
        const bool ok = RunLogIn();
        EXPECT_TRUE(handled) << "the log-in window was not shown";
        return ok;
    }

    static void enter(QLineEdit* box, const QString& typed)
    {
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }

    TempAppFolder app;
    QString yearPath;
};

TEST_F(frmSplashTest, NoPasswordEnterOnThePromptTextTellsToSetOne)
{
    ScriptedResponder answers;
    answers.expect(kNoPasswordSet, kTitle);
    const bool ok = logIn([](frmSplash* form, QLineEdit* box) {
        // With no password stored, the box holds a visible prompt text instead of a masked entry.
        // Return on that text still logs in, after the notice to set a password.
        EXPECT_EQ(
            form->findChild<QLineEdit*>(QStringLiteral("txtUser"))->text(), QStringLiteral("한빛주유소"));
        EXPECT_EQ(box->text(), QStringLiteral("엔터 치세요"));
        EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoginOK);
}

// The real box, as a window manager places it: it opens over the log-in window it answers, not
// where the window manager would put a box of its own (openbox: the screen's top left).
TEST_F(frmSplashTest, TheNoticeWithoutAPasswordOpensOverTheLogIn)
{
    // An empty responder lets a real message box show, so the notice reaches the script as a
    // second modal window. The previous responder is restored once RunLogIn returns.
    const ui::Responder scripted = ui::setResponder({});
    QRect logIn;
    QRect box;
    QString text;
    QPointer<frmSplash> logInWindow;
    ModalScript script([&](QDialog* dialog) {
        if (auto* form = qobject_cast<frmSplash*>(dialog)) {
            logInWindow = form;
            QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("txtPass")), Qt::Key_Return);
            return;
        }
        // What the window manager does with the box reaches the program as events.
        QTest::qWait(300);
        box = dialog->frameGeometry();
        if (logInWindow) logIn = logInWindow->frameGeometry();
        text = dialog->property("text").toString();
        dialog->accept();
    });
    EXPECT_TRUE(RunLogIn());
    ui::setResponder(scripted);
    EXPECT_EQ(text, kNoPasswordSet);
    ASSERT_FALSE(logIn.isEmpty());
    const QPoint off = box.center() - logIn.center();
    // The centres of the box and the log-in window may differ by at most 4 pixels, counting x and
    // y together.
    EXPECT_LE(off.manhattanLength(), 4) << "log-in at " << logIn.x() << "," << logIn.y() << " " << logIn.width() << "x"
                                        << logIn.height() << ", box at " << box.x() << "," << box.y() << " "
                                        << box.width() << "x" << box.height();
}

// As an operator starts the program on a desktop with a window manager (openbox): Return on the
// empty log-in half a second after it shows, and the box still stands over the log-in when read 1.5 s and
// 3.5 s later, whatever the window manager did with it meanwhile. The real program's own starts on a
// busy desktop are tests/scripts/login-box-placement.sh.
TEST_F(frmSplashTest, LogInBoxStaysOverTheLogInUnderAWindowManager)
{
    // Runs only on xcb with ORVANE_TEST_WM set. Without a window manager nothing moves the box, so
    // the check would prove nothing.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("ORVANE_TEST_WM"))
        GTEST_SKIP() << "needs a display with a window manager (tests/scripts/under-window-manager.sh)";
    const ui::Responder scripted = ui::setResponder({});
    QPointer<frmSplash> logInWindow;
    QStringList off;
    const auto describe = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    ModalScript script([&](QDialog* dialog) {
        if (auto* form = qobject_cast<frmSplash*>(dialog)) {
            logInWindow = form;
            QTest::qWait(500);
            QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("txtPass")), Qt::Key_Return);
            return;
        }
        // The waits add up, so the frames are read 1.5 s and again 3.5 s after the box shows. If
        // the log-in window is gone by then, the readings stop.
        for (const int after : { 1500, 2000 }) {
            QTest::qWait(after);
            if (!logInWindow) break;
            const QRect box = dialog->frameGeometry();
            const QRect logIn = logInWindow->frameGeometry();
            if ((box.center() - logIn.center()).manhattanLength() > 4)
                off << QStringLiteral("box at %1 over a log-in at %2").arg(describe(box), describe(logIn));
        }
        dialog->accept();
    });
    EXPECT_TRUE(RunLogIn());
    ui::setResponder(scripted);
    EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
}

TEST_F(frmSplashTest, NoPasswordEmptiedBoxGoesOnWithoutMessage)
{
    ScriptedResponder answers;
    const bool ok = logIn([](frmSplash*, QLineEdit* box) {
        // The box's whole text is selected when it takes the focus, so one key clears it.
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->selectedText() == QStringLiteral("엔터 치세요"); }));
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QString());
        // The keypad Enter also submits. With the box emptied, the log-in passes without any
        // message, and the check after shows that nothing was displayed.
        QTest::keyClick(box, Qt::Key_Enter);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(frmSplashTest, TwoWrongThenRightGivesTwoShortMessages)
{
    storePassword(PasswordDigest(QStringLiteral("oil2026")));
    ScriptedResponder answers;
    // Each wrong entry before the third gives the short message and clears the box. The count
    // reaches 2 with the window still open, and the third entry, the right one, logs in.
    answers.expect(kWrongShort, kTitle).expect(kWrongShort, kTitle);
    const bool ok = logIn([](frmSplash* form, QLineEdit* box) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->text(), QString());
        enter(box, QStringLiteral("oil2025"));
        EXPECT_EQ(box->text(), QString()) << "a wrong entry is cleared";
        EXPECT_EQ(form->failureCount(), 1);
        // The match is case-sensitive, so OIL2026 counts as the second failure.
        enter(box, QStringLiteral("OIL2026"));
        EXPECT_EQ(form->failureCount(), 2);
        EXPECT_TRUE(form->isVisible());
        enter(box, QStringLiteral("oil2026"));
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoginOK);
}

TEST_F(frmSplashTest, ThreeWrongEndsTheLogInWithTheLongMessage)
{
    struct Case
    {
        QString supportTel;
        QString message;
    };
    const Case cases[] = {
        { QString(), kWrongLong },
        { QStringLiteral("000-0000-0000"), kWrongLong + QStringLiteral("\rTel. 000-0000-0000") },
    };
    // The digest is stored once and both cases reuse it. The second case sets a support number in
    // the settings, which is appended to the long message after "\rTel. ".
    storePassword(PasswordDigest(QStringLiteral("oil2026")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supportTel.toStdString());
        if (!c.supportTel.isEmpty())
            settings::setValue(
                kTitle, QStringLiteral("환경설정"), QStringLiteral("SupportTel"), c.supportTel);
        // LoginOK is set first, so a failed log-in is seen to reset it.
        LoginOK = true;
        ScriptedResponder answers;
        answers.expect(kWrongShort, kTitle).expect(kWrongShort, kTitle).expect(c.message, kTitle);
        const bool ok = logIn([](frmSplash*, QLineEdit* box) {
            for (const char* typed : { "a", "b", "c" })
                enter(box, QString::fromLatin1(typed));
        });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(LoginOK);
    }
}

TEST_F(frmSplashTest, EscThenNoKeepsTheWindowAndItsCount)
{
    storePassword(PasswordDigest(QStringLiteral("oil2026")));
    ScriptedResponder answers;
    // Esc asks whether to quit. Answering No keeps the window and its one failure, so the next
    // wrong entry is only the second and gets the short message.
    answers.expect(kWrongShort, kTitle).expect(kQuit, kTitle, ui::Answer::No).expect(kWrongShort, kTitle);
    TerminateCatcher ends;
    const bool ok = logIn([](frmSplash* form, QLineEdit* box) {
        enter(box, QStringLiteral("x"));
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->failureCount(), 1);
        // Still two tries left: the next wrong one is the second, with the short message.
        enter(box, QStringLiteral("y"));
        enter(box, QStringLiteral("oil2026"));
    });
    EXPECT_TRUE(ok);
    // TerminateCatcher records every exit code asked for. An empty list means the program was not
    // ended.
    EXPECT_TRUE(ends.codes().isEmpty());
}

TEST_F(frmSplashTest, EscThenYesEndsTheProgram)
{
    ScriptedResponder answers;
    answers.expect(kQuit, kTitle, ui::Answer::Yes);
    TerminateCatcher ends;
    ModalScript script([](QDialog* dialog) {
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("txtPass")), Qt::Key_Escape);
    });
    // Answering Yes ends the program. The end surfaces as ui::ProgramTerminated with exit code 0,
    // and LoginOK stays false.
    EXPECT_THROW(RunLogIn(), ui::ProgramTerminated);
    EXPECT_EQ(ends.codes(), QList<int> { 0 });
    EXPECT_FALSE(LoginOK);
}

TEST_F(frmSplashTest, PlainTextPasswordIsReplacedByItsDigest)
{
    // A stored value that is not a digest is compared as plain text, case included, so "secret1"
    // fails against "Secret1".
    storePassword(QStringLiteral("Secret1"));
    ScriptedResponder answers;
    answers.expect(kWrongShort, kTitle);
    const bool ok = logIn([this](frmSplash*, QLineEdit* box) {
        enter(box, QStringLiteral("secret1"));
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Password FROM Environment")),
            QStringList { QStringLiteral("Secret1") })
            << "a wrong entry changes nothing";
        enter(box, QStringLiteral("Secret1"));
    });
    ASSERT_TRUE(ok);
    // After the right plain-text entry, the Environment row holds a digest that matches the same
    // password, and LoginPassword holds that same digest.
    const QStringList stored = rowsOf(yearPath, QStringLiteral("SELECT Password FROM Environment"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(IsPasswordDigest(stored.first()));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("Secret1"), stored.first()));
    EXPECT_EQ(LoginPassword, stored.first());
}

TEST_F(frmSplashTest, DigestPasswordIsLeftAsItIs)
{
    const QString digest = PasswordDigest(QStringLiteral("oil2026"));
    storePassword(digest);
    ScriptedResponder answers;
    ASSERT_TRUE(logIn([](frmSplash*, QLineEdit* box) { enter(box, QStringLiteral("oil2026")); }));
    // A stored digest is neither rewritten in the database nor replaced in memory.
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Password FROM Environment")), QStringList { digest });
    EXPECT_EQ(LoginPassword, digest);
}

TEST_F(frmSplashTest, BackgroundPictureIsOptional)
{
    frmSplash without;
    // Without Image/loginbg.jpg under the app folder, the picture is null.
    EXPECT_TRUE(without.picture().isNull());

    QImage image(356, 230, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QDir(app.path()).filePath(QStringLiteral("Image/loginbg.jpg")), "JPG"));
    // Once the file exists, a newly made window loads it at its own size, 356 by 230.
    frmSplash with;
    EXPECT_EQ(with.picture().size(), QSize(356, 230));
}

} // namespace

} // namespace frm_splash_test
