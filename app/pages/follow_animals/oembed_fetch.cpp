// SPDX-License-Identifier: MIT
#include "pages/follow_animals/oembed_fetch.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>

#include "functions/response_text.h"
#include "log.h"
#include "pages/follow_animals/video_site.h"
#include "platform/network.h"

namespace oembed {

namespace {

// The answer of a finished reply; throws with the reason when there is none.
bf::YoutubeMetadataFetch readAnswer(QNetworkReply& reply, const std::string& address)
{
    // Asked first, so that a broken size or time limit is reported in its own words and not as a
    // general network error.
    if (const QString broken = network::limitBroken(&reply); !broken.isEmpty())
        throw std::runtime_error(broken.toStdString());
    const QNetworkReply::NetworkError error = reply.error();
    // Without a status no HTTP answer came at all. An error that only reflects the status is let
    // through: a 404 with a JSON object as its body is read like a 200, while a connection lost
    // halfway fails here.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        || (error != QNetworkReply::NoError && !network::isHttpStatusError(error)))
        throw std::runtime_error(reply.errorString().toStdString());
    const ResponseCharset charset = charsetOf(reply.rawHeader("Content-Type"));
    const std::optional<std::string> text = decodeResponseText(reply.readAll(), charset);
    if (!text)
        throw std::runtime_error("the answer is not valid text");
    const bf::Json answer = bf::json::parse(*text);
    // Logged once the text has parsed but before its form is checked, so a JSON array shows up in
    // the log and is then refused.
    bf::logLine(address);
    bf::logLine(*text);
    bf::json::requireObject(answer, "the oEmbed answer");
    return bf::YoutubeMetadataFetch::fromJson(answer);
}

} // namespace

// Returns at once; the future is completed by the reply's finished handler. QPromise cannot be
// copied and must outlive this call, so the handler holds it through a shared pointer.
QFuture<bf::YoutubeMetadataFetch> getMetadata(const QString& videoId)
{
    auto promise = std::make_shared<QPromise<bf::YoutubeMetadataFetch>>();
    QFuture<bf::YoutubeMetadataFetch> result = promise->future();
    promise->start();
    const QUrl address = video_site::oembedAddress(videoId);
    const std::string addressText = address.toString(QUrl::FullyEncoded).toStdString();
    // The refusal goes through the future, not as a throw from this call, so callers have one way
    // to learn of a failure.
    if (!address.isValid() || address.scheme() != QLatin1String("https")) {
        bf::logLine("oembed: not an https address: " + addressText);
        promise->setException(std::make_exception_ptr(std::runtime_error("not an https address")));
        promise->finish();
        return result;
    }
    QNetworkReply* reply = network::manager().get(network::request(address));
    network::limit(reply, kAnswerBytesLimit, std::chrono::milliseconds(kTransferLimitMs));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, addressText] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        try {
            promise->addResult(readAnswer(*reply, addressText));
        } catch (const std::exception& failure) {
            bf::logLine("oembed: " + addressText + ": " + failure.what());
            // Passes on the caught exception with its own type and text.
            promise->setException(std::current_exception());
        }
        // Reached after a result and after a failure alike; the future is not complete until this
        // call.
        promise->finish();
    });
    return result;
}

} // namespace oembed
