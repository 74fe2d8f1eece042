// SPDX-License-Identifier: MIT
#include "functions/get_data_api.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "functions/global.h"
#include "platform/language.h"
#include "functions/local_storage.h"
#include "functions/response_text.h"
#include "get_controller/loading_controller.h"
#include "log.h"
#include "objects/http/api_result.h"
#include "platform/continue_for.h"
#include "platform/network.h"

QString methodText(GetDataAPIMethod method)
{
    switch (method) {
    case GetDataAPIMethod::get: return QStringLiteral("GetDataAPIMethod.get");
    case GetDataAPIMethod::post: return QStringLiteral("GetDataAPIMethod.post");
    case GetDataAPIMethod::put: return QStringLiteral("GetDataAPIMethod.put");
    case GetDataAPIMethod::delete_: return QStringLiteral("GetDataAPIMethod.delete");
    }
    return {};
}

namespace request_limits {

namespace {
std::chrono::milliseconds& currentNoAnswerLimit()
{
    static std::chrono::milliseconds limit = kNoAnswerLimit;
    return limit;
}
} // namespace

std::chrono::milliseconds noAnswerLimit()
{
    return currentNoAnswerLimit();
}

void setNoAnswerLimit(std::chrono::milliseconds limit)
{
    currentNoAnswerLimit() = limit;
}

} // namespace request_limits

namespace get_data_api_detail {

namespace {

constexpr char kNoResponseMessage[] = QT_TRANSLATE_NOOP("GetDataAPI", "Hệ tống lỗi, vui lòng thử lại.");
constexpr char kLoginPath[] = "/users/login";

// A failure the runner raises itself; described as "Exception: <message>", or the bare
// "Exception" without a message, so that removing "Exception: " leaves exactly the message.
struct RunnerFailure {
    std::optional<std::string> message;

    std::string description() const { return message ? "Exception: " + *message : "Exception"; }
};

struct Exchange {
    QUrl address;
    GetDataAPIMethod method;
    std::optional<bf::Json> params;
    Deliver deliver;
    Fail fail;
    bool timedOut = false;
    bool sentToken = false;
    bool signedOut = false;
    bool background = false;
};
using ExchangePtr = std::shared_ptr<Exchange>;

// `value` without the entries under `keys`, at any depth.
bf::Json withoutKeys(const bf::Json& value, std::initializer_list<std::string_view> keys)
{
    if (value.is_object()) {
        bf::Json kept = bf::Json::object();
        for (auto entry = value.begin(); entry != value.end(); ++entry) {
            const bool secret = std::find(keys.begin(), keys.end(), entry.key()) != keys.end();
            if (!secret)
                kept[entry.key()] = withoutKeys(entry.value(), keys);
        }
        return kept;
    }
    if (value.is_array()) {
        bf::Json kept = bf::Json::array();
        for (const bf::Json& element : value)
            kept.push_back(withoutKeys(element, keys));
        return kept;
    }
    return value;
}

std::string jsonText(const bf::Json& value)
{
    return value.dump(-1, ' ', false, bf::Json::error_handler_t::replace);
}

// The JSON text of `value` for the log, leaving out the entries under `secrets`.
std::string logText(const bf::Json& value, std::initializer_list<std::string_view> secrets)
{
    // Catalogue answers are large and hold no secret: written as they are unless the text shows a
    // member named like a secret (`"token":`; inside a string the quotes would be escaped).
    std::string text = jsonText(value);
    for (const std::string_view secret : secrets) {
        // Appended piece by piece: `"\"" + std::string(secret)` draws g++ 12's false -Wrestrict
        // overlap report at -O3 (GCC bug 105329).
        std::string member(1, '"');
        member.append(secret).append("\":");
        if (text.find(member) != std::string::npos)
            return jsonText(withoutKeys(value, secrets));
    }
    return text;
}

QString queryText(const bf::Json& value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : jsonText(value));
}

QUrl withQuery(QUrl address, const bf::Json& params)
{
    QByteArray query = address.query(QUrl::FullyEncoded).toLatin1();
    for (auto entry = params.begin(); entry != params.end(); ++entry) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(QString::fromStdString(entry.key())) + '='
                 + QUrl::toPercentEncoding(queryText(entry.value()));
    }
    address.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return address;
}

