// SPDX-License-Identifier: MIT
#include "http/backend_server.h"
#include "http/url_encoding.h"

#include "http/address_limits.h"
#include "http/byte_range.h"
#include "http/envelope.h"
#include "http/request_framing.h"
#include "http/router.h"
#include "http/routes.h"
#include "http/services.h"
#include "http/tls_settings.h"
#include "log.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace bf::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

namespace {

using Clock = std::chrono::steady_clock;
// Asio's own TLS stream: answers are written by send() below, a full record at a time.
using TlsStream = asio::ssl::stream<beast::tcp_stream>;

// The most plaintext one TLS record carries.
constexpr std::size_t kRecordBytes = 16 * 1024;

// Errors come back as values: a client going away is the normal end of a connection.
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// The metrics' label for a path: one of a fixed few, whatever paths clients make up.
std::string_view routeLabel(const Router& router, std::string_view path)
{
    if (path == "/" || router.hasExactPath(path))
        return path;
    if (path.starts_with("/Images/"))
        return "/Images";
    if (path.starts_with("/videos/"))
        return "/videos";
    return "other";
}

// What a client whose connection was refused may still send and have read, so that the close
// does not reset the connection before the client has read the answer.
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::chrono::seconds kLingerTime{1};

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
double logRequest(const Request& request, int status, Clock::time_point started)
{
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", milliseconds);
    // Method, path without query, status and time only: no token, password or body.
    const std::string line = printable(request.method) + " " + printable(request.path) + " "
                             + std::to_string(status) + " " + elapsed + " ms";
    static std::mutex logMutex;
    std::lock_guard lock(logMutex);
    logLine(line);
    return milliseconds / 1000;
}


void parseTarget(std::string_view target, Request& request)
{
    const auto mark = target.find('?');
    request.path = percentDecoded(target.substr(0, mark), false);
    if (mark != std::string_view::npos)
        parseUrlEncoded(target.substr(mark + 1), request.queries);
}

void answerNoRoute(const Router& router, const Request& request, Response& response)
{
    if (router.hasExactPath(request.path))
        answerFailure(response, 405, "The method " + printable(request.method) + " is not allowed here");
    else
        answerFailure(response, 404, "There is nothing at this address");
}

// Errors of the request's syntax, answered 400; other read errors (the client left, a deadline,
// the header limit) end the connection without an answer.
bool isUnreadableRequest(const boost::system::error_code& error)
{
    if (error.category() != beast::http::make_error_code(http::error::bad_method).category())
        return false;
    switch (static_cast<http::error>(error.value())) {
    case http::error::end_of_stream:
    case http::error::partial_message:
    case http::error::header_limit:
    case http::error::buffer_overflow:
    case http::error::short_read:
        return false;
    default: return true;
    }
}

void runHandler(const Router::Route& route, const Request& request, Response& response)
{
    try {
        route.handler(request, response);
    } catch (const std::exception& error) {
        logLine(std::string("request failed: ") + error.what());
        response = Response{};
        answerFailure(response, 500, "The server met an unexpected problem; please try again");
    }
}

int coreCount()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// One event loop per I/O thread, each connection served by one of them: a request's steps never
// hand over to another thread (one loop shared through strands cost five futex calls a request).
std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count)
{
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < count; ++i)
        loops.push_back(std::make_unique<asio::io_context>(1));
    return loops;
}

} // namespace

struct BackendServer::Impl {
    Impl(Services& services, const std::filesystem::path& certificate,
         const std::filesystem::path& privateKey, const ServerLimits& limits)
        : limits(limits),
          metrics(services.metrics),
          addresses(limits.connectionsPerAddress),
          loops(makeLoops(limits.ioThreads > 0 ? limits.ioThreads : coreCount())),
          storeWork(static_cast<std::size_t>(limits.storeThreads)),
          hashingWork(static_cast<std::size_t>(limits.hashingThreads > 0 ? limits.hashingThreads : coreCount()))
    {
        try {
            tls.use_certificate_chain_file(certificate.string());
            tls.use_private_key_file(privateKey.string(), asio::ssl::context::pem);
        } catch (const boost::system::system_error&) {
            throw std::runtime_error("cannot use the certificate " + certificate.string()
                                     + " with the key " + privateKey.string()
                                     + " (make them with scripts/make-local-cert)");
        }
        applyTlsSettings(tls.native_handle());
        addAccountRoutes(router, services);
        addPetRoutes(router, services);
        addClassRoutes(router, services);
        addClassPageRoutes(router, services);
        addCatalogueRoutes(router, services);
        addContentRoutes(router, services);
        addOperationsRoutes(router, services);
    }

    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> serve(tcp::socket socket, std::string countedAs, std::string address);
    asio::awaitable<void> serveTls(beast::tcp_stream tcp, std::string address, Clock::time_point connected);
    asio::awaitable<Response> answer(Request& request);
    asio::awaitable<bool> send(TlsStream& stream, const Request& request, Response& response,
                               bool keepAlive, Clock::time_point started);
    asio::awaitable<void> lingerAndClose(TlsStream& stream);

