// SPDX-License-Identifier: MIT
#include "local_backend.h"

#include <cstdio>
#include <string>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSslCertificate>

#include "platform/deployment_for_tests.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"

// Runs a real server process for the benchmark and redirects the game's network settings to it.
// start() makes a certificate, launches the server, learns its port from its output, then trusts
// the new authority and sets the addresses; the destructor stops the process and clears both
// overrides. Stopping comes first so that the server has ended, or has had ten seconds to, before
// the temporary folder it was given is removed with the members.
LocalBackend::~LocalBackend()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(10'000);
    }
    deployment::for_tests::setBackend(std::nullopt);
    deployment::for_tests::setVideoSite(std::nullopt, std::nullopt);
}

bool LocalBackend::start()
{
    if (!m_data.isValid()
        || QProcess::execute(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/scripts/make-local-cert"), {m_data.path()}) != 0) {
        std::fprintf(stderr, "no certificate for the local backend\n");
        return false;
    }
    m_server.setProgram(QStringLiteral(BRACKENFOLD_SERVER_BINARY));
    // Port 0 lets the system pick a free port, so the real number is known only from the server's
    // output.
    m_server.setArguments({QStringLiteral("--data"), m_data.path(), QStringLiteral("--content"),
                           QStringLiteral(BRACKENFOLD_SOURCE_DIR "/server/data"), QStringLiteral("--port"),
                           QStringLiteral("0")});
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start();
    // The slash after the digits keeps a port number cut off mid-read from matching short.
    static const QRegularExpression listening(QStringLiteral("listening on https://[^:]+:(\\d+)/"));
    QString output;
    QElapsedTimer waited;
    waited.start();
    // Ends on a port, a server exit or 20 seconds; the output is gathered across reads because the
    // line may arrive in pieces.
    while (m_port == 0 && waited.elapsed() < 20'000 && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(100);
        output += QString::fromUtf8(m_server.readAll());
        if (const auto match = listening.match(output); match.hasMatch())
            m_port = match.captured(1).toInt();
    }
    if (m_port == 0) {
        std::fprintf(stderr, "the server did not start:\n%s\n", qPrintable(output));
        return false;
    }
    // The server's log is not the benchmark's: read and dropped as it comes.
    QObject::connect(&m_server, &QProcess::readyRead, &m_server, [this] { m_server.readAll(); });

    const QList<QSslCertificate> authority = QSslCertificate::fromPath(m_data.filePath(QStringLiteral("tls/ca.crt")));
    if (authority.size() != 1) {
        std::fprintf(stderr, "the local backend's CA certificate is missing\n");
        return false;
    }
    network::addTrustedCa(authority.first());
    const std::string base = "https://localhost:" + std::to_string(m_port) + "/";
    deployment::for_tests::setBackend(base);
    deployment::for_tests::setVideoSite(base + "oembed", base + "watch?v=");
    return true;
}
