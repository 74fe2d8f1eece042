// SPDX-License-Identifier: MIT
#include "platform/url_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QProcess>

#include "log.h"
#include "webview/web_view_address.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

std::unique_ptr<UrlOpener>& installed()
{
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

UrlOpener& UrlOpener::current()
{
    if (!installed())
        installed() = std::make_unique<DesktopUrlOpener>();
    return *installed();
}

void UrlOpener::use(std::unique_ptr<UrlOpener> opener)
{
    installed() = std::move(opener);
}

DesktopUrlOpener::DesktopUrlOpener(QString helperPath, QStringList webViewPrefixes)
    : m_helperPath(std::move(helperPath)), m_webViewPrefixes(std::move(webViewPrefixes))
{
    if (m_helperPath.isEmpty()) {
        // Beside the game in the build tree; installed, in the game's own libexec folder.
        const QDir gameFolder(QCoreApplication::applicationDirPath());
        const QString helper = QString::fromLatin1(webview::helperName);
        m_helperPath = gameFolder.exists(helper)
                           ? gameFolder.filePath(helper)
                           : gameFolder.filePath(QStringLiteral(BRACKENFOLD_HELPERS_FROM_GAME "/") + helper);
    }
    if (m_webViewPrefixes.isEmpty())
        m_webViewPrefixes = webview::deploymentTrust().prefixes;
}

QFuture<bool> DesktopUrlOpener::openExternal(const QUrl& address)
{
    const bool opened = QDesktopServices::openUrl(address);
    if (!opened)
        bf::logLine("cannot open " + address.toString().toStdString());
    return QtFuture::makeReadyFuture(opened);
}

// The web view runs in its own helper process, so the game never loads Qt WebEngine. One at a
// time, like one window: a new address replaces the page shown; it closes with the game.
void DesktopUrlOpener::openInWebView(const QUrl& address)
{
    if (!webview::isAllowedAddress(address, m_webViewPrefixes)) {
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
#ifdef Q_OS_LINUX
    // The game closes its helper when it quits; killed or crashed, it cannot, and the video
    // window would stay on screen with no game behind it. The kernel ends the helper instead.
    helper->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    helper->start(m_helperPath, {address.toString(QUrl::FullyEncoded)});
}