    const ServerLimits limits;
    Metrics& metrics;
    Router router;
    // Declared before the I/O context: connections still open when it ends give their counts back.
    AddressLimits addresses;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // The first loop also accepts; each new connection goes to the next loop in turn.
    asio::io_context& acceptingLoop() { return *loops.front(); }
    std::size_t nextLoop = 0;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{acceptingLoop()};
    // Declared after the I/O context, so destroyed (joined) first: their jobs refer to requests
    // that live in the connections' coroutines.
    asio::thread_pool storeWork;
    asio::thread_pool hashingWork;
    // Set when the server stops; its destructor waits for the pools' last requests.
    std::future<void> poolsJoined;
};

asio::awaitable<void> BackendServer::Impl::acceptLoop()
{
    asio::steady_timer pause(acceptingLoop());
    for (;;) {
        asio::io_context& loop = *loops[nextLoop++ % loops.size()];
        auto [error, socket] = co_await acceptor.async_accept(loop, kTuple);
        if (error) {
            if (!acceptor.is_open() || error == asio::error::operation_aborted)
                co_return;
            if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space) {
                // Out of file descriptors: connections that end meanwhile make room.
                pause.expires_after(std::chrono::milliseconds(50));
                co_await pause.async_wait(kTuple);
            }
            continue;
        }
        boost::system::error_code ignored;
        const tcp::endpoint peer = socket.remote_endpoint(ignored);
        if (ignored)
            continue;
        std::string address = peer.address().to_string();
        std::string key = addressKey(address);
        if (!addresses.open(key)) {
            // A reset rather than a quiet close: the client learns at once.
            socket.set_option(asio::socket_base::linger(true, 0), ignored);
            continue;
        }
        // Without TCP_NODELAY every keep-alive answer waits ~40 ms for the delayed ACK.
        socket.set_option(tcp::no_delay(true), ignored);
        asio::co_spawn(loop, serve(std::move(socket), std::move(key), std::move(address)),
                       asio::detached);
    }
}

asio::awaitable<void> BackendServer::Impl::serve(tcp::socket socket, std::string countedAs,
                                                 std::string address)
{
    struct Slot {
        AddressLimits& limits;
        const std::string key;
        ~Slot() { limits.closed(key); }
    } slot{addresses, std::move(countedAs)};
    const Metrics::OpenConnection open(metrics);
    try {
        const auto connected = Clock::now();
        // Until the client sends its first byte the connection has no TLS state (two 17 KiB
        // buffers): a connection that idles costs a socket and little else.
        asio::steady_timer deadline(socket.get_executor(), limits.firstRequestTime);
        const auto first = co_await (socket.async_wait(tcp::socket::wait_read, kTuple)
                                     || deadline.async_wait(kTuple));
        if (first.index() != 0 || std::get<0>(std::get<0>(first)))
            co_return;
        co_await serveTls(beast::tcp_stream(std::move(socket)), std::move(address), connected);
    } catch (const std::exception& error) {
        logLine(std::string("connection failed: ") + error.what());
    }
}

