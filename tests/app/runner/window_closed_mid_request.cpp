// SPDX-License-Identifier: MIT
// The game's window closed while its first request (the catalogue) still waits for an answer
// that never comes: the game must end cleanly, with no late screen code and no assertion (the
// sanitizer build aborts on either). Exit code 0 is the pass.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "api/api.h"
#include "functions/local_storage.h"
#include "my_app.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "scripted_server.h"
#include "startup.h"
#include "test_certificates.h"
#include "platform/deployment_for_tests.h"

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    QTemporaryDir store;
    TestCertificates certificates;
    if (!store.isValid() || !certificates.isValid()) {
        qWarning("set-up failed: %s", qPrintable(certificates.error()));
        return 1;
    }
    LocalStorage::openAt(store.filePath(QStringLiteral("store.sqlite")));
    network::addTrustedCa(certificates.authority());
    ScriptedServer server(certificates.serverCertificate(), certificates.serverKey());
    server.answerWith(ScriptedAnswer{.silent = true});
    if (!server.start())
        return 1;
    deployment::for_tests::setBackend(server.baseText());

    startGame([&server](MyApp& root) {
        // Closed once the catalogue request has reached the backend, long before any time limit.
        auto* poll = new QTimer(&root);
        QObject::connect(poll, &QTimer::timeout, &root, [&server, &root] {
            if (!server.requests().isEmpty())
                root.close();
        });
        poll->start(20);
    });
    const int code = application.exec();
    if (server.requests().isEmpty()) {
        qWarning("the catalogue was never asked for");
        return 1;
    }
    qInfo("window closed mid-request: the game ended with %d", code);
    return code;
}
