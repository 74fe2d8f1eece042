/*
 * Holds each TLS connection to a time and a number of received bytes per request, and cuts it when
 * either runs out. watch() installs the callbacks: a handshake start adds an entry to m_open, each
 * arriving record is charged to it, and the session's freeing removes it. answered() grants a
 * fresh allowance. Lateness is found by a thread that sleeps until the nearest deadline,
 * overspending by the thread that reads the record; both end in cut(), under m_mutex.
 */
#include "http/connection_limits.h"

#include <openssl/ssl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bf::server {

namespace {

// Where a TLS context keeps the ConnectionLimits watching its connections.
int contextSlot()
{
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

constexpr std::size_t kRecordHeaderBytes = 5;

} // namespace

int ConnectionLimits::sessionSlot()
{
    static const int slot = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, onTlsFree);
    return slot;
}

// m_cutter is declared last, so its thread starts when the members it uses are ready. If /dev/null
// cannot be opened, m_nothing is negative and cut() does the shutdown alone.
ConnectionLimits::ConnectionLimits(std::chrono::seconds requestTime,
                                   std::chrono::seconds keepAliveTime, std::size_t requestBytes)
    : m_requestTime(requestTime), m_keepAliveTime(keepAliveTime),
      m_requestBytes(static_cast<std::ptrdiff_t>(requestBytes)),
      m_nothing(::open("/dev/null", O_RDWR | O_CLOEXEC)), m_cutter([this] { cutLateConnections(); })
{
}

ConnectionLimits::~ConnectionLimits()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Joined before m_nothing is closed, because a last sweep may still hand it to dup2.
    m_cutter.join();
    if (m_nothing >= 0)
        ::close(m_nothing);
}

void ConnectionLimits::watch(SSL_CTX* context)
{
    SSL_CTX_set_ex_data(context, contextSlot(), this);
    sessionSlot();
    SSL_CTX_set_info_callback(context, onTlsEvent);
    SSL_CTX_set_msg_callback(context, onTlsRecord);
    // The message callback is given this pointer directly; the info callback has no such argument
    // and looks it up in the context's slot.
    SSL_CTX_set_msg_callback_arg(context, this);
}

void ConnectionLimits::onTlsEvent(const SSL* connection, int where, int)
{
    if ((where & SSL_CB_HANDSHAKE_START) == 0)
        return;
    auto* self = static_cast<ConnectionLimits*>(
        SSL_CTX_get_ex_data(SSL_get_SSL_CTX(connection), contextSlot()));
    if (self)
        self->started(connection);
}

void ConnectionLimits::onTlsRecord(int sent, int, int type, const void* bytes, std::size_t size,
                                   SSL* connection, void* self)
{
    // Every record that arrives is announced by its header, before its content is read.
    if (sent || type != SSL3_RT_HEADER || size < kRecordHeaderBytes)
        return;
    const auto* header = static_cast<const unsigned char*>(bytes);
    // The length is in the last two header bytes, high byte first: 0x01 and 0x2C give 300, so 305
    // bytes are charged with the header.
    const std::size_t length = (std::size_t{header[3]} << 8) | header[4];
    static_cast<ConnectionLimits*>(self)->received(connection, kRecordHeaderBytes + length);
}

void ConnectionLimits::onTlsFree(void* parent, void* self, crypto_ex_data_st*, int, long, void*)
{
    if (self)
        static_cast<ConnectionLimits*>(self)->ended(static_cast<const SSL*>(parent));
}

void ConnectionLimits::started(const SSL* connection)
{
    std::lock_guard lock(m_mutex);
    // A repeated handshake finds its entry and leaves it as it is, so it wins neither time nor
    // bytes.
    const auto [open, added] = m_open.try_emplace(
        connection, Open{SSL_get_fd(connection), Clock::now() + m_requestTime, m_requestBytes});
    if (added) {
        SSL_set_ex_data(const_cast<SSL*>(connection), sessionSlot(), this);
        m_changed.notify_all();
    }
}

void ConnectionLimits::received(const SSL* connection, std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    const auto open = m_open.find(connection);
    if (open == m_open.end())
        return;
    open->second.bytesLeft -= static_cast<std::ptrdiff_t>(bytes);
    // Spending the allowance exactly is allowed: with 100 bytes left, a record of 100 passes and
    // the next one cuts. The count is signed so that it can fall below zero.
    if (open->second.bytesLeft < 0)
        cut(open);
}

void ConnectionLimits::ended(const SSL* connection)
{
    std::lock_guard lock(m_mutex);
    m_open.erase(connection);
}

void ConnectionLimits::answered(const SSL* connection, bool close)
{
    if (!connection)
        return;
    std::lock_guard lock(m_mutex);
    const auto open = m_open.find(connection);
    if (open == m_open.end())
        return;
    if (close) {
        // The answer goes out before the end of the stream; whatever the client sends after it
        // cuts the connection at once.
        ::shutdown(open->second.socket, SHUT_RDWR);
        // The entry stays in the map, unlike after cut(), so received() still finds it and the
        // running deadline still applies.
        open->second.bytesLeft = 0;
        return;
    }
    open->second.deadline = Clock::now() + m_keepAliveTime + m_requestTime;
    open->second.bytesLeft = m_requestBytes;
}

ConnectionLimits::Opened::iterator ConnectionLimits::cut(Opened::iterator open)
{
    // The shutdown wakes the thread serving it; in place of the socket, it then reads only the
    // end of the stream, not what the kernel still holds from the client.
    ::shutdown(open->second.socket, SHUT_RDWR);
    // dup2 closes the socket but keeps its number taken, so no new connection can get that number
    // before the serving thread closes it.
    if (m_nothing >= 0)
        ::dup2(m_nothing, open->second.socket);
    // Gives the entry after the erased one, which lets the sweep go on from there.
    return m_open.erase(open);
}

void ConnectionLimits::cutLateConnections()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = Clock::time_point::max();
        const auto now = Clock::now();
        for (auto open = m_open.begin(); open != m_open.end();) {
            if (open->second.deadline <= now) {
                open = cut(open);
            } else {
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
