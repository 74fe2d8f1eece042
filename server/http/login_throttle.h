// SPDX-License-Identifier: MIT
// Slows down password guessing per account: five failed logins in a row lock the account for
// 30 s, doubling with each further failure up to 5 min. A success clears it. The name's case does
// not matter.
//
// An attempt counts as failed from the moment it is admitted, before its password is checked,
// and a success takes it back: however many guesses arrive at once, at most five are checked
// before the lock.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

namespace bf::server {

class LoginThrottle {
public:
    virtual ~LoginThrottle() = default;

    // 0 when the attempt may check its password now (and is counted as a failure until
    // recordSuccess); otherwise the seconds to wait, and the attempt is not counted.
    virtual std::chrono::seconds admit(std::string_view userName) = 0;
    virtual void recordSuccess(std::string_view userName) = 0;

    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kFirstLock{30};
    static constexpr std::chrono::seconds kLongestLock{300};

    // How long the account is locked after `failures` failures in a row (0: not at all).
    static constexpr std::chrono::seconds lockAfter(int failures)
    {
        if (failures < kFreeFailures)
            return std::chrono::seconds(0);
        const int doublings = std::min(failures - kFreeFailures, 4);
        return std::min(kFirstLock * (1 << doublings), kLongestLock);
    }

    // User names are unique without regard to case, and so are their throttles.
    static std::string key(std::string_view userName);
};

} // namespace bf::server
