// SPDX-License-Identifier: MIT
// The web view helper as the end-to-end test runs it: the shipped helper's run, trusting the test
// CA made at configure time and opening pages of the backend named by BRACKENFOLD_E2E_BACKEND.
#include <QSslCertificate>

#include "webview/web_view_app.h"

int main(int argc, char* argv[])
{
    webview::Trust trust = webview::deploymentTrust();
    trust.cas += QSslCertificate::fromPath(QStringLiteral(BRACKENFOLD_E2E_CA));
    const QByteArray backend = qgetenv("BRACKENFOLD_E2E_BACKEND");
    if (!backend.isEmpty())
        trust.prefixes.append(QString::fromUtf8(backend));
    return runWebView(argc, argv, trust);
}
