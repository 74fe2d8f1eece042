// SPDX-License-Identifier: MIT
#include "http/stored_login_throttle.h"

namespace bf::server {

namespace {

using std::chrono::milliseconds;

// Counts login attempts per user name in a store, using wall-clock milliseconds, and clears out
// old entries along the way.
std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr std::int64_t kPruneEveryMs = 60'000;

} // namespace

std::chrono::seconds StoredLoginThrottle::admit(std::string_view userName)
{
    const std::int64_t now = nowMilliseconds();
    pruneNow(now);
    const std::int64_t waitMs = m_failures.countAttempt(key(userName), now, [](std::int64_t failures) {
        return std::chrono::duration_cast<milliseconds>(lockAfter(static_cast<int>(failures))).count();
    });
    // Rounds up, so 1,500 ms left is reported as 2 seconds and nobody is told to return too early.
    return std::chrono::ceil<std::chrono::seconds>(milliseconds(waitMs));
}

void StoredLoginThrottle::recordSuccess(std::string_view userName)
{
    m_failures.forget(key(userName));
}

void StoredLoginThrottle::pruneNow(std::int64_t nowMs)
{
    std::int64_t last = m_lastPruneMs.load();
    // When several threads find pruning due, the exchange lets one of them through; the others see
    // a changed value and return.
    if (nowMs - last < kPruneEveryMs || !m_lastPruneMs.compare_exchange_strong(last, nowMs))
        return;
    // Entries must outlast the longest lock, or pruning would end it early.
    m_failures.prune(nowMs - std::chrono::duration_cast<milliseconds>(kLongestLock).count(), nowMs);
}

} // namespace bf::server
