// SPDX-License-Identifier: MIT
#include "store/login_failures.h"

#include "store/database.h"

#include <algorithm>
#include <optional>

namespace bf::server {

// Throttles logins through one row per name, which an attempt either counts up or finds locked.
// countAttempt() does this in a single write and sets the next lock from the new count. The end of
// a lock leaves the count standing, so it climbs until forget() or prune() deletes the row and the
// next attempt starts at 1.
std::int64_t LoginFailures::countAttempt(const std::string& name, std::int64_t nowMs,
                                         const std::function<std::int64_t(std::int64_t)>& lockMsAfter)
{
    return m_database.write([&](Connection& connection) -> std::int64_t {
        // Counted in one statement that takes the row's lock: concurrent attempts on other
        // instances queue behind it and see its count.
        std::optional<std::int64_t> failures;
        {
            // The WHERE leaves a locked row unchanged and returns nothing for it. With
            // locked_until 5000, an attempt at 4999 is refused and one at 5000 is counted.
            Statement count = connection.prepare(
                "INSERT INTO login_throttle (name, failures, locked_until, last_failure) "
                "VALUES (?1, 1, 0, ?2) ON CONFLICT (name) DO UPDATE SET "
                "failures = login_throttle.failures + 1, last_failure = excluded.last_failure "
                "WHERE login_throttle.locked_until <= excluded.last_failure RETURNING failures");
            count.bind(1, name).bind(2, nowMs);
            if (count.step())
                failures = count.integer(0);
            count.run();
        }
        if (!failures) {
            Statement select =
                connection.prepare("SELECT locked_until FROM login_throttle WHERE name = ?1");
            select.bind(1, name);
            // With locked_until 5000 and nowMs 4200 this answers 800. The floor of 1 keeps a
            // refusal apart from 0, which means counted.
            return select.step() ? std::max<std::int64_t>(select.integer(0) - nowMs, 1) : 1;
        }
        // The attempt that sets a lock still answers 0; the lock meets the next one.
        if (const std::int64_t lockMs = lockMsAfter(*failures); lockMs > 0)
            connection.prepare("UPDATE login_throttle SET locked_until = ?2 WHERE name = ?1")
                .bind(1, name)
                .bind(2, nowMs + lockMs)
                .run();
        return 0;
    });
}

void LoginFailures::forget(const std::string& name)
{
    m_database.write([&](Connection& connection) {
        connection.prepare("DELETE FROM login_throttle WHERE name = ?1").bind(1, name).run();
    });
}

void LoginFailures::prune(std::int64_t staleBeforeMs, std::int64_t nowMs)
{
    m_database.write([&](Connection& connection) {
        // An old failure is not enough: deleting a row whose lock still runs would lift that lock
        // early.
        connection.prepare("DELETE FROM login_throttle WHERE last_failure < ?1 AND locked_until < ?2")
            .bind(1, staleBeforeMs)
            .bind(2, nowMs)
            .run();
    });
}

} // namespace bf::server
