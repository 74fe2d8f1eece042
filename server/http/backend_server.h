// The HTTPS server: routes, limits, the request log and the answers to malformed requests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class SSLServer;
}

namespace bf::server {

class ConnectionLimits;
struct Services;

struct ServerLimits {
    // Connections served at once, each on a thread of its own.
    int connections = 256;
    std::size_t maxBodyBytes = 64 * 1024;
    // What one request may send over TLS, headers and body (see ConnectionLimits).
    std::size_t maxRequestBytes = 256 * 1024;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    int keepAliveSeconds = 5;
    // A request must arrive whole and be answered within this time (see ConnectionLimits).
    int requestSeconds = 15;
};

class BackendServer {
public:
    // Throws when the certificate or key cannot be read.
    BackendServer(Services& services, const std::filesystem::path& certificate,
                  const std::filesystem::path& privateKey, const ServerLimits& limits = {});
    ~BackendServer();

    // Binds the listening socket; port 0 picks a free one. Answers the port, throws on failure.
    int bind(const std::string& address, int port);
    // Serves until stop() is called.
    void run();
    // Safe from any thread.
    void stop();

private:
    // Declared first: the server's TLS sessions report to it until the last one ends.
    std::unique_ptr<ConnectionLimits> m_connectionLimits;
    std::unique_ptr<httplib::SSLServer> m_server;
    int m_listeningSocket = -1;
};

} // namespace bf::server
