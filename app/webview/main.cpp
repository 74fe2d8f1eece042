// The game's web view, a process of its own so the game never loads Qt WebEngine: the game
// starts it with one address to show and ends it when it no longer needs it.
#include <unistd.h>

#include <QApplication>
#include <QSslConfiguration>
#include <QUrl>

#include "log.h"
#include "webview/web_view_address.h"
#include "webview/web_view_window.h"

namespace {

// Certificate checks (QSslCertificate::verify) trust the system's CAs plus the deployment's.
void trustDeploymentCas()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + webview::deploymentCas());
    QSslConfiguration::setDefaultConfiguration(tls);
}

} // namespace

int main(int argc, char* argv[])
{
    // WebEngine's sandbox refuses to run as root; only this process and its children see this.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QUrl address = arguments.size() == 2 ? QUrl(arguments.at(1), QUrl::StrictMode) : QUrl();
    if (!webview::isAllowedAddress(address)) {
        bf::logLine("web view: refused to open " + (arguments.size() == 2 ? arguments.at(1).toStdString() : "(no address)"));
        return 2;
    }
    trustDeploymentCas();
    auto* window = new WebViewWindow;
    window->load(address);
    window->show();
    return application.exec();
}
