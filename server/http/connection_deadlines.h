// Ends connections that take too long. From the start of its TLS handshake, and again from each
// answer plus the keep-alive time, a connection has a fixed time to deliver its next request
// whole and have it answered; a client that trickles bytes or idles past that is cut off. The
// HTTP library's own timeouts only bound the wait for each single read.
//
// Connections are known by their TLS session: the session's start registers the socket and its
// end (before the socket is closed) forgets it, so a socket number is never touched once it may
// belong to another connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

struct crypto_ex_data_st;
struct ssl_ctx_st;
struct ssl_st;

namespace bf::server {

class ConnectionDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionDeadlines(std::chrono::seconds requestTime, std::chrono::seconds keepAliveTime);
    ~ConnectionDeadlines();
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    // Watches every connection made through this TLS context.
    void watch(ssl_ctx_st* context);
    // An answer was sent on this connection: the next request's time starts, or the connection
    // ends now when `close` (the rest of the request was not read).
    void answered(const ssl_st* connection, bool close);

private:
    struct Open {
        int socket;
        Clock::time_point deadline;
    };

    // Where a TLS session keeps the ConnectionDeadlines watching it.
    static int sessionSlot();
    static void onTlsEvent(const ssl_st* connection, int where, int value);
    static void onTlsFree(void* parent, void* self, crypto_ex_data_st* data, int index, long,
                          void*);
    void started(const ssl_st* connection);
    void ended(const ssl_st* connection);
    void cutLateConnections();

    const std::chrono::seconds m_requestTime;
    const std::chrono::seconds m_keepAliveTime;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<const ssl_st*, Open> m_open;
    bool m_stopping = false;
    std::thread m_cutter;
};

} // namespace bf::server
