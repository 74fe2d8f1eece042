// SPDX-License-Identifier: MIT
#include "pages/follow_animals/video_site.h"

#include "platform/deployment_config.h"

namespace video_site {

QUrl watchPage(const QString& videoId)
{
    const QString prefix =
        QString::fromStdString(deployment::current().watchPagePrefix);
    // The id is a query value: anything that would end it ("&", "#") is encoded.
    return QUrl(prefix + QString::fromUtf8(QUrl::toPercentEncoding(videoId)), QUrl::StrictMode);
}

QUrl oembedAddress(const QString& videoId)
{
    QUrl address(QString::fromStdString(deployment::current().oembedEndpoint),
                 QUrl::StrictMode);
    // The watch address is sent whole as one query value, every reserved character encoded.
    const QByteArray watch = QUrl::toPercentEncoding(watchPage(videoId).toString(QUrl::FullyEncoded));
    address.setQuery(QStringLiteral("url=") + QString::fromLatin1(watch) + QStringLiteral("&format=json"),
                     QUrl::StrictMode);
    return address;
}

} // namespace video_site