QNetworkReply* send(Exchange& exchange)
{
    QNetworkRequest request = network::request(exchange.address);
    // Coins and pets change on every answer: never from the picture cache, never into it.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Content-Type", "application/json; charset=UTF-8");
    // The backend answers the catalogue in the player's language when it has it.
    request.setRawHeader("Accept-Language", language::current().toLatin1());
    if (Global::user && Global::user->token) {
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(*Global::user->token));
        exchange.sentToken = true;
    }

    QNetworkAccessManager& manager = network::manager();
    switch (exchange.method) {
    case GetDataAPIMethod::get:
        if (exchange.params)
            request.setUrl(withQuery(exchange.address, *exchange.params));
        return manager.get(request);
    case GetDataAPIMethod::post:
    case GetDataAPIMethod::put: {
        const QByteArray body = QByteArray::fromStdString(exchange.params ? exchange.params->dump() : "null");
        return exchange.method == GetDataAPIMethod::post ? manager.post(request, body)
                                                         : manager.put(request, body);
    }
    case GetDataAPIMethod::delete_:
        return manager.deleteResource(request);
    }
    return nullptr;
}

void lowerOverlayLater(const Exchange& exchange)
{
    if (exchange.background)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        bf::logLine("OffLoading");
        if (Global::loadingController)
            Global::loadingController->offLoading();
    });
}

// `text` cut to `limit` characters, marked as cut.
QString cut(const QString& text, qsizetype limit)
{
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

// How every failure ends: one message, shown once and handed to the caller. A message too long for a dialog (a
// whole unexpected body, a runaway description) is cut; the log keeps more of it.
void failWith(const ExchangePtr& exchange, const QString& message)
{
    // The runner's own messages are in the player's language; the backend's pass unchanged.
    const QString translated = QCoreApplication::translate("GetDataAPI", message.toUtf8().constData());
    const QString shown = cut(translated, request_limits::kShownMessageLimit);
    if (shown.size() < message.size())
        bf::logLine(cut(message, request_limits::kLoggedMessageLimit).toStdString());
    if (!exchange->background)
        Global::showMessage(shown, Global::redAccent);
    exchange->fail(shown);
    lowerOverlayLater(*exchange);
}

void failDescribed(const ExchangePtr& exchange, const std::string& description)
{
    bf::logLine(description.size() <= std::size_t(request_limits::kLoggedMessageLimit)
                    ? description
                    : description.substr(0, request_limits::kLoggedMessageLimit) + "…");
    QString message = QString::fromStdString(description);
    message.remove(QStringLiteral("Exception: "));
    failWith(exchange, message);
}

// Forgets the player whose token the backend refused and lets the start route decide anew.
// Once per call: the second of the two refusal signs would change nothing.
void signOut(const ExchangePtr& exchange)
{
    if (exchange->signedOut || exchange->background)
        return;
    exchange->signedOut = true;
    // As logout does: no later request may carry the refused token.
    Global::user.reset();
    Global::myPet.reset();
    continueFor(QCoreApplication::instance(), LocalStorage::setUser(std::nullopt),
                [](std::optional<bool>) { Global::replaceAll(u"/"); });
}

// Only a refused token signs out: a player without account, whose requests carry none, is never
// signed out by the backend (and a failed login never).
bool refusalSignsOut(const Exchange& exchange)
{
    return exchange.sentToken && exchange.address.path() != QLatin1String(kLoginPath);
}

// Reads an answer once it has arrived and the wait after it is over: logs the address, the sent
// parameters (without passwords) and the value (without tokens), signs out on a refused token,
// decodes the text and the envelope, and hands the value over or fails with the envelope's
// description.
void readAnswer(const ExchangePtr& exchange, int status, const QByteArray& body, const QByteArray& contentType)
{
    try {
        bf::logLine(exchange->address.toString(QUrl::FullyEncoded).toStdString());
        bf::logLine(exchange->params ? logText(*exchange->params, {"password", "rePassword"})
                                     : std::string("null"));

        if (status == 401 && refusalSignsOut(*exchange))
            signOut(exchange);

        const ResponseCharset charset = charsetOf(contentType);
        const std::optional<std::string> text = decodeResponseText(body, charset);
        if (!text) {
            throw RunnerFailure{charset == ResponseCharset::Utf8
                                    ? QT_TRANSLATE_NOOP("GetDataAPI", "The answer is not valid UTF-8 text.")
                                    : QT_TRANSLATE_NOOP("GetDataAPI", "The answer is not valid ASCII text.")};
        }

        bf::APIResult envelope = bf::APIResult::fromJson(bf::json::parse(*text));
        bf::logLine(envelope.value ? logText(*envelope.value, {"token"}) : std::string("null"));

        if (!envelope.isSuccess) {
            if (envelope.unAuthorizedRequest && refusalSignsOut(*exchange))
                signOut(exchange);
            if (envelope.error)
                throw RunnerFailure{envelope.error->description};
            throw RunnerFailure{*text};
        }
        exchange->deliver(envelope);
    } catch (const RunnerFailure& failure) {
        failDescribed(exchange, failure.description());
        return;
    } catch (const std::exception& failure) {
        // A decoder's or the parser's own description (bf::DecodeError, nlohmann's errors, ...).
        failDescribed(exchange, failure.what());
        return;
    } catch (...) {
        failDescribed(exchange, RunnerFailure{}.description());
        return;
    }
    lowerOverlayLater(*exchange);
}

void answerArrived(const ExchangePtr& exchange, QNetworkReply* reply)
{
    // One answer per call, however the reply ends.
    QObject::disconnect(reply, nullptr, QCoreApplication::instance(), nullptr);
    reply->deleteLater();
    if (exchange->timedOut) {
        failDescribed(exchange, RunnerFailure{kNoResponseMessage}.description());
        return;
    }
    if (const QString broken = network::limitBroken(reply); !broken.isEmpty()) {
        failWith(exchange, broken);
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !network::isHttpStatusError(error))) {
        // The HTTP client's own message; nothing of ours to log beside it.
        failWith(exchange, reply->errorString());
        return;
    }
    const QByteArray body = reply->readAll();
    const QByteArray contentType = reply->rawHeader("Content-Type");
    const auto wait = exchange->background ? std::chrono::milliseconds(0) : request_limits::kAfterResponseWait;
    QTimer::singleShot(wait, QCoreApplication::instance(),
                       [exchange, code = status.toInt(), body, contentType] {
                           readAnswer(exchange, code, body, contentType);
                       });
}