asio::awaitable<void> BackendServer::Impl::serveTls(beast::tcp_stream tcp, std::string address,
                                                    Clock::time_point connected)
{
    TlsStream stream(std::move(tcp), tls);
    auto& lowest = beast::get_lowest_layer(stream);
    lowest.expires_at(connected + limits.firstRequestTime);
    if (auto [error] = co_await stream.async_handshake(asio::ssl::stream_base::server, kTuple); error)
        co_return;

    beast::flat_buffer buffer;
    for (bool first = true;; first = false) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
        // No body limit yet: a declared length past it is answered 413 below, not cut off.
        parser.body_limit(boost::none);
        if (!first)
            lowest.expires_after(limits.keepAliveTime);
        auto [headError, headBytes] = co_await http::async_read_header(stream, buffer, parser, kTuple);
        const auto started = Clock::now();
        if (headError) {
            if (isUnreadableRequest(headError)) {
                Request unread{.method = "-", .path = "-"};
                Response response;
                answerFailure(response, 400, "The request could not be read");
                lowest.expires_after(limits.transferTime);
                if (co_await send(stream, unread, response, false, started))
                    co_await lingerAndClose(stream);
            }
            co_return;
        }

        auto& head = parser.get();
        Request request;
        request.method = std::string(head.method_string());
        parseTarget(head.target(), request);
        for (const auto& field : head)
            request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
        request.remoteAddress = address;
        const auto declared = parser.content_length();
        const std::optional<std::uint64_t> contentLength =
            declared ? std::optional<std::uint64_t>(*declared) : std::nullopt;

        lowest.expires_after(limits.transferTime);
        if (auto refusal = framingRefusal(request, contentLength, limits.maxBodyBytes)) {
            // Answered from the headers: the body stays unread, so the connection ends.
            Response response;
            answerFailure(response, refusal->status, refusal->description);
            if (co_await send(stream, request, response, false, started))
                co_await lingerAndClose(stream);
            co_return;
        }
        parser.body_limit(2 * limits.maxBodyBytes);
        if (!parser.is_done() && beast::iequals(request.header("Expect"), "100-continue")) {
            http::response<http::empty_body> proceed{http::status::continue_, 11};
            if (auto [error, bytes] = co_await http::async_write(stream, proceed, kTuple); error)
                co_return;
        }
        if (auto [bodyError, bodyBytes] = co_await http::async_read(stream, buffer, parser, kTuple); bodyError)
            co_return;

        const bool keepAlive = head.keep_alive();
        Response response;
        if (contentLength && *contentLength > limits.maxBodyBytes) {
            answerFailure(response, 413, bodyTooLargeMessage(limits.maxBodyBytes));
        } else {
            request.body = std::move(head.body());
            response = co_await answer(request);
        }
        lowest.expires_after(limits.transferTime);
        if (!co_await send(stream, request, response, keepAlive, started) || !keepAlive)
            co_return;
    }
}

asio::awaitable<Response> BackendServer::Impl::answer(Request& request)
{
    Response response;
    // Several ranges would each copy the file into the answer: refused before any is built.
    if (request.hasHeader("Range") && !singleByteRange(request.header("Range"))) {
        answerFailure(response, 416, "Only one range of a file may be asked for at a time");
        co_return response;
    }
    const Router::Route* route = router.find(request);
    if (!route) {
        answerNoRoute(router, request, response);
        co_return response;
    }
    for (const auto& [key, value] : request.queries) {
        if (!isValidUtf8(key) || !isValidUtf8(value)) {
            answerFailure(response, 400, "The query value '" + printable(key) + "' is not valid UTF-8");
            co_return response;
        }
    }
    if (route->work == Work::Memory && limits.storeInProcess) {
        runHandler(*route, request, response);
        co_return response;
    }
    if (route->work != Work::Hashing) {
        co_return co_await asio::co_spawn(
            storeWork,
            [&]() -> asio::awaitable<Response> {
                Response answered;
                runHandler(*route, request, answered);
                co_return answered;
            },
            asio::use_awaitable);
    }
    // Password hashing: a few at a time (19 MiB each); a login that waited too long for its turn
    // is better answered at once than after its client gave up.
    const auto queued = Clock::now();
    co_return co_await asio::co_spawn(
        hashingWork,
        [&, queued]() -> asio::awaitable<Response> {
            Response answered;
            if (Clock::now() - queued > limits.hashingQueueTime)
                answerFailure(answered, 503,
                              "The server is busy signing other players in. Please try again in a "
                              "moment");
            else
                runHandler(*route, request, answered);
            co_return answered;
        },
        asio::use_awaitable);
}

