// Web pages open in the operator's browser through the desktop's URL handler, and only web
// addresses do: a file, script or other address is refused before it reaches the handler.
#pragma once

#include <QUrl>
#include <functional>

namespace shell {

// An absolute http or https address with a host.
bool isWebAddress(const QUrl& url);

// Hands a web address to the desktop's URL handler (or the test's opener); false when the address
// is refused or the handler fails.
bool openWebPage(const QUrl& url);

// Tests see the addresses instead of a browser; an empty opener restores the desktop's handler.
// Returns the opener installed before.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace shell
