#include "platform/network.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QSslConfiguration>
#include <QStandardPaths>

#include "deployment_settings.h"
#include "log.h"

namespace network {

namespace {

QList<QSslCertificate>& extraCas()
{
    static QList<QSslCertificate> cas = [] {
        QList<QSslCertificate> deployment;
        const QByteArray pem(bf::deployment::caCertificatePem);
        if (!pem.trimmed().isEmpty()) {
            deployment = QSslCertificate::fromData(pem, QSsl::Pem);
            if (deployment.isEmpty())
                bf::logLine("network: the deployment's CA certificate cannot be read");
        }
        return deployment;
    }();
    return cas;
}

std::unique_ptr<QNetworkAccessManager>& sharedManager()
{
    static std::unique_ptr<QNetworkAccessManager> shared;
    return shared;
}

std::unique_ptr<QNetworkAccessManager> makeManager()
{
    auto made = std::make_unique<QNetworkAccessManager>();
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cacheFolder.isEmpty() && QDir().mkpath(cacheFolder + QLatin1String("/network"))) {
        auto* cache = new QNetworkDiskCache(made.get());
        cache->setCacheDirectory(cacheFolder + QLatin1String("/network"));
        made->setCache(cache);
    }
    // Deleted with the application, before the network stack goes away.
    static const bool releasedWithApplication = [] {
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { sharedManager().reset(); });
        return true;
    }();
    Q_UNUSED(releasedWithApplication);
    return made;
}

} // namespace

void installTrustedCas()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(trustedCas());
    QSslConfiguration::setDefaultConfiguration(tls);
}

QNetworkAccessManager& manager()
{
    if (!sharedManager()) {
        installTrustedCas();
        sharedManager() = makeManager();
    }
    return *sharedManager();
}

void resetManager()
{
    sharedManager() = makeManager();
}

QList<QSslCertificate> trustedCas()
{
    return QSslConfiguration::systemCaCertificates() + extraCas();
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest made(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(trustedCas());
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    made.setSslConfiguration(tls);
    made.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return made;
}

void addTrustedCa(const QSslCertificate& certificate)
{
    extraCas().append(certificate);
    installTrustedCas();
}

} // namespace network
