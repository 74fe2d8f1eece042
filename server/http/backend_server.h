// SPDX-License-Identifier: MIT
// The HTTPS server: routes, limits, the request log and the answers to malformed requests.
// Connections are served asynchronously on a few I/O threads (about one per core); handlers,
// which block on the store or on password hashing, run on pools of their own and hand their
// answer back, so an idle or slow client costs a socket and a little memory, never a thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace bf::server {

struct Services;

struct ServerLimits {
    // Open connections one client address may hold (a school behind one NAT address shares
    // them); further ones from it are closed at once.
    int connectionsPerAddress = 256;
    std::size_t maxBodyBytes = 64 * 1024;
    // Request line and header fields together.
    std::size_t maxHeaderBytes = 16 * 1024;
    // From connecting: the TLS handshake and the first request's headers.
    std::chrono::milliseconds firstRequestTime{5000};
    // After an answer: the next request's headers (keep-alive).
    std::chrono::milliseconds keepAliveTime{5000};
    // A request's body; and, separately, writing its answer.
    std::chrono::milliseconds transferTime{10000};
    // 0: one per core.
    int ioThreads = 0;
    // Handlers waiting on the store at once; the store's own writers group their commits, so
    // this is also the largest group of writes one commit can carry.
    int storeThreads = 64;
    // Password hashes at once (19 MiB each); 0: one per core.
    int hashingThreads = 0;
    // A login or registration that waited this long for a hashing thread is answered 503.
    std::chrono::milliseconds hashingQueueTime{5000};
    // The store is this process's own (SQLite): Memory routes answer on the I/O threads.
    bool storeInProcess = false;
    // On SIGTERM, requests still running after this are abandoned (each store commits or
    // rolls back by itself).
    std::chrono::milliseconds stopGrace{3000};
};

class BackendServer {
public:
    // Throws when the certificate or key cannot be read.
    BackendServer(Services& services, const std::filesystem::path& certificate,
                  const std::filesystem::path& privateKey, const ServerLimits& limits = {});
    ~BackendServer();

    // Binds the listening socket; port 0 picks a free one. Answers the port, throws on failure.
    int bind(const std::string& address, int port);
    // Serves until stop() is called. False when requests still running had to be abandoned:
    // the process must then end without tearing down what they use.
    bool run();
    // Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace bf::server
