// Ends connections that take too long or send too much for one request. From the start of its
// TLS handshake, and again from each answer, a connection has a fixed time (plus the keep-alive
// time after an answer) to deliver its next request whole and have it answered, and a fixed
// number of bytes to send it in, whatever its framing: a client that trickles, idles or floods
// the server with header lines is cut off. The HTTP library's own timeouts only bound each single
// read, and it keeps every header byte it reads.
//
// Connections are known by their TLS session: the session's start registers the socket and its
// end (before the HTTP library closes the socket) forgets it, so a socket number is never touched
// once it may belong to another connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>

struct crypto_ex_data_st;
struct ssl_ctx_st;
struct ssl_st;

namespace bf::server {

class ConnectionLimits {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionLimits(std::chrono::seconds requestTime, std::chrono::seconds keepAliveTime,
                     std::size_t requestBytes);
    ~ConnectionLimits();
    ConnectionLimits(const ConnectionLimits&) = delete;
    ConnectionLimits& operator=(const ConnectionLimits&) = delete;

    // Watches every connection made through this TLS context.
    void watch(ssl_ctx_st* context);
    // An answer was sent on this connection: the next request's time and bytes start, or, when
    // `close` (the rest of the request was not read), the connection ends after the answer.
    void answered(const ssl_st* connection, bool close);

private:
    struct Open {
        int socket;
        Clock::time_point deadline;
        std::ptrdiff_t bytesLeft;
    };
    using Opened = std::map<const ssl_st*, Open>;

    // Where a TLS session keeps the ConnectionLimits watching it.
    static int sessionSlot();
    static void onTlsEvent(const ssl_st* connection, int where, int value);
    static void onTlsRecord(int sent, int version, int type, const void* bytes, std::size_t size,
                            ssl_st* connection, void* self);
    static void onTlsFree(void* parent, void* self, crypto_ex_data_st* data, int index, long,
                          void*);
    void started(const ssl_st* connection);
    void received(const ssl_st* connection, std::size_t bytes);
    void ended(const ssl_st* connection);
    // Ends the connection now, and makes every later read of its socket number see the end,
    // however much the client has sent meanwhile. Needs m_mutex.
    Opened::iterator cut(Opened::iterator open);
    void cutLateConnections();

    const std::chrono::seconds m_requestTime;
    const std::chrono::seconds m_keepAliveTime;
    const std::ptrdiff_t m_requestBytes;
    const int m_nothing; // /dev/null, put in place of a cut connection's socket
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Opened m_open;
    bool m_stopping = false;
    std::thread m_cutter;
};

} // namespace bf::server
