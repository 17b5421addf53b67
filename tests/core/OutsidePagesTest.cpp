/*
 * Tests that the home page and remote support commands ask a yes/no question titled with AppTitle,
 * open the configured address only after Yes and only when it is a web address, and warn when the
 * desktop opener reports failure; it also tests that the system information command only shows a
 * message. The fixture installs a recording URL opener through shell::setUrlOpener in SetUp and
 * restores the previous one in TearDown, so each test reads `opened` to see what would have
 * reached the browser. Addresses are written into settings under AppTitle inside the temporary
 * folder.
 */
#include "core/OutsidePages.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "platform/shell/WebPage.h"
#include "support/TestHarness.h"

#include <QList>
#include <QUrl>
#include <functional>

#include <gtest/gtest.h>

namespace outside_pages_test {

namespace {

const QString kHomeQuestion = QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?");
const QString kRemoteQuestion = QStringLiteral("원격지원서비스를 실행하시겠습니까?");
// The refusal text ends in CRLF because it is expected with the refused address appended directly
// after it.
const QString kRefused = QStringLiteral("웹 페이지 주소가 올바르지 않습니다.\r\n");

// The settings in a temporary folder, and every address the desktop would have opened.
class OutsidePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AppTitle is set first because setAddress writes under it and every dialog is expected
        // with it as title.
        AppTitle = QStringLiteral("Orvane");
        // The replacement opener records each address and reports success, so no real browser
        // starts; the opener it replaces is kept for TearDown.
        previous = shell::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // Restoring `previous` also undoes a test's own replacement, such as the failing opener in
        // ADesktopWithoutABrowserSaysSo, since that call discards its return value.
        shell::setUrlOpener(std::move(previous));
        AppTitle.clear();
    }
    void setAddress(const QString& key, const QString& value)
    {
        settings::setValue(AppTitle, QStringLiteral("환경설정"), key, value);
    }

    TempAppFolder folder;
    QList<QUrl> opened;
    shell::UrlOpener previous;
};

} // namespace

TEST_F(OutsidePages, EachPageOpensItsAddressAfterYes)
{
    setAddress(QStringLiteral("HomePage"), QStringLiteral("http://support.example.com/"));
    // The surrounding spaces must be dropped before opening: the second URL expected in `opened`
    // has none.
    setAddress(QStringLiteral("RemoteSupport"), QStringLiteral(" https://remote.example.com/start?id=7 "));
    {
        ScriptedResponder answers;
        // The expectations follow the call order below, home page question first, then remote
        // support.
        answers.expect(kHomeQuestion, QStringLiteral("Orvane"), ui::Answer::Yes);
        answers.expect(kRemoteQuestion, QStringLiteral("Orvane"), ui::Answer::Yes);
        GoHomePage();
        GoRemoteSupport();
        ASSERT_EQ(answers.requests().size(), 2);
        EXPECT_EQ(answers.requests()[0].icon, ui::Icon::Question);
        EXPECT_EQ(answers.requests()[0].buttons, ui::Buttons::YesNo);
    }
    EXPECT_EQ(opened,
        (QList<QUrl> { QUrl(QStringLiteral("http://support.example.com/")),
            QUrl(QStringLiteral("https://remote.example.com/start?id=7")) }));
}

// No web browser on the desktop: the operator is told so instead of waiting for a page.
TEST_F(OutsidePages, ADesktopWithoutABrowserSaysSo)
{
    // Records each address but reports failure, which is what triggers the no-browser warning.
    shell::setUrlOpener([this](const QUrl& url) {
        opened << url;
        return false;
    });
    const QString kNoBrowser = QStringLiteral("웹 브라우저를 찾을 수 없습니다.");
    ScriptedResponder answers;
    // After each Yes the warning comes before the next question, so four prompts in this order.
    answers.expect(kHomeQuestion, ui::Answer::Yes);
    answers.expect(kNoBrowser, QStringLiteral("Orvane"));
    answers.expect(kRemoteQuestion, ui::Answer::Yes);
    answers.expect(kNoBrowser, QStringLiteral("Orvane"));
    GoHomePage();
    GoRemoteSupport();
    // Both addresses still reached the opener; the warning follows from its false return, not from
    // skipping the call.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(answers.requests().size(), 4);
    EXPECT_EQ(answers.requests()[1].icon, ui::Icon::Warning);
}

TEST_F(OutsidePages, NoOpensNothing)
{
    ScriptedResponder answers;
    answers.expect(kHomeQuestion, ui::Answer::No);
    answers.expect(kRemoteQuestion, ui::Answer::No);
    GoHomePage();
    GoRemoteSupport();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OutsidePages, ShippedAddressesAreWebAddresses)
{
    // HomePageAddress and RemoteSupportAddress are the built-in addresses, each of which must pass
    // shell::isWebAddress.
    for (const QString& address : { HomePageAddress(), RemoteSupportAddress() })
        EXPECT_TRUE(shell::isWebAddress(QUrl(address))) << address.toStdString();
}

TEST_F(OutsidePages, OnlyWebAddressesReachTheBrowser)
{
    // Other schemes, a bare path, an http URL with no host, and an address without a scheme are
    // all refused.
    const QString refused[] = {
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("ftp://files.example.com/"),
        QStringLiteral("http:///etc/passwd"),
        QStringLiteral("support.example.com"),
        QStringLiteral("x-scheme-handler://open"),
    };
    // Pairs each settings key with its question and command so both commands are driven through
    // every refused address.
    const struct
    {
        QString key;
        QString question;
        std::function<void()> go;
    } pages[] = { { QStringLiteral("HomePage"), kHomeQuestion, GoHomePage },
        { QStringLiteral("RemoteSupport"), kRemoteQuestion, GoRemoteSupport } };
    for (const auto& page : pages) {
        for (const QString& address : refused) {
            SCOPED_TRACE(address.toStdString());
            setAddress(page.key, address);
            ScriptedResponder answers;
            answers.expect(page.question, ui::Answer::Yes);
            // The refusal is shown only after the operator answers Yes, and names the refused
            // address after kRefused.
            answers.expect(kRefused + address, QStringLiteral("Orvane"));
            page.go();
        }
    }
    EXPECT_TRUE(opened.isEmpty());

    // The seam itself refuses as well, whoever calls it.
    EXPECT_FALSE(shell::openWebPage(QUrl(QStringLiteral("file:///etc/passwd"))));
    // openWebPage checks the address before calling the installed opener, so a direct call records
    // nothing either.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OutsidePages, SystemInformationIsNotAvailable)
{
    ScriptedResponder answers;
    answers.expect(QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다."), QStringLiteral("Orvane"));
    // StartSysInfo only shows this message titled with the program name; nothing is opened.
    StartSysInfo();
}

} // namespace outside_pages_test
