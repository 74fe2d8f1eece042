// What the game and its web view helper agree on: which addresses the web view may open, and
// which CA the deployment adds to the system's.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace webview {

// File name of the helper executable, which sits next to the game's own.
inline constexpr const char* helperName = "brackenfold-webview";

// True for an https address under the deployment's watch-page prefix or backend base address.
bool isAllowedAddress(const QUrl& address);

// The deployment's CA certificate(s); empty when none is configured or it cannot be read.
QList<QSslCertificate> deploymentCas();

} // namespace webview
