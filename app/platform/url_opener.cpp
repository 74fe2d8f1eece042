#include "platform/url_opener.h"

#include <QDesktopServices>
#include <QPointer>

#include "log.h"
#include "platform/web_view_window.h"

bool UrlOpener::openExternal(const QUrl& address)
{
    const bool opened = QDesktopServices::openUrl(address);
    if (!opened)
        bf::logLine("cannot open " + address.toString().toStdString());
    return opened;
}

void UrlOpener::openInWebView(const QUrl& address)
{
    static QPointer<WebViewWindow> window;
    if (!window)
        window = new WebViewWindow;
    window->load(address);
    window->show();
    window->raise();
    window->activateWindow();
}
