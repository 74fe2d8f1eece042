// SPDX-License-Identifier: MIT
#include "platform/network.h"

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTimer>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/continue_for.h"
#include "platform/network_for_tests.h"
#include "webview/web_view_address.h"

namespace network {

namespace {

QList<QSslCertificate>& extraCas()
{
    static QList<QSslCertificate> cas = webview::deploymentCas();
    return cas;
}

// Debian's one file of every system CA, kept by update-ca-certificates.
constexpr auto kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// The system's CAs. Reading them costs about 1 ms per certificate here, and Qt's own
// systemCaCertificates() reads each one twice on Debian (the directory's files and the bundle
// made from them): so the bundle alone where there is one, once per run, on a worker thread.
const QFuture<QList<QSslCertificate>>& systemCas()
{
    static QThreadPool reader;
    // The reader is the first to use TLS, and so loads Qt's TLS backend: every request waits for
    // it (whenTrustReady), so no other thread loads the backend at the same time.
    static const QFuture<QList<QSslCertificate>> loading = QtConcurrent::run(&reader, [] {
        const QList<QSslCertificate> bundle =
            QSslCertificate::fromPath(QString::fromLatin1(kSystemCaBundle), QSsl::Pem);
        return bundle.isEmpty() ? QSslConfiguration::systemCaCertificates() : bundle;
    });
    // A player who quits during the start must not leave the reader running into the exit: Qt's
    // TLS backend goes with the application, and a read still using it then aborts the game.
    static const bool awaitedAtQuit = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { QFuture<QList<QSslCertificate>>(loading).waitForFinished(); });
        return true;
    }();
    Q_UNUSED(awaitedAtQuit);
    return loading;
}

struct TrustHold {
    bool held = false;
    std::vector<std::function<void()>> waiting;
};

TrustHold& trustHold()
{
    static TrustHold hold;
    return hold;
}

// What every request verifies its peer with, made once per change of the trusted CAs: building it
// copies the whole list of certificates.
std::optional<QSslConfiguration>& requestTls()
{
    static std::optional<QSslConfiguration> tls;
    return tls;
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
    // Deleted when the event loop ends, while the application still exists: the manager's HTTP
    // thread closes its TLS sockets as it stops, and Qt's TLS back end needs the application for
    // that. Programs that never run the loop release it with the application.
    static const bool releasedWithApplication = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { sharedManager().reset(); });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { sharedManager().reset(); });
        return true;
    }();
    Q_UNUSED(releasedWithApplication);
    return made;
}

} // namespace

void preloadTrustedCas()
{
    systemCas();
    TrustHold& hold = trustHold();
    hold.held = false;
    std::vector<std::function<void()>> waiting;
    waiting.swap(hold.waiting);
    for (auto& next : waiting)
        whenTrustReady(std::move(next));
}

void holdTrustedCas()
{
    trustHold().held = true;
}

void whenTrustReady(std::function<void()> next)
{
    if (trustHold().held) {
        trustHold().waiting.push_back(std::move(next));
        return;
    }
    const QFuture<QList<QSslCertificate>>& loading = systemCas();
    if (loading.isFinished()) {
        next();
        return;
    }
    // Read or not, the requests go on: without the system's CAs only the local one is trusted.
    auto go = std::make_shared<std::function<void()>>(std::move(next));
    continueFor(QCoreApplication::instance(), loading, [go](const QList<QSslCertificate>&) { (*go)(); },
                [go] { (*go)(); });
}

void installTrustedCas()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(trustedCas());
    QSslConfiguration::setDefaultConfiguration(tls);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    requestTls() = tls;
}

QNetworkAccessManager& manager()
{
    if (!sharedManager()) {
        if (!requestTls())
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
    return systemCas().result() + extraCas();
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest made(url);
    if (!requestTls())
        installTrustedCas();
    made.setSslConfiguration(*requestTls());
    made.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return made;
}

namespace {
constexpr char kLimitProperty[] = "brackenfoldLimitBroken";

void endFor(QNetworkReply* reply, const QString& reason)
{
    if (reply->isFinished())
        return;
    reply->setProperty(kLimitProperty, reason);
    reply->abort();
}
} // namespace

void limit(QNetworkReply* reply, qint64 maxBytes, std::optional<std::chrono::milliseconds> transferLimit)
{
    const QString tooLarge = QCoreApplication::translate("Network", "The answer is larger than %1 MB.").arg(maxBytes / (1024 * 1024));
    // A declared length is refused before any of the body arrives; an undeclared one as it grows.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            endFor(reply, tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, tooLarge](qint64 received, qint64) {
                         if (received > maxBytes)
                             endFor(reply, tooLarge);
                     });
    if (transferLimit) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply,
                         [reply] { endFor(reply, QCoreApplication::translate("Network", "The answer took too long.")); });
        timer->start(*transferLimit);
    }
}

QString limitBroken(const QNetworkReply* reply)
{
    return reply->property(kLimitProperty).toString();
}

void addTrustedCa(const QSslCertificate& certificate)
{
    extraCas().append(certificate);
    installTrustedCas();
}

bool isHttpStatusError(int error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace network
