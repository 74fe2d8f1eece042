// Slows down password guessing per account: five failed logins in a row lock the account for
// 30 s, doubling with each further failure up to 5 min. A success clears it. Kept in memory, so
// nobody can lock a child out for longer than a restart or five minutes.
//
// An attempt counts as failed from the moment it is admitted, before its password is checked,
// and a success takes it back: however many guesses arrive at once, at most five are checked
// before the lock.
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

    // 0 when the attempt may check its password now (and is counted as a failure until
    // recordSuccess); otherwise the seconds to wait, and the attempt is not counted.
    std::chrono::seconds admit(std::string_view userName, Clock::time_point now);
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
