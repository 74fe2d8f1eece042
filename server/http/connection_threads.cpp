#include "http/connection_threads.h"

#include <memory>
#include <system_error>
#include <thread>

namespace bf::server {

void ConnectionThreads::enqueue(std::function<void()> serveConnection)
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_running < m_limit; });
        ++m_running;
    }
    // Shared, so that the connection is still at hand when no thread can be started.
    auto serve = std::make_shared<std::function<void()>>(std::move(serveConnection));
    try {
        std::thread([this, serve] {
            (*serve)();
            std::unique_lock lock(m_mutex);
            --m_running;
            // Notified after the thread's last use of this object, so shutdown() may return.
            std::notify_all_at_thread_exit(m_changed, std::move(lock));
        }).detach();
    } catch (const std::system_error&) {
        // Served here rather than left with its socket open.
        (*serve)();
        std::lock_guard lock(m_mutex);
        --m_running;
        m_changed.notify_all();
    }
}

void ConnectionThreads::shutdown()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_running == 0; });
}

} // namespace bf::server
