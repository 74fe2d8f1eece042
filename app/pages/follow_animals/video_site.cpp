#include "pages/follow_animals/video_site.h"

#include "platform/deployment_config.h"

namespace video_site {

namespace {

struct Addresses {
    std::optional<std::string> oembedEndpoint;
    std::optional<std::string> watchPagePrefix;
};

Addresses& forTests()
{
    static Addresses addresses;
    return addresses;
}

} // namespace

QUrl watchPage(const QString& videoId)
{
    const QString prefix =
        QString::fromStdString(forTests().watchPagePrefix.value_or(deployment::current().watchPagePrefix));
    // The id is a query value: anything that would end it ("&", "#") is encoded.
    return QUrl(prefix + QString::fromUtf8(QUrl::toPercentEncoding(videoId)), QUrl::StrictMode);
}

QUrl oembedAddress(const QString& videoId)
{
    QUrl address(QString::fromStdString(forTests().oembedEndpoint.value_or(deployment::current().oembedEndpoint)),
                 QUrl::StrictMode);
    // The watch address is sent whole as one query value, every reserved character encoded.
    const QByteArray watch = QUrl::toPercentEncoding(watchPage(videoId).toString(QUrl::FullyEncoded));
    address.setQuery(QStringLiteral("url=") + QString::fromLatin1(watch) + QStringLiteral("&format=json"),
                     QUrl::StrictMode);
    return address;
}

void setForTests(std::optional<std::string> oembedEndpoint, std::optional<std::string> watchPagePrefix)
{
    forTests() = Addresses{std::move(oembedEndpoint), std::move(watchPagePrefix)};
}

} // namespace video_site
