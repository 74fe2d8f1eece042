// SPDX-License-Identifier: MIT
#include "webview/web_view_address.h"

#include <algorithm>

#include <QSslError>

#include "platform/deployment_config.h"

namespace webview {

namespace {

// Same origin as `prefix` and the address's text starts with it: a prefix alone would let
// "https://host:8443.elsewhere" through when the prefix has no path.
bool isUnder(const QUrl& address, const QString& prefix)
{
    const QUrl allowed(prefix);
    // An empty or unparsable prefix admits nothing; the caller's any_of moves on to the next one.
    if (prefix.isEmpty() || !allowed.isValid())
        return false;
    return address.scheme() == allowed.scheme() && address.host() == allowed.host()
        && address.port(443) == allowed.port(443) && address.toString().startsWith(allowed.toString());
}

} // namespace

namespace {

QStringList deploymentPrefixes()
{
    const deployment::Settings& settings = deployment::current();
    return {QString::fromStdString(settings.watchPagePrefix), QString::fromStdString(settings.backendBaseUrl)};
}

} // namespace

Trust deploymentTrust()
{
    return Trust{.prefixes = deploymentPrefixes(), .cas = deploymentCas()};
}

bool isAllowedAddress(const QUrl& address, const QStringList& prefixes)
{
    if (!address.isValid() || address.scheme() != QLatin1String("https") || !address.userInfo().isEmpty())
        return false;
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& prefix) { return isUnder(address, prefix); });
}

bool isAllowedAddress(const QUrl& address)
{
    return isAllowedAddress(address, deploymentPrefixes());
}

QList<QSslCertificate> deploymentCas()
{
    return deployment::current().certificateAuthorities;
}

bool acceptsCertificateError(bool isUnknownAuthority, const QList<QSslCertificate>& chain, const QString& host,
                             const QList<QSslCertificate>& cas)
{
    // The emptiness test must precede chain.last() below. verify returns the errors it found, so
    // an empty list means the chain holds for this host; `cas` plays no part in that step.
    if (!isUnknownAuthority || chain.isEmpty() || !QSslCertificate::verify(chain, host).isEmpty())
        return false;
    // The chain's top is the deployment's CA itself, or a certificate it issued.
    const QSslCertificate& top = chain.last();
    for (const QSslCertificate& ca : cas) {
        // Servers may leave the root out of the chain: then the top is a certificate whose issuer
        // names match the CA's subject names, not the CA itself.
        const bool issuedByCa = top.issuerInfo(QSslCertificate::CommonName) == ca.subjectInfo(QSslCertificate::CommonName)
                             && top.issuerDisplayName() == ca.subjectDisplayName();
        if (top == ca || issuedByCa)
            return true;
    }
    return false;
}

bool staysInView(const QUrl& opened, const QUrl& target)
{
    return target.scheme() == opened.scheme() && target.host() == opened.host()
        && target.port(443) == opened.port(443);
}

} // namespace webview
