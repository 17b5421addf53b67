#include "core/OutsidePages.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "platform/shell/WebPage.h"
#include "platform/ui/MessageService.h"

#include <QUrl>

namespace {


// Placeholders under a reserved name that never resolves: each installation sets its support
// service's real addresses, and a browser is never sent to a site nobody chose.
const QString kDefaultHomePage = QStringLiteral("https://www.orvix.example/");
const QString kDefaultRemoteSupport = QStringLiteral("https://www.orvix.example/remote/");

void openAfterQuestion(const QString& question, const QString& address)
{
    if (ui::showMessage(question, AppTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes)
        return;
    // The address comes from a settings file anyone with the account can edit: only a web page may
    // reach the desktop's handler, never a local file or a script.
    const QUrl url(address, QUrl::StrictMode);
    if (!shell::isWebAddress(url)) {
        ui::showMessage(QStringLiteral("웹 페이지 주소가 올바르지 않습니다.\r\n") + address, AppTitle,
            ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // A desktop without a web browser would otherwise leave the operator waiting for a page that
    // never comes. Whether a browser that did start shows the page is not the program's to report.
    if (!shell::openWebPage(url))
        ui::showMessage(
            QStringLiteral("웹 브라우저를 찾을 수 없습니다."), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

QString HomePageAddress()
{
    return settings::value(AppTitle, settings::SetupSection, QStringLiteral("HomePage"), kDefaultHomePage).trimmed();
}

QString RemoteSupportAddress()
{
    return settings::value(AppTitle, settings::SetupSection, QStringLiteral("RemoteSupport"), kDefaultRemoteSupport)
        .trimmed();
}

void GoHomePage()
{
    openAfterQuestion(QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?"), HomePageAddress());
}

void GoRemoteSupport()
{
    openAfterQuestion(QStringLiteral("원격지원서비스를 실행하시겠습니까?"), RemoteSupportAddress());
}

// The system-information tool belongs to another platform; the operator gets its own message for a
// tool that is not there.
void StartSysInfo()
{
    ui::showMessage(QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다."), AppTitle);
}
