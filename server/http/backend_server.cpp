#include "http/backend_server.h"

#include "http/connection_limits.h"
#include "http/connection_threads.h"
#include "http/envelope.h"
#include "http/request_framing.h"
#include "http/routes.h"
#include "http/services.h"
#include "http/tls_settings.h"
#include "log.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <sys/socket.h>

namespace bf::server {

namespace {

using Clock = std::chrono::steady_clock;

// Requests are handled start to end on one pool thread, so the start time can live there.
thread_local std::optional<Clock::time_point> requestStart;

constexpr std::array<std::string_view, 21> kKnownPaths = {
    "/users/login", "/users/register", "/users/me", "/users/add-coin", "/users/diff-coin", "/users/delete",
    "/pets", "/pets/add", "/pets/update-age-stage", "/pets/import-guest", "/pets/add-accessory",
    "/pets/accessory-bind", "/pets/accessory-unbind", "/animals", "/animals/accessory",
    "/oembed", "/watch", "/campaign/safeguarding-vietnam-s-biodiversity-with-us", "/health",
    "/metrics", "/"};

// The metrics' label for a path: one of a fixed few, whatever paths clients make up.
std::string_view routeLabel(std::string_view path)
{
    if (std::find(kKnownPaths.begin(), kKnownPaths.end(), path) != kKnownPaths.end())
        return path;
    if (path.starts_with("/Images/"))
        return "/Images";
    if (path.starts_with("/videos/"))
        return "/videos";
    return "other";
}

// Counts the connections being served for the metrics.
class CountedConnectionThreads final : public ConnectionThreads {
public:
    CountedConnectionThreads(int limit, Metrics& metrics) : ConnectionThreads(limit), m_metrics(metrics) {}
    void enqueue(std::function<void()> serveConnection) override
    {
        ConnectionThreads::enqueue([&metrics = m_metrics, serve = std::move(serveConnection)] {
            const Metrics::OpenConnection open(metrics);
            serve();
        });
    }

private:
    Metrics& m_metrics;
};

// Paths come from anybody: keep the log to one printable line.
std::string printable(std::string_view path)
{
    std::string out;
    for (char c : path.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x21 || byte > 0x7E) ? '?' : c;
    }
    return out;
}

// Logs the request's line; the seconds it took.
double logRequest(const httplib::Request& request, const httplib::Response& response)
{
    static std::mutex logMutex;
    double milliseconds = 0;
    if (requestStart) {
        milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - *requestStart).count();
        requestStart.reset();
    }
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", milliseconds);
    // Method, path without query, status and time only: no token, password or body.
    const std::string line = printable(request.method) + " " + printable(request.path) + " "
                             + std::to_string(response.status) + " " + elapsed + " ms";
    std::lock_guard lock(logMutex);
    logLine(line);
    return milliseconds / 1000;
}

httplib::Server::HandlerResponse describeError(const httplib::Request& request,
                                               httplib::Response& response, std::size_t maxBodyBytes)
{
    if (!response.body.empty())
        return httplib::Server::HandlerResponse::Unhandled; // a handler's own envelope
    switch (response.status) {
    case 404: {
        const bool known = std::find(kKnownPaths.begin(), kKnownPaths.end(), request.path)
                           != kKnownPaths.end();
        if (known && request.path != "/")
            answerFailure(response, 405,
                          "The method " + printable(request.method) + " is not allowed here");
        else
            answerFailure(response, 404, "There is nothing at this address");
        break;
    }
    case 413: answerFailure(response, 413, bodyTooLargeMessage(maxBodyBytes)); break;
    case 400: answerFailure(response, 400, "The request could not be read"); break;
    default:
        answerFailure(response, response.status,
                      "The request failed with HTTP status " + std::to_string(response.status));
    }
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

BackendServer::BackendServer(Services& services, const std::filesystem::path& certificate,
                             const std::filesystem::path& privateKey, const ServerLimits& limits)
    : m_connectionLimits(std::make_unique<ConnectionLimits>(std::chrono::seconds(limits.requestSeconds),
                                                            std::chrono::seconds(limits.keepAliveSeconds),
                                                            limits.maxRequestBytes)),
      m_server(std::make_unique<httplib::SSLServer>(certificate.c_str(), privateKey.c_str()))
{
    if (!m_server->is_valid())
        throw std::runtime_error("cannot use the certificate " + certificate.string()
                                 + " with the key " + privateKey.string()
                                 + " (make them with scripts/make-local-cert)");
    applyTlsSettings(m_server->ssl_context());
    m_connectionLimits->watch(m_server->ssl_context());
    auto& server = *m_server;
    const int connections = limits.connections;
    Metrics& metrics = services.metrics;
    server.new_task_queue = [connections, &metrics] {
        return new CountedConnectionThreads(connections, metrics);
    };
    // Without TCP_NODELAY every keep-alive answer waits ~40 ms for the delayed ACK.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(limits.maxBodyBytes);
    server.set_read_timeout(limits.readTimeoutSeconds);
    server.set_write_timeout(limits.writeTimeoutSeconds);
    server.set_keep_alive_timeout(limits.keepAliveSeconds);
    server.set_keep_alive_max_count(1000);
    // The listening socket is made here, just before it is bound; kept so that bind() can
    // lengthen its queue of connections waiting to be accepted.
    server.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        m_listeningSocket = socket;
    });

    const std::size_t maxBodyBytes = limits.maxBodyBytes;
    server.set_pre_routing_handler([maxBodyBytes](const httplib::Request& request,
                                                  httplib::Response& response) {
        requestStart = Clock::now();
        const auto refusal = framingRefusal(request, maxBodyBytes);
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        answerFailure(response, refusal->status, refusal->description);
        // The body stays unread, so the connection cannot carry another request.
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_logger([this, &metrics](const httplib::Request& request, const httplib::Response& response) {
        metrics.request(routeLabel(request.path), response.status, logRequest(request, response));
        m_connectionLimits->answered(request.ssl,
                                     response.get_header_value("Connection") == "close");
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [maxBodyBytes](const httplib::Request& request, httplib::Response& response) {
            return describeError(request, response, maxBodyBytes);
        }));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            logLine("request failed: " + what);
            answerFailure(response, 500, "The server met an unexpected problem; please try again");
        });

    addAccountRoutes(server, services);
    addPetRoutes(server, services);
    addCatalogueRoutes(server, services);
    addContentRoutes(server, services);
    addOperationsRoutes(server, services);
}

BackendServer::~BackendServer() = default;

int BackendServer::bind(const std::string& address, int port)
{
    const int bound = port == 0 ? m_server->bind_to_any_port(address)
                                : (m_server->bind_to_port(address, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    // The library listens with a queue of 5: a balancer or a classroom opening dozens of
    // connections at once overflows it, and every dropped connection waits a whole second for
    // its SYN to be sent again. Listening again only lengthens the queue.
    if (m_listeningSocket >= 0)
        ::listen(m_listeningSocket, SOMAXCONN);
    return bound;
}

void BackendServer::run()
{
    m_server->listen_after_bind();
}

void BackendServer::stop()
{
    m_server->stop();
}

} // namespace bf::server
