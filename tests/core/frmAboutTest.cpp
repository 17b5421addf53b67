/*
 * Tests the about dialog obtained through the form registry. One test checks its texts and size,
 * with the home page read from settings. One checks that Enter or Esc closes and unloads it. One
 * checks that the system information mnemonic shows the not-available message while the dialog
 * stays open. The fixture sets the application title before each test and clears it afterwards. A
 * temporary application folder holds the settings for the test's lifetime.
 */
#include "core/frmAbout.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace frm_about_test {

namespace {

class AboutBox : public ::testing::Test
{
protected:
    // The title doubles as the settings section in the first test, so it must be set before the
    // dialog is fetched.
    void SetUp() override { AppTitle = QStringLiteral("Orvane"); }
    void TearDown() override { AppTitle.clear(); }

    static QString text(const QDialog* box, const char* name)
    {
        const auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label yields a marker naming it, so the failed expectation says which label is
        // absent instead of dereferencing null.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

    TempAppFolder folder;
};

} // namespace

TEST_F(AboutBox, ShowsTitleVersionAndTheHomePageItOpens)
{
    settings::setValue(AppTitle, QStringLiteral("환경설정"), QStringLiteral("HomePage"),
        QStringLiteral("https://support.example.com/"));
    frmAbout* box = ui::Forms::get<frmAbout>();

    EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvix 정보"));
    EXPECT_EQ(box->size(), QSize(412, 235));
    EXPECT_EQ(text(box, "lblTitle"), QStringLiteral("Orvane 프로그램"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^버전 \\d+\\.\\d+\\.\\d+$"))
                    .match(text(box, "lblVersion"))
                    .hasMatch())
        << text(box, "lblVersion").toStdString();
    EXPECT_EQ(text(box, "lblHomePage"), QStringLiteral("인터넷 홈페이지 :"));
    EXPECT_EQ(text(box, "lblHomePageAddress"), QStringLiteral("https://support.example.com/"));
    EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("확인"));
    EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(),
        QStringLiteral("시스템 정보(&S)..."));
}

TEST_F(AboutBox, EnterAndEscBothCloseIt)
{
    QWidget owner;
    owner.show();
    // Each key gets its own script and its own ShowAbout call, so exactly one dialog appears per
    // pass.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
        SCOPED_TRACE(key);
        int shown = 0;
        ModalScript script([&](QDialog* dialog) {
            ++shown;
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frmAbout"));
            // The key goes to whatever holds focus, as a user's keystroke would, not straight to
            // the dialog.
            QTest::keyClick(QApplication::focusWidget(), key);
        });
        ShowAbout(&owner);
        EXPECT_EQ(shown, 1);
        // Closing must also drop the form from the registry.
        EXPECT_FALSE(ui::Forms::isLoaded<frmAbout>());
    }
}

TEST_F(AboutBox, SystemInformationButtonShowsTheNotAvailableMessage)
{
    ScriptedResponder answers;
    answers.expect(QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다."));
    ModalScript script([&answers](QDialog* dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // A mnemonic presses its button with a short animation.
        EXPECT_TRUE(QTest::qWaitFor([&answers] { return !answers.shown().isEmpty(); }));
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // No owner widget is passed here, unlike the Enter/Esc test.
    ShowAbout(nullptr);
    EXPECT_FALSE(ui::Forms::isLoaded<frmAbout>());
}

} // namespace frm_about_test
