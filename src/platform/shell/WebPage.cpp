/*
 * Checks that an address is http or https with a host, then passes it to the installed opener when
 * one is set, otherwise to the desktop's URL handler.
 */
#include "platform/shell/WebPage.h"

#include <QDesktopServices>
#include <utility>

namespace shell {
namespace {

UrlOpener& opener()
{
    static UrlOpener installed;
    return installed;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool openWebPage(const QUrl& url)
{
    if (!isWebAddress(url)) return false;
    // An empty opener tests false, so the desktop's handler serves the address instead.
    if (const UrlOpener scripted = opener()) return scripted(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener replacement)
{
    return std::exchange(opener(), std::move(replacement));
}

} // namespace shell
