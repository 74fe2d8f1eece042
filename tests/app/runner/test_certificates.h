// SPDX-License-Identifier: MIT
// A throwaway certificate authority and a server certificate for 127.0.0.1 / localhost, made once
// per test run with the openssl command-line tool in a temporary folder.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class TestCertificates {
public:
    // `authorityName` names the CA in its subject (two sets made by one test must differ).
    explicit TestCertificates(const QString& authorityName = QStringLiteral("Brackenfold test CA"));

    bool isValid() const { return m_valid; }
    const QString& error() const { return m_error; }

    const QSslCertificate& authority() const { return m_authority; }
    const QSslCertificate& serverCertificate() const { return m_serverCertificate; }
    const QSslKey& serverKey() const { return m_serverKey; }

    QString authorityPath() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString serverCertificatePath() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString serverKeyPath() const { return m_dir.filePath(QStringLiteral("server.key")); }

private:
    bool openssl(const QStringList& arguments);

    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
    QSslCertificate m_authority;
    QSslCertificate m_serverCertificate;
    QSslKey m_serverKey;
};
