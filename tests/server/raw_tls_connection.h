// SPDX-License-Identifier: MIT
// One TLS connection to the server on 127.0.0.1, driven by hand: for what a well-behaved HTTP
// client never does (trickling, unusual framings, old cipher suites), or from another loopback
// address than a client's.
#pragma once

#include <QString>

#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace bf::test {

class RawTlsConnection {
public:
    struct Offer {
        int onlyVersion = 0;               // e.g. TLS1_2_VERSION; 0: the versions OpenSSL offers
        const char* tls12Suites = nullptr; // an OpenSSL cipher list; null: OpenSSL's defaults
        const char* sourceAddress = nullptr; // an address of 127.0.0.0/8; null: the system's choice
    };

    // Connects and completes the handshake, verifying the server against `caFile`.
    RawTlsConnection(int port, const QString& caFile, const Offer& offer);
    RawTlsConnection(int port, const QString& caFile) : RawTlsConnection(port, caFile, Offer{}) {}
    ~RawTlsConnection();
    RawTlsConnection(const RawTlsConnection&) = delete;
    RawTlsConnection& operator=(const RawTlsConnection&) = delete;

    // The handshake succeeded and the server has not closed the connection since.
    bool isOpen() const { return m_open; }
    bool send(std::string_view bytes);
    // What arrives within `timeoutMs`, up to the server's close (which isOpen() then reports).
    std::string receive(int timeoutMs);
    // One HTTP answer, head and body (by its Content-Length); empty when none came in time.
    std::string receiveAnswer(int timeoutMs);

private:
    // Appends what arrives to `out` until `done(out)`, the deadline or the server's close.
    template <class Done>
    void receiveInto(std::string& out, int timeoutMs, Done done);

    int m_socket = -1;
    ssl_ctx_st* m_context = nullptr;
    ssl_st* m_ssl = nullptr;
    bool m_open = false;
};

} // namespace bf::test
