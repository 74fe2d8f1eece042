// SPDX-License-Identifier: MIT
#include "store/database.h"

#include <algorithm>
#include <chrono>

namespace bf::server {

namespace {

// A request that finds every connection busy for this long gets an error instead of waiting on.
constexpr std::chrono::seconds kLeaseWait{10};

} // namespace

bool Database::answers()
{
    try {
        // A pool that stays full for the whole wait makes connection() throw StoreError, so it
        // answers false here just as an unreachable database does.
        auto lease = connection();
        Statement probe = lease->prepare("SELECT 1");
        return probe.step() && probe.integer(0) == 1;
    } catch (const StoreError&) {
        return false;
    }
}

Database::Lease Database::connection()
{
    std::unique_lock lock(m_mutex);
    // A free slot is not enough while others wait: a newcomer joins the end of the queue even
    // then.
    if (!hasRoom() || !m_waiting.empty()) {
        const auto since = std::chrono::steady_clock::now();
        // The destructor records the wait, so a request that gives up is counted too.
        struct Waited {
            Database& database;
            std::chrono::steady_clock::time_point since;
            ~Waited()
            {
                database.m_waitNanos += static_cast<std::uint64_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - since).count());
                ++database.m_waits;
            }
        } waited{*this, since};
        std::condition_variable turn;
        m_waiting.push_back(&turn);
        const bool served = turn.wait_for(lock, kLeaseWait, [this, &turn] {
            return m_waiting.front() == &turn && hasRoom();
        });
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &turn));
        if (!served) {
            // The notification may have reached this request just as it gave up, so the next in
            // line is called in its place.
            callNext();
            throw StoreError("every database connection stayed busy for too long");
        }
    }
    // The slot is taken before a connection is opened, so the limit holds while open() runs
    // without the lock.
    ++m_leased;
    // callNext() wakes one request only, so a request that is served passes the call on while room
    // remains.
    callNext();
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
        // A failed open gives its slot back, or the limit would shrink by one for good.
        lock.lock();
        --m_leased;
        callNext();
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
    callNext();
}

void Database::callNext()
{
    if (!m_waiting.empty() && hasRoom())
        m_waiting.front()->notify_one();
}

} // namespace bf::server
