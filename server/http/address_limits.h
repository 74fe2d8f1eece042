// SPDX-License-Identifier: MIT
// What one client address may take: a share of the open connections (AddressLimits), and a rate
// of password hashes for its logins and registrations (SignInRate). Addresses are counted as
// IPv4 addresses or IPv6 /64 prefixes (one host usually holds a whole /64).
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bf::server {

// The key an address is counted under.
std::string addressKey(const std::string& address);

class AddressLimits {
public:
    explicit AddressLimits(int connectionsPerAddress) : m_connectionsPerAddress(connectionsPerAddress) {}

    // False when the address holds its share of connections already; else counts one more.
    bool open(const std::string& key);
    void closed(const std::string& key);

private:
    const int m_connectionsPerAddress;
    std::mutex m_mutex;
    std::unordered_map<std::string, int> m_open;
};

// A burst of hashes, then so many a second, per address: one address cannot keep the hashing
// threads to itself. Each instance counts its own.
class SignInRate {
public:
    using Clock = std::chrono::steady_clock;

    SignInRate(int burst, double perSecond) : m_burst(burst), m_perSecond(perSecond) {}

    // False when the request's address has had its share lately; else counts this one.
    bool admit(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    const int m_burst;
    const double m_perSecond;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace bf::server
