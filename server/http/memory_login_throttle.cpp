// SPDX-License-Identifier: MIT
#include "http/memory_login_throttle.h"

#include <algorithm>

namespace bf::server {

// Counts login attempts per account in a map guarded by one mutex, charging each as a failure on
// admission. An account still locked gets its remaining wait and is not charged, so asking again
// does not lengthen the lock. recordSuccess drops the whole entry, earlier failures included.
std::chrono::seconds MemoryLoginThrottle::admit(std::string_view userName, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key(userName));
    if (found != m_entries.end() && found->second.lockedUntil > now)
        return std::chrono::ceil<std::chrono::seconds>(found->second.lockedUntil - now);
    if (found == m_entries.end()) {
        if (m_entries.size() >= kMaxEntries)
            prune(now);
        found = m_entries.emplace(key(userName), Entry{}).first;
    }
    Entry& entry = found->second;
    entry.failures += 1;
    entry.lastFailure = now;
    // The fifth attempt is still admitted but starts a 30 s lock; the count survives the lock, so
    // the sixth starts 60 s.
    if (const auto lock = lockAfter(entry.failures); lock.count() > 0)
        entry.lockedUntil = now + lock;
    return std::chrono::seconds(0);
}

void MemoryLoginThrottle::recordSuccess(std::string_view userName)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(key(userName));
}

void MemoryLoginThrottle::prune(Clock::time_point now)
{
    // An entry whose last failure is older than the longest lock no longer matters much.
    std::erase_if(m_entries, [now](const auto& item) {
        // No lock outlasts kLongestLock from the last failure, so entries dropped here are already
        // unlocked.
        return item.second.lastFailure + kLongestLock < now;
    });
    // Stops one below the limit, leaving room for the entry admit is about to add.
    while (m_entries.size() >= kMaxEntries) {
        auto stalest = std::min_element(m_entries.begin(), m_entries.end(), [](auto& a, auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        m_entries.erase(stalest);
    }
}

} // namespace bf::server
