// SPDX-License-Identifier: MIT
// The login throttle of servers that share a database: its counters are rows there, so a
// guesser spreading attempts over several instances is counted once. Times are wall-clock
// milliseconds, which every instance agrees on.
#pragma once

#include <atomic>
#include <cstdint>

#include "http/login_throttle.h"
#include "store/login_failures.h"

namespace bf::server {

class Database;

class StoredLoginThrottle final : public LoginThrottle {
public:
    explicit StoredLoginThrottle(Database& database) : m_failures(database) {}

    std::chrono::seconds admit(std::string_view userName) override;
    void recordSuccess(std::string_view userName) override;

private:
    // Drops rows whose last failure is older than the longest lock, at most once a minute.
    void pruneNow(std::int64_t nowMs);

    LoginFailures m_failures;
    std::atomic<std::int64_t> m_lastPruneMs{0};
};

} // namespace bf::server
