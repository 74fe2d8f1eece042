// SPDX-License-Identifier: MIT
#include "http/address_limits.h"

#include <arpa/inet.h>

#include <algorithm>

namespace bf::server {

namespace {

// Buckets past this many are pruned of the full ones, which hold nothing worth keeping.
constexpr std::size_t kPruneAbove = 10000;

} // namespace

// Text that does not parse as IPv6, such as a plain IPv4 address, is its own key.
std::string addressKey(const std::string& address)
{
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    // The last four bytes hold the IPv4 address. Without this step all mapped addresses would
    // share one key, as their first eight bytes are zero.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    std::fill(std::begin(v6.s6_addr) + 8, std::end(v6.s6_addr), 0);
    char text[INET6_ADDRSTRLEN];
    ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

bool AddressLimits::open(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    int& count = m_open[key];
    if (count >= m_connectionsPerAddress)
        return false;
    ++count;
    return true;
}

// Call once for each open that returned true, with the same key. Entries go at zero, so the map
// does not grow with past clients.
void AddressLimits::closed(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_open.find(key);
    if (found != m_open.end() && --found->second <= 0)
        m_open.erase(found);
}

bool SignInRate::admit(const std::string& address, Clock::time_point now)
{
    const std::string key = addressKey(address);
    std::lock_guard lock(m_mutex);
    // With a burst of 120 and 2 tokens a second, an empty bucket holds 60 after 30 seconds and
    // never more than 120.
    const auto refilled = [&](const Bucket& bucket) {
        const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
        return std::min<double>(m_burst, bucket.tokens + seconds * m_perSecond);
    };
    if (m_buckets.size() > kPruneAbove)
        std::erase_if(m_buckets, [&](const auto& item) { return refilled(item.second) >= m_burst; });
    // A new address starts with a full bucket; an existing bucket is left as it is.
    auto [found, added] = m_buckets.try_emplace(key, Bucket{double(m_burst), now});
    Bucket& bucket = found->second;
    bucket.tokens = refilled(bucket);
    bucket.updated = now;
    // A refusal takes no token, so the fraction gathered so far still counts.
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

} // namespace bf::server
