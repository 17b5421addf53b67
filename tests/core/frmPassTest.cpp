// The password prompt of the protected menus: Enter decides against the stored form, anything else
// leaves the answer at no, and an older plain-text password is never rewritten here.
#include "core/frmPass.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/Password.h"
#include "support/TestHarness.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_pass_test {

namespace {

class frmPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
    }
    void TearDown() override { resetSharedState(); }

    // Asks with LoginOK set beforehand, so a prompt that leaves it alone is caught.
    static bool ask(const std::function<void(QDialog*, QLineEdit*)>& act)
    {
        LoginOK = true;
        bool shown = false;
        ModalScript script([&](QDialog* dialog) {
            shown = true;
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frmPass"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("암호확인"));
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
            EXPECT_EQ(box->text(), QString()) << "the prompt starts empty each time";
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            act(dialog, box);
        });
        ScriptedResponder noMessages; // a failure is reported by the caller, not the prompt
        const bool ok = AskPassword(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_EQ(ok, LoginOK);
        return ok;
    }

    static bool enter(const QString& typed)
    {
        return ask([&](QDialog*, QLineEdit* box) {
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
};

TEST_F(frmPassTest, EnterChecksTheTypedTextAgainstTheStoredForm)
{
    const QString digest = PasswordDigest(QStringLiteral("oil2026"));
    struct Case
    {
        QString stored;
        QString typed;
        bool passes;
    };
    const Case cases[] = {
        { QString(), QString(), true },
        { QString(), QStringLiteral("abc"), false },
        { digest, QStringLiteral("oil2026"), true },
        { digest, QStringLiteral("oil2025"), false },
        { digest, QString(), false },
        { QStringLiteral("Secret1"), QStringLiteral("Secret1"), true },
        { QStringLiteral("Secret1"), QStringLiteral("secret1"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored.left(12) + QStringLiteral(" / ") + c.typed).toStdString());
        LoginPassword = c.stored;
        EXPECT_EQ(enter(c.typed), c.passes);
        EXPECT_EQ(LoginPassword, c.stored) << "the prompt never rewrites the stored form";
    }
}

TEST_F(frmPassTest, ClosingOtherwiseLeavesTheAnswerAtNo)
{
    LoginPassword = QString(); // an empty entry would pass
    EXPECT_FALSE(ask([](QDialog*, QLineEdit* box) { QTest::keyClick(box, Qt::Key_Escape); }));
    EXPECT_FALSE(ask([](QDialog* dialog, QLineEdit*) { dialog->close(); }));
}

} // namespace

} // namespace frm_pass_test
