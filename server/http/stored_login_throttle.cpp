#include "http/stored_login_throttle.h"

#include "store/database.h"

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
        int failures = 0;
        {
            Statement select = connection.prepare(
                "SELECT failures, locked_until FROM login_throttle WHERE name = ?1");
            select.bind(1, name);
            if (select.step()) {
                if (select.integer(1) > now)
                    return select.integer(1) - now;
                failures = static_cast<int>(select.integer(0));
            }
        }
        failures += 1;
        const std::int64_t lockMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(lockAfter(failures)).count();
        connection
            .prepare("INSERT INTO login_throttle (name, failures, locked_until, last_failure) "
                     "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (name) DO UPDATE SET "
                     "failures = excluded.failures, locked_until = excluded.locked_until, "
                     "last_failure = excluded.last_failure")
            .bind(1, name)
            .bind(2, std::int64_t{failures})
            .bind(3, lockMs > 0 ? now + lockMs : 0)
            .bind(4, now)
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
