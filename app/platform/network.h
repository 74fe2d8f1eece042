// SPDX-License-Identifier: MIT
// The game's one QNetworkAccessManager: backend requests and picture fetches share its
// connections and its on-disk cache. TLS is verified against the system CAs plus the
// deployment's CA; certificate errors are never ignored.
#pragma once

#include <chrono>
#include <functional>

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace network {

QNetworkAccessManager& manager();

// The CAs every request trusts: the system's, the deployment's and any added by addTrustedCa.
QList<QSslCertificate> trustedCas();

// Starts reading the system's CAs in the background, so the first request does not wait for all
// of it; requests held by holdTrustedCas() go on once they are read.
void preloadTrustedCas();

// Until preloadTrustedCas(), requests wait without starting the reading themselves. The game
// holds it until its first frame is on screen: the reading takes several times the CPU of that
// frame and would compete with it.
void holdTrustedCas();

// Runs `next` on the event loop once the system's CAs have been read: at once when they have,
// otherwise when the reading ends, so that no request blocks the loop (and the first frame)
// waiting for them. Starts the reading unless it is held.
void whenTrustReady(std::function<void()> next);

// Makes trustedCas() the application's default TLS trust, which QSslCertificate::verify and
// every TLS connection use.
void installTrustedCas();

// A request to `url` that trusts exactly trustedCas() and follows redirects only within the
// origin (scheme, host and port) it was sent to, so no token or password reaches another host.
QNetworkRequest request(const QUrl& url);

// Ends `reply` like a broken connection once its body would pass `maxBytes`, or, with a
// `transferLimit`, once the whole exchange takes longer than that. Its error is then
// OperationCanceledError and limitBroken(reply) tells which limit ended it.
void limit(QNetworkReply* reply, qint64 maxBytes,
           std::optional<std::chrono::milliseconds> transferLimit = std::nullopt);
// The player-readable reason why limit() ended `reply`; empty when it did not.
QString limitBroken(const QNetworkReply* reply);

// QNetworkReply reports HTTP error statuses as errors too; those are answers, not transport
// failures.
bool isHttpStatusError(int error);

} // namespace network
