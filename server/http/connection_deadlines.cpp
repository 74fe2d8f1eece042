/*
 * Shuts down the socket of a connection whose deadline has passed. watch() ties the object to a
 * TLS context; OpenSSL's callbacks then add an entry to m_open when a handshake starts and drop it
 * when the session is freed, while answered() moves the deadline on. One thread sweeps the map and
 * sleeps until the nearest deadline. m_mutex guards the map and the stop flag. The context keeps a
 * bare pointer to this object, which must outlive the connections it watches.
 */
#include "http/connection_deadlines.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

namespace bf::server {

namespace {

// Where a TLS context keeps the ConnectionDeadlines watching its connections.
int contextSlot()
{
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

} // namespace

int ConnectionDeadlines::sessionSlot()
{
    static const int slot = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, onTlsFree);
    return slot;
}

ConnectionDeadlines::ConnectionDeadlines(std::chrono::seconds requestTime,
                                         std::chrono::seconds keepAliveTime)
    : m_requestTime(requestTime), m_keepAliveTime(keepAliveTime),
      m_cutter([this] { cutLateConnections(); })
{
}

ConnectionDeadlines::~ConnectionDeadlines()
{
    {
        // Set under the lock, so the cutter cannot read the old flag and then start a wait that
        // nobody ends.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_cutter.join();
}

void ConnectionDeadlines::watch(SSL_CTX* context)
{
    SSL_CTX_set_ex_data(context, contextSlot(), this);
    sessionSlot();
    SSL_CTX_set_info_callback(context, onTlsEvent);
}

void ConnectionDeadlines::onTlsEvent(const SSL* connection, int where, int)
{
    if ((where & SSL_CB_HANDSHAKE_START) == 0)
        return;
    auto* self = static_cast<ConnectionDeadlines*>(
        SSL_CTX_get_ex_data(SSL_get_SSL_CTX(connection), contextSlot()));
    if (self)
        self->started(connection);
}

void ConnectionDeadlines::onTlsFree(void* parent, void* self, crypto_ex_data_st*, int, long, void*)
{
    if (self)
        static_cast<ConnectionDeadlines*>(self)->ended(static_cast<const SSL*>(parent));
}

void ConnectionDeadlines::started(const SSL* connection)
{
    std::lock_guard lock(m_mutex);
    // A later handshake on the same connection (renegotiation) keeps the running deadline.
    const auto [entry, added] =
        m_open.try_emplace(connection, Open{SSL_get_fd(connection), Clock::now() + m_requestTime});
    if (added) {
        SSL_set_ex_data(const_cast<SSL*>(connection), sessionSlot(), this);
        m_changed.notify_all();
    }
}

void ConnectionDeadlines::ended(const SSL* connection)
{
    // Waits for a running sweep, so the sweep never shuts down a socket whose session is already
    // gone.
    std::lock_guard lock(m_mutex);
    m_open.erase(connection);
}

void ConnectionDeadlines::answered(const SSL* connection, bool close)
{
    if (!connection)
        return;
    std::lock_guard lock(m_mutex);
    const auto found = m_open.find(connection);
    if (found == m_open.end())
        return;
    if (close) {
        ::shutdown(found->second.socket, SHUT_RDWR);
        m_open.erase(found);
        return;
    }
    // With 5 seconds of keep-alive and 30 for a request, an answer at second 100 sets 135. The
    // cutter is not notified: it wakes at the old deadline, finds the later one and sleeps again.
    found->second.deadline = Clock::now() + m_keepAliveTime + m_requestTime;
}

void ConnectionDeadlines::cutLateConnections()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = Clock::time_point::max();
        const auto now = Clock::now();
        for (auto open = m_open.begin(); open != m_open.end();) {
            if (open->second.deadline <= now) {
                // The thread serving it sees the end of the stream and closes the connection.
                ::shutdown(open->second.socket, SHUT_RDWR);
                open = m_open.erase(open);
            } else {
                // The nearest deadline left decides the sleep; if it stays at max, nothing is open
                // and the wait has no end time until started() notifies.
                next = std::min(next, open->second.deadline);
                ++open;
            }
        }
        if (next == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace bf::server
