// SPDX-License-Identifier: MIT
// The server's counters for GET /metrics, in Prometheus' text format: requests by route and
// status, one latency histogram, the connections being served and the store's waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace bf::server {

class Database;

class Metrics {
public:
    // `route` is one of a fixed set of labels (never a raw path, which anybody may vary).
    void request(std::string_view route, int status, double seconds);

    // Held while a connection is served.
    class OpenConnection {
    public:
        explicit OpenConnection(Metrics& metrics) : m_metrics(metrics) { ++m_metrics.m_open; }
        OpenConnection(const OpenConnection&) = delete;
        OpenConnection& operator=(const OpenConnection&) = delete;
        ~OpenConnection() { --m_metrics.m_open; }

    private:
        Metrics& m_metrics;
    };

    std::string text(const Database& database) const;

private:
    static constexpr std::array<double, 12> kBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,   0.25,   0.5,   1,    2.5,   10};

    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, int>, std::uint64_t> m_requests;
    std::array<std::uint64_t, kBuckets.size()> m_buckets{};
    std::uint64_t m_count = 0;
    double m_sum = 0;
    std::atomic<std::int64_t> m_open{0};
};

} // namespace bf::server
