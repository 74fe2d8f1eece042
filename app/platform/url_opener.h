// SPDX-License-Identifier: MIT
// Opens addresses outside the canvas: in the default browser, in the mail program ("mailto:"),
// or in the game's own web view window. Screens ask UrlOpener::current(); tests put a recording
// opener in its place.
#pragma once

#include <memory>

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // The default browser or mail program; completes with whether the desktop took the address.
    virtual QFuture<bool> openExternal(const QUrl& address) = 0;
    // The in-app web view shows `address`; only https addresses of the deployment (its watch
    // pages, its backend) are opened.
    virtual void openInWebView(const QUrl& address) = 0;

    static UrlOpener& current();
    // Replaces the opener for the rest of the run (none: the desktop's again).
    static void use(std::unique_ptr<UrlOpener> opener);
};

// The desktop's handlers, and the web view helper process next to the game's executable.
class DesktopUrlOpener : public UrlOpener {
public:
    // `helperPath`: the web view executable (empty: brackenfold-webview beside the game);
    // `webViewPrefixes`: the addresses it may open (empty: the deployment's).
    explicit DesktopUrlOpener(QString helperPath = {}, QStringList webViewPrefixes = {});

    QFuture<bool> openExternal(const QUrl& address) override;
    void openInWebView(const QUrl& address) override;

private:
    QString m_helperPath;
    QStringList m_webViewPrefixes;
};
