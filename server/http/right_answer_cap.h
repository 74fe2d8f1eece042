// SPDX-License-Identifier: MIT
// How fast one account may be paid for right answers: a bucket of `burst` answers that refills at
// `perSecond`. A child tapping through the quiz never empties it; a loop sending add-coin does,
// and is then refused until the bucket refills.
//
// Requests name a token, not an account, and add-coin checks the token in the same statement
// that adds the coins. So the cap learns whose token it is from the first answer paid with it;
// from then on every request with that token counts against the account, whichever of its tokens
// it carries. A token the cap has not seen yet is paid once before it counts (a new token costs a
// login, which is throttled and slow). The buckets live in this instance's memory: with several
// instances behind a balancer, each keeps its own.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bf::server {

class RightAnswerCap {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond <= 0: no cap.
    RightAnswerCap(double perSecond, double burst);

    // False when the account behind this token digest has no answer left to be paid just now.
    bool admit(const std::string& tokenDigest, Clock::time_point now = Clock::now());
    // An answer was paid to `accountId` with this token: it counts against the account.
    void paid(const std::string& tokenDigest, const std::string& accountId,
              Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double answers;
        Clock::time_point filledAt;
    };
    Bucket& refilled(const std::string& accountId, Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::string> m_accountOfToken;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace bf::server
