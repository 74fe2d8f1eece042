// SPDX-License-Identifier: MIT
#include "webview/web_view_app.h"

#include <unistd.h>

#include <QApplication>
#include <QSslConfiguration>
#include <QUrl>

#include "log.h"
#include "webview/web_view_window.h"

int runWebView(int argc, char* argv[], const webview::Trust& trust)
{
    // WebEngine's sandbox refuses to run as root; only this process and its children see this.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QUrl address = arguments.size() == 2 ? QUrl(arguments.at(1), QUrl::StrictMode) : QUrl();
    if (!webview::isAllowedAddress(address, trust.prefixes)) {
        bf::logLine("web view: refused to open " + (arguments.size() == 2 ? arguments.at(1).toStdString() : "(no address)"));
        return 2;
    }
    // Certificate checks (QSslCertificate::verify) trust the system's CAs plus the given ones.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + trust.cas);
    QSslConfiguration::setDefaultConfiguration(tls);
    auto* window = new WebViewWindow(trust.cas);
    window->load(address);
    window->show();
    return application.exec();
}
