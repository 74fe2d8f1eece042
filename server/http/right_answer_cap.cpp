// SPDX-License-Identifier: MIT
#include "http/right_answer_cap.h"

#include <algorithm>

namespace bf::server {

namespace {

// Past this many tokens or accounts the memory is forgotten; a forgotten bucket starts full, so
// forgetting only ever lets an answer through that a tighter memory would have held back.
constexpr std::size_t kRemembered = 100'000;

} // namespace

RightAnswerCap::RightAnswerCap(double perSecond, double burst)
    : m_perSecond(perSecond), m_burst(std::max(1.0, burst))
{
}

RightAnswerCap::Bucket& RightAnswerCap::refilled(const std::string& accountId, Clock::time_point now)
{
    auto [entry, added] = m_buckets.try_emplace(accountId, Bucket{m_burst, now});
    Bucket& bucket = entry->second;
    if (!added) {
        const double elapsed = std::chrono::duration<double>(now - bucket.filledAt).count();
        bucket.answers = std::min(m_burst, bucket.answers + std::max(0.0, elapsed) * m_perSecond);
        bucket.filledAt = now;
    }
    return bucket;
}

bool RightAnswerCap::admit(const std::string& tokenDigest, Clock::time_point now)
{
    if (m_perSecond <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    const auto owner = m_accountOfToken.find(tokenDigest);
    if (owner == m_accountOfToken.end())
        return true;
    return refilled(owner->second, now).answers >= 1;
}

void RightAnswerCap::paid(const std::string& tokenDigest, const std::string& accountId,
                          Clock::time_point now)
{
    if (m_perSecond <= 0)
        return;
    std::lock_guard lock(m_mutex);
    if (m_accountOfToken.size() >= kRemembered || m_buckets.size() >= kRemembered) {
        m_accountOfToken.clear();
        m_buckets.clear();
    }
    m_accountOfToken.try_emplace(tokenDigest, accountId);
    Bucket& bucket = refilled(accountId, now);
    bucket.answers = std::max(0.0, bucket.answers - 1);
}

} // namespace bf::server