void sendAndWatch(const ExchangePtr& exchange)
{
    QNetworkReply* reply = nullptr;
    try {
        reply = send(*exchange);
    } catch (const std::exception& failure) {
        // Parameters that cannot be written as JSON text (text that is not UTF-8).
        failDescribed(exchange, failure.what());
        return;
    }

    auto* noAnswer = new QTimer(reply);
    noAnswer->setSingleShot(true);
    QObject::connect(noAnswer, &QTimer::timeout, reply, [exchange, reply] {
        exchange->timedOut = true;
        reply->abort();
    });
    noAnswer->start(request_limits::noAnswerLimit());
    network::limit(reply, request_limits::kAnswerBytesLimit);
    QObject::connect(reply, &QNetworkReply::finished, QCoreApplication::instance(),
                     [exchange, reply] { answerArrived(exchange, reply); });
}

void start(const ExchangePtr& exchange)
{
    if (!exchange->background) {
        bf::logLine("ShowLoading");
        if (Global::loadingController)
            Global::loadingController->showLoading();
    }
    network::whenTrustReady([exchange] { sendAndWatch(exchange); });
}

} // namespace

void run(const QUrl& address, GetDataAPIMethod method, std::optional<bf::Json> params,
         Deliver deliver, Fail fail, bool background)
{
    auto exchange = std::make_shared<Exchange>(Exchange{
        .address = address,
        .method = method,
        .params = std::move(params),
        .deliver = std::move(deliver),
        .fail = std::move(fail),
        .background = background,
    });
    QTimer::singleShot(0, QCoreApplication::instance(), [exchange] { start(exchange); });
}

} // namespace get_data_api_detail
