// SPDX-License-Identifier: MIT
// What the game and its web view helper agree on: which addresses the web view may open, and
// which CA the deployment adds to the system's.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace webview {

// File name of the helper executable, which sits next to the game's own.
inline constexpr const char* helperName = "brackenfold-webview";

// What a web view opens and trusts: the address prefixes it may open, and the CAs whose
// certificates it accepts besides the system's.
struct Trust {
    QStringList prefixes;
    QList<QSslCertificate> cas;
};

// The deployment's: its watch-page prefix and backend base address, its CA.
Trust deploymentTrust();

// True for an https address under one of `prefixes`.
bool isAllowedAddress(const QUrl& address, const QStringList& prefixes);
// True for an https address under the deployment's watch-page prefix or backend base address.
bool isAllowedAddress(const QUrl& address);

// The deployment's CA certificate(s); empty when none is configured or it cannot be read.
QList<QSslCertificate> deploymentCas();

// Whether the web view may accept a certificate error Chromium reports for `host`: only an
// unknown authority (`isUnknownAuthority`), and only for a chain that verifies for `host` with the
// trusted CAs and ends at one of `cas`, the deployment's own. Any other error is refused.
bool acceptsCertificateError(bool isUnknownAuthority, const QList<QSslCertificate>& chain, const QString& host,
                             const QList<QSslCertificate>& cas);

// Whether a page opened at `opened` may navigate to `target` inside the web view: the same
// scheme, host and port. Anything else belongs in the system browser.
bool staysInView(const QUrl& opened, const QUrl& target);

} // namespace webview
