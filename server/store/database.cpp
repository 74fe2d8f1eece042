#include "store/database.h"

#include <chrono>

namespace bf::server {

namespace {

// A request that finds every connection busy for this long gets an error instead of waiting on.
constexpr std::chrono::seconds kLeaseWait{10};

} // namespace

Database::Lease Database::connection()
{
    std::unique_lock lock(m_mutex);
    const bool free = m_returned.wait_for(lock, kLeaseWait, [this] {
        return m_maxConnections == 0 || m_leased < m_maxConnections;
    });
    if (!free)
        throw StoreError("every database connection stayed busy for too long");
    ++m_leased;
    while (!m_idle.empty()) {
        auto idle = std::move(m_idle.back());
        m_idle.pop_back();
        if (idle->usable())
            return Lease(*this, std::move(idle));
    }
    lock.unlock();
    try {
        return Lease(*this, open());
    } catch (...) {
        lock.lock();
        --m_leased;
        m_returned.notify_one();
        throw;
    }
}

void Database::giveBack(std::unique_ptr<Connection> connection)
{
    const bool usable = connection->usable();
    std::lock_guard lock(m_mutex);
    --m_leased;
    if (usable)
        m_idle.push_back(std::move(connection));
    else
        m_idle.clear(); // lost with the database, most likely, like this one
    m_returned.notify_one();
}

} // namespace bf::server
