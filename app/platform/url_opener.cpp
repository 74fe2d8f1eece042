#include "platform/url_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QProcess>

#include "log.h"
#include "webview/web_view_address.h"

bool UrlOpener::openExternal(const QUrl& address)
{
    const bool opened = QDesktopServices::openUrl(address);
    if (!opened)
        bf::logLine("cannot open " + address.toString().toStdString());
    return opened;
}

// The web view runs in its own helper process, so the game never loads Qt WebEngine. One at a
// time, like one window: a new address replaces the page shown; it closes with the game.
void UrlOpener::openInWebView(const QUrl& address)
{
    if (!webview::isAllowedAddress(address)) {
        bf::logLine("web view: refused to open " + address.toString().toStdString());
        return;
    }
    static QPointer<QProcess> helper;
    if (helper) {
        helper->kill();
        helper->waitForFinished(1000);
        delete helper;
    }
    helper = new QProcess(QCoreApplication::instance());
    QObject::connect(helper, &QProcess::errorOccurred, helper, [](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            bf::logLine("web view: cannot start " + std::string(webview::helperName));
    });
    helper->setProcessChannelMode(QProcess::ForwardedChannels);
    helper->start(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(webview::helperName)),
                  {address.toString(QUrl::FullyEncoded)});
}
