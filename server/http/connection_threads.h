// Runs each connection on a thread of its own, at most `limit` at once. A client that idles or
// sends slowly then holds only its own thread, never one that other players are waiting for;
// ConnectionLimits end it. At the limit, new connections wait in the listen queue.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>

namespace bf::server {

class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(int limit) : m_limit(limit) {}

    // Waits while `limit` connections are being served.
    void enqueue(std::function<void()> serveConnection) override;
    // Waits until every connection has been served.
    void shutdown() override;

private:
    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
};

} // namespace bf::server
