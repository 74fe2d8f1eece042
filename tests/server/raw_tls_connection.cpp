// SPDX-License-Identifier: MIT
#include "raw_tls_connection.h"

#include <openssl/ssl.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bf::test {

// Opens one TCP connection to the loopback address, runs a TLS handshake on it with OpenSSL, and
// then passes bytes both ways exactly as the caller gives them. When bind, connect or the
// handshake fails, the connection stays closed, and sending then gives false and receiving gives
// empty text. Both receive methods run the same loop and differ just in the condition that ends
// it. A connection that has closed is not reopened.
RawTlsConnection::RawTlsConnection(int port, const QString& caFile, const Offer& offer)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding before connect decides which peer address the server sees. The port stays zero, so
    // the system picks a free one.
    if (offer.sourceAddress) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, offer.sourceAddress, &source.sin_addr);
        if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0)
            return;
    }
    // Returning here or above leaves the context and session null, which is why the destructor
    // tests each before freeing it.
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    m_context = SSL_CTX_new(TLS_client_method());
    // Level 0 lets this client offer what the server must refuse by itself.
    SSL_CTX_set_security_level(m_context, 0);
    SSL_CTX_load_verify_locations(m_context, caFile.toLocal8Bit().constData(), nullptr);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    // A read that meets only handshake records (session tickets) returns, instead of blocking.
    SSL_CTX_clear_mode(m_context, SSL_MODE_AUTO_RETRY);
    if (offer.onlyVersion != 0) {
        SSL_CTX_set_min_proto_version(m_context, offer.onlyVersion);
        SSL_CTX_set_max_proto_version(m_context, offer.onlyVersion);
    }
    if (offer.tls12Suites)
        SSL_CTX_set_cipher_list(m_context, offer.tls12Suites);
    m_ssl = SSL_new(m_context);
    SSL_set_fd(m_ssl, m_socket);
    // The first call sends the name to the server in the handshake; the second makes OpenSSL
    // compare it with the certificate. Both are needed because the socket was connected by
    // address.
    SSL_set_tlsext_host_name(m_ssl, "localhost");
    SSL_set1_host(m_ssl, "localhost");
    m_open = SSL_connect(m_ssl) == 1;
}

RawTlsConnection::~RawTlsConnection()
{
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_context)
        SSL_CTX_free(m_context);
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawTlsConnection::send(std::string_view bytes)
{
    if (!m_open)
        return false;
    if (SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) <= 0)
        m_open = false;
    return m_open;
}

std::string RawTlsConnection::receive(int timeoutMs)
{
    std::string out;
    receiveInto(out, timeoutMs, [](const std::string&) { return false; });
    return out;
}

std::string RawTlsConnection::receiveAnswer(int timeoutMs)
{
    std::string out;
    receiveInto(out, timeoutMs, [](const std::string& received) {
        const auto headEnd = received.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        static const QRegularExpression length(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"),
                                               QRegularExpression::CaseInsensitiveOption);
        // The substring keeps the line break that ends the last header, since the pattern needs
        // one after the digits. With the head ending at 40 and a length of 5, the answer is
        // complete at 40 + 4 + 5 = 49 bytes. Without the header, it is complete at the end of the
        // head.
        const auto match = length.match(QString::fromLatin1(received.substr(0, headEnd + 2)));
        const std::size_t bodySize = match.hasMatch() ? match.captured(1).toULongLong() : 0;
        return received.size() >= headEnd + 4 + bodySize;
    });
    return out;
}

template <class Done>
void RawTlsConnection::receiveInto(std::string& out, int timeoutMs, Done done)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_open && !done(out)) {
        // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling for
        // them could wait until the deadline.
        if (SSL_pending(m_ssl) == 0) {
            pollfd ready{.fd = m_socket, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                break;
        }
        char buffer[16384];
        const int read = SSL_read(m_ssl, buffer, sizeof buffer);
        if (read > 0)
            out.append(buffer, static_cast<std::size_t>(read));
        else if (SSL_get_error(m_ssl, read) != SSL_ERROR_WANT_READ)
            m_open = false;
    }
}

} // namespace bf::test
