// SPDX-License-Identifier: MIT
// The rows of the login throttle that servers sharing a database keep: one per user name with
// failed logins, its count, the end of its lock and its last failure (wall-clock milliseconds,
// which every instance agrees on). The rule that turns a count into a lock is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bf::server {

class Database;

class LoginFailures {
public:
    explicit LoginFailures(Database& database) : m_database(database) {}

    // In one write: counts an attempt on `name` unless it is locked at `nowMs`, and locks it for
    // lockMsAfter(count) milliseconds when that is above 0. Answers 0 once the attempt is counted,
    // otherwise the milliseconds left on the lock (at least 1).
    std::int64_t countAttempt(const std::string& name, std::int64_t nowMs,
                              const std::function<std::int64_t(std::int64_t failures)>& lockMsAfter);
    void forget(const std::string& name);
    // Drops the rows whose last failure is before `staleBeforeMs` and whose lock has ended at `nowMs`.
    void prune(std::int64_t staleBeforeMs, std::int64_t nowMs);

private:
    Database& m_database;
};

} // namespace bf::server
