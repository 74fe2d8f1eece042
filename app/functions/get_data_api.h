// SPDX-License-Identifier: MIT
// GetDataAPI: the one way the game talks to its backend. A call keeps the loading overlay up while
// it runs, sends JSON over verified TLS, decodes the APIResult envelope and hands its value to the
// caller's parser. Every failure is shown once, as a red dialog, and fails the pending result with
// the same text (RequestFailed); a refused token signs the player out. Nothing is retried.
#pragma once

#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QException>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QUrl>

#include "json.h"
#include "objects/http/api_result.h"

enum class GetDataAPIMethod { get, post, put, delete_ /* "delete" is taken by the language */ };

// "GetDataAPIMethod.get", "GetDataAPIMethod.post", ...
QString methodText(GetDataAPIMethod method);

// How a call fails: `message` is exactly what the player was shown.
class RequestFailed : public QException {
public:
    explicit RequestFailed(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

    void raise() const override { throw *this; }
    RequestFailed* clone() const override { return new RequestFailed(*this); }

private:
    QString m_message;
    QByteArray m_what;
};

namespace request_limits {

// A request with no answer after this long counts as no response at all.
inline constexpr std::chrono::milliseconds kNoAnswerLimit{30'000};
// The overlay stays up this long after every response.
inline constexpr std::chrono::milliseconds kAfterResponseWait{250};
// An answer larger than this ends like a broken connection; the whole catalogue is about 100 KB.
inline constexpr qint64 kAnswerBytesLimit = 8 * 1024 * 1024;
// The dialog shows at most this many characters of a message; the log at most kLoggedMessageLimit.
inline constexpr qsizetype kShownMessageLimit = 300;
inline constexpr qsizetype kLoggedMessageLimit = 4000;

// The limit in force; tests shorten it.
std::chrono::milliseconds noAnswerLimit();
void setNoAnswerLimit(std::chrono::milliseconds limit);

} // namespace request_limits

namespace get_data_api_detail {

// Turns a successful envelope into the call's result; may throw to fail it.
using Deliver = std::function<void(const bf::APIResult& envelope)>;
using Fail = std::function<void(const QString& message)>;

// Runs one request on the next turn of the event loop: the steps shared by every result type.
// `background`: no overlay, no dialog, no signing out; a failure only reaches `fail`.
void run(const QUrl& address, GetDataAPIMethod method, std::optional<bf::Json> params,
         Deliver deliver, Fail fail, bool background);

} // namespace get_data_api_detail

template <class T>
class GetDataAPI {
public:
    using Parser = std::function<T(const bf::Json&)>;
    // For answers that carry something beside the value (a purchase's balance): reads the whole
    // successful envelope, also when it has no value.
    using EnvelopeParser = std::function<T(const bf::APIResult&)>;

    // Without a parser the envelope's value is delivered as decoded.
    GetDataAPI(QUrl address, GetDataAPIMethod method)
        requires std::same_as<T, bf::Json>
        : m_address(std::move(address)), m_method(method),
          m_read([](const bf::APIResult& envelope) { return envelope.value; })
    {
    }
    GetDataAPI(QUrl address, GetDataAPIMethod method, Parser parser)
        : m_address(std::move(address)), m_method(method),
          m_read([parser = std::move(parser)](const bf::APIResult& envelope) -> std::optional<T> {
              if (!envelope.value)
                  return std::nullopt;
              return parser(*envelope.value);
          })
    {
    }
    GetDataAPI(QUrl address, GetDataAPIMethod method, EnvelopeParser parser)
        : m_address(std::move(address)), m_method(method),
          m_read([parser = std::move(parser)](const bf::APIResult& envelope) -> std::optional<T> {
              return parser(envelope);
          })
    {
    }

    // A call the player does not wait for (refreshing the coins, reporting answers): it raises
    // no loading overlay, shows no dialog and never signs the player out; a failure reaches
    // only the caller.
    GetDataAPI& inBackground()
    {
        m_background = true;
        return *this;
    }

    const QUrl& address() const { return m_address; }
    GetDataAPIMethod method() const { return m_method; }

    // Completes with the parsed value, with none when the envelope has no value, or fails with
    // RequestFailed after the player has seen its message.
    QFuture<std::optional<T>> call(std::optional<bf::Json> params = std::nullopt) const
    {
        auto promise = std::make_shared<QPromise<std::optional<T>>>();
        QFuture<std::optional<T>> result = promise->future();
        promise->start();
        get_data_api_detail::run(
            m_address, m_method, std::move(params),
            [promise, read = m_read](const bf::APIResult& envelope) {
                promise->addResult(read(envelope));
                promise->finish();
            },
            [promise](const QString& message) {
                promise->setException(RequestFailed(message));
                promise->finish();
            },
            m_background);
        return result;
    }

private:
    QUrl m_address;
    GetDataAPIMethod m_method;
    std::function<std::optional<T>(const bf::APIResult&)> m_read;
    bool m_background = false;
};
