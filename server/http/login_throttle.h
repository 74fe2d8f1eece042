// Slows down password guessing per account: after five failed logins in a row the account
// refuses logins for 30 s, doubling with each further failure up to 5 min. A success clears it.
// Kept in memory, so nobody can lock a child out for longer than a restart or five minutes.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace bf::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // Seconds to wait before trying again, 0 when a login may be tried now.
    std::chrono::seconds waitFor(std::string_view userName, Clock::time_point now);
    void recordFailure(std::string_view userName, Clock::time_point now);
    void recordSuccess(std::string_view userName);

    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kFirstLock{30};
    static constexpr std::chrono::seconds kLongestLock{300};
    // Entries kept at most; the stalest are dropped first, so memory stays bounded.
    static constexpr std::size_t kMaxEntries = 10000;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    static std::string key(std::string_view userName);
    void prune(Clock::time_point now);

    std::mutex m_mutex;
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace bf::server
