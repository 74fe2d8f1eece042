// SPDX-License-Identifier: MIT
// The game as the end-to-end test runs it: the same start-up as the shipped game, trusting the
// test CA made at configure time and talking to the backend named by BRACKENFOLD_E2E_BACKEND,
// which also stands in for the video site; its web view is the test's own build of the helper,
// which trusts the same CA and backend; the account BRACKENFOLD_E2E_ADMIN names is the
// administrator (the shipped game reads none of these from outside).
#include <QApplication>
#include <QSslCertificate>

#include "api/api.h"
#include "functions/administrator.h"
#include "pages/follow_animals/video_site.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "platform/url_opener.h"
#include "startup.h"
#include "platform/deployment_for_tests.h"

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(QStringLiteral(BRACKENFOLD_E2E_CA));
    if (authority.isEmpty())
        qFatal("e2e game: the test CA %s is missing", BRACKENFOLD_E2E_CA);
    network::addTrustedCa(authority.front());
    const QByteArray backend = qgetenv("BRACKENFOLD_E2E_BACKEND");
    if (!backend.isEmpty()) {
        deployment::for_tests::setBackend(backend.toStdString());
        deployment::for_tests::setVideoSite(backend.toStdString() + "oembed", backend.toStdString() + "watch?v=");
        UrlOpener::use(std::make_unique<DesktopUrlOpener>(QStringLiteral(BRACKENFOLD_E2E_WEBVIEW),
                                                          QStringList{QString::fromUtf8(backend)}));
    }
    const QByteArray administrator = qgetenv("BRACKENFOLD_E2E_ADMIN");
    if (!administrator.isEmpty())
        deployment::for_tests::setAdministrator(administrator.toStdString());
    startGame();
    return application.exec();
}
