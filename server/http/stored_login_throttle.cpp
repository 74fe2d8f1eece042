#include "http/stored_login_throttle.h"

#include "store/database.h"

#include <algorithm>
#include <optional>

namespace bf::server {

namespace {

std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr std::int64_t kPruneEveryMs = 60'000;

} // namespace

std::chrono::seconds StoredLoginThrottle::admit(std::string_view userName)
{
    const std::string name = key(userName);
    const std::int64_t now = nowMilliseconds();
    pruneNow(now);
    const std::int64_t waitMs = m_database.write([&](Connection& connection) -> std::int64_t {
        // Counted in one statement that takes the row's lock: concurrent attempts on other
        // instances queue behind it and see its count.
        std::optional<std::int64_t> failures;
        {
            Statement count = connection.prepare(
                "INSERT INTO login_throttle (name, failures, locked_until, last_failure) "
                "VALUES (?1, 1, 0, ?2) ON CONFLICT (name) DO UPDATE SET "
                "failures = login_throttle.failures + 1, last_failure = excluded.last_failure "
                "WHERE login_throttle.locked_until <= excluded.last_failure RETURNING failures");
            count.bind(1, name).bind(2, now);
            if (count.step())
                failures = count.integer(0);
            count.run();
        }
        if (!failures) {
            Statement select =
                connection.prepare("SELECT locked_until FROM login_throttle WHERE name = ?1");
            select.bind(1, name);
            return select.step() ? std::max<std::int64_t>(select.integer(0) - now, 1) : 1;
        }
        const auto lock = lockAfter(static_cast<int>(*failures));
        if (lock.count() > 0)
            connection.prepare("UPDATE login_throttle SET locked_until = ?2 WHERE name = ?1")
                .bind(1, name)
                .bind(2, now + std::chrono::duration_cast<std::chrono::milliseconds>(lock).count())
                .run();
        return 0;
    });
    return std::chrono::ceil<std::chrono::seconds>(std::chrono::milliseconds(waitMs));
}

void StoredLoginThrottle::recordSuccess(std::string_view userName)
{
    const std::string name = key(userName);
    m_database.write([&](Connection& connection) {
        connection.prepare("DELETE FROM login_throttle WHERE name = ?1").bind(1, name).run();
    });
}

void StoredLoginThrottle::pruneNow(std::int64_t nowMs)
{
    std::int64_t last = m_lastPruneMs.load();
    if (nowMs - last < kPruneEveryMs || !m_lastPruneMs.compare_exchange_strong(last, nowMs))
        return;
    const std::int64_t stale =
        nowMs - std::chrono::duration_cast<std::chrono::milliseconds>(kLongestLock).count();
    m_database.write([&](Connection& connection) {
        connection.prepare("DELETE FROM login_throttle WHERE last_failure < ?1 AND locked_until < ?2")
            .bind(1, stale)
            .bind(2, nowMs)
            .run();
    });
}

} // namespace bf::server
