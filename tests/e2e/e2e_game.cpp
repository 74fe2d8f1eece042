// The game as the end-to-end test runs it: the same start-up as the shipped game, trusting the
// test CA made at configure time and talking to the backend named by BRACKENFOLD_E2E_BACKEND
// (the shipped game reads neither from outside).
#include <QApplication>
#include <QSslCertificate>

#include "api/api.h"
#include "platform/network.h"
#include "startup.h"

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(QStringLiteral(BRACKENFOLD_E2E_CA));
    if (authority.isEmpty())
        qFatal("e2e game: the test CA %s is missing", BRACKENFOLD_E2E_CA);
    network::addTrustedCa(authority.front());
    const QByteArray backend = qgetenv("BRACKENFOLD_E2E_BACKEND");
    if (!backend.isEmpty())
        API::setBackendForTests(backend.toStdString());
    startGame();
    return application.exec();
}