asio::awaitable<bool> BackendServer::Impl::send(TlsStream& stream, const Request& request,
                                                Response& response, bool keepAlive,
                                                Clock::time_point started)
{
    http::response<http::empty_body> head;
    head.version(11);
    head.result(static_cast<unsigned>(response.status));
    for (const auto& [name, value] : response.headers)
        head.insert(name, value); // several Set-Cookie fields stay several
    head.keep_alive(keepAlive);
    const std::string_view body = response.content();
    head.content_length(body.size());
    // The header leaves with the body's first bytes in one record; the rest of the body is
    // written from the answer itself (the catalogue's 100 KB is never copied), a record at a time.
    std::string first = beast::buffers_to_string(http::fields::writer(head, head.version(), head.result_int()).get());
    const std::size_t inFirst =
        request.method == "HEAD" ? 0 : std::min(body.size(), kRecordBytes - std::min(kRecordBytes, first.size()));
    first.append(body.substr(0, inFirst));
    auto [error, written] = co_await asio::async_write(stream, asio::buffer(first), kTuple);
    if (!error && request.method != "HEAD" && inFirst < body.size())
        std::tie(error, written) = co_await asio::async_write(stream, asio::buffer(body.substr(inFirst)), kTuple);
    metrics.request(routeLabel(router, request.path), response.status,
                    logRequest(request, response.status, started));
    co_return !error;
}

asio::awaitable<void> BackendServer::Impl::lingerAndClose(TlsStream& stream)
{
    auto& lowest = beast::get_lowest_layer(stream);
    boost::system::error_code ignored;
    lowest.socket().shutdown(tcp::socket::shutdown_send, ignored);
    lowest.expires_after(kLingerTime);
    std::array<char, 4096> sink;
    for (std::size_t drained = 0; drained < kLingerBytes;) {
        auto [error, bytes] = co_await lowest.async_read_some(asio::buffer(sink), kTuple);
        if (error)
            break;
        drained += bytes;
    }
}

BackendServer::BackendServer(Services& services, const std::filesystem::path& certificate,
                             const std::filesystem::path& privateKey, const ServerLimits& limits)
    : m_impl(std::make_unique<Impl>(services, certificate, privateKey, limits))
{
}

BackendServer::~BackendServer() = default;

int BackendServer::bind(const std::string& address, int port)
{
    auto& acceptor = m_impl->acceptor;
    boost::system::error_code error;
    tcp::resolver resolver(m_impl->acceptingLoop());
    const auto found = resolver.resolve(address, std::to_string(port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty())
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    const tcp::endpoint endpoint = *found.begin();
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    // The system's longest queue: a balancer or a classroom opening dozens of connections at
    // once must not overflow it, or each dropped connection waits a second to try again.
    if (!error)
        acceptor.listen(65535, error);
    if (error)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": "
                                 + error.message());
    return acceptor.local_endpoint().port();
}

bool BackendServer::run()
{
    Impl& impl = *m_impl;
    asio::co_spawn(impl.acceptingLoop(), impl.acceptLoop(), asio::detached);
    const auto serveConnections = [](asio::io_context& loop) {
        // A loop without a connection yet keeps waiting for one, until stop().
        const auto keepRunning = asio::make_work_guard(loop);
        for (;;) {
            try {
                loop.run();
                return;
            } catch (const std::exception& error) {
                logLine(std::string("connection failed: ") + error.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < impl.loops.size(); ++i)
        threads.emplace_back(serveConnections, std::ref(*impl.loops[i]));
    serveConnections(impl.acceptingLoop());
    for (auto& thread : threads)
        thread.join();
    boost::system::error_code ignored;
    impl.acceptor.close(ignored);

    // Requests already with a handler finish within the grace time; queued ones are dropped.
    impl.storeWork.stop();
    impl.hashingWork.stop();
    impl.poolsJoined = std::async(std::launch::async, [&impl] {
        impl.storeWork.join();
        impl.hashingWork.join();
    });
    if (impl.poolsJoined.wait_for(impl.limits.stopGrace) == std::future_status::timeout) {
        logLine("brackenfold-server: requests still running after "
                + std::to_string(impl.limits.stopGrace.count()) + " ms were abandoned");
        return false;
    }
    return true;
}

void BackendServer::stop()
{
    for (const auto& loop : m_impl->loops)
        loop->stop();
}

} // namespace bf::server
