// SPDX-License-Identifier: MIT
// The login throttle of a server that is alone on its database: kept in memory, so nobody can
// lock a child out for longer than a restart or five minutes.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "http/login_throttle.h"

namespace bf::server {

class MemoryLoginThrottle final : public LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    std::chrono::seconds admit(std::string_view userName) override
    {
        return admit(userName, Clock::now());
    }
    std::chrono::seconds admit(std::string_view userName, Clock::time_point now);
    void recordSuccess(std::string_view userName) override;

    // Entries kept at most; the stalest are dropped first, so memory stays bounded.
    static constexpr std::size_t kMaxEntries = 10000;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    void prune(Clock::time_point now);

    std::mutex m_mutex;
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace bf::server
