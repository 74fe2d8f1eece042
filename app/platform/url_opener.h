// Opens addresses outside the canvas: in the default browser, in the mail program ("mailto:"),
// or in the game's own web view window.
#pragma once

#include <QUrl>

class UrlOpener {
public:
    // The default browser or mail program; false (and one console line) when nothing opened it.
    static bool openExternal(const QUrl& address);
    // The in-app web view (a helper process, started when needed: it is heavy) shows `address`;
    // only https addresses of the deployment (its watch pages, its backend) are opened.
    static void openInWebView(const QUrl& address);
};
