// SPDX-License-Identifier: MIT
#include "test_certificates.h"

#include <QFile>
#include <QProcess>

namespace {

// Makes a certificate authority and a server certificate signed by it by running the openssl
// command three times, then loads the results into Qt objects. The constructor does all the work
// in a fixed order: extension file, authority, signing request, signed certificate, reading back;
// the signing step needs the files of the steps before it. The first failure leaves its reason in
// m_error and m_valid stays false, so callers check isValid() before using a certificate. A file
// that cannot be opened reads as an empty array here, which later shows up as a null certificate
// or key.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificates::TestCertificates(const QString& authorityName)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString extensions = m_dir.filePath(QStringLiteral("server.ext"));
    {
        // The inner scope closes the file, so its text is on disk before the openssl process reads
        // it.
        QFile file(extensions);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + extensions;
            return;
        }
        file.write("basicConstraints=CA:FALSE\n"
                   "keyUsage=critical,digitalSignature,keyEncipherment\n"
                   "extendedKeyUsage=serverAuth\n"
                   "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    const QString caKey = m_dir.filePath(QStringLiteral("ca.key"));
    const QString request = m_dir.filePath(QStringLiteral("server.csr"));
    // Shared by both key-making commands. "-nodes" leaves the keys unencrypted, so openssl asks
    // for no passphrase and Qt reads the key without one.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The && chain stops at the first command that fails, so m_error still holds that command's
    // message.
    const bool made =
        openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), authorityPath(),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                              QStringLiteral("/CN=") + authorityName, QStringLiteral("-addext"),
                              QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                              QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && openssl(QStringList{QStringLiteral("req")} + ecKey
                   + QStringList{QStringLiteral("-keyout"), serverKeyPath(), QStringLiteral("-out"), request,
                                 QStringLiteral("-subj"), QStringLiteral("/CN=localhost")})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                    QStringLiteral("-CA"), authorityPath(), QStringLiteral("-CAkey"), caKey,
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), serverCertificatePath(),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
    if (!made)
        return;

    m_authority = QSslCertificate(readAll(authorityPath()), QSsl::Pem);
    m_serverCertificate = QSslCertificate(readAll(serverCertificatePath()), QSsl::Pem);
    m_serverKey = QSslKey(readAll(serverKeyPath()), QSsl::Ec, QSsl::Pem);
    m_valid = !m_authority.isNull() && !m_serverCertificate.isNull() && !m_serverKey.isNull();
    if (!m_valid)
        m_error = QStringLiteral("the made certificates cannot be read");
}

bool TestCertificates::openssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when openssl could not be started; the message then holds
    // the command line with no error output after it.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                  + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}
