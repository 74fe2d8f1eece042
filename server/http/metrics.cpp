// SPDX-License-Identifier: MIT
#include "http/metrics.h"

#include "store/database.h"

#include <cstdio>

namespace bf::server {

namespace {

// Collects request counts and timings and prints them, with the store's timings, as Prometheus
// text. request and text share the counters under one mutex, while the number of open connections
// is atomic and needs no lock. The helpers number and summary format single values and the store's
// timing pairs.
std::string number(double value)
{
    char text[32];
    // Nine significant digits without trailing zeros, so a bucket bound prints as "0.0025" or
    // "10"; the longest result fits the 32 bytes.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Writes only the sum and the count, without quantiles; dividing their increases gives the mean
// time.
void summary(std::string& out, const char* name, const char* help, const Database::Timing& timing)
{
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " summary\n";
    out += std::string(name) + "_sum " + number(timing.seconds) + "\n";
    out += std::string(name) + "_count " + std::to_string(timing.count) + "\n";
}

} // namespace

void Metrics::request(std::string_view route, int status, double seconds)
{
    std::lock_guard lock(m_mutex);
    ++m_requests[{std::string(route), status}];
    // Buckets are cumulative: 0.03 s raises the seven from 0.05 up to 10. A 12 s request raises
    // none and shows only in m_count.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i])
            ++m_buckets[i];
    ++m_count;
    m_sum += seconds;
}

std::string Metrics::text(const Database& database) const
{
    std::string out;
    {
        // The lock covers just the request counters, so that recording requests does not wait for
        // the database calls below.
        std::lock_guard lock(m_mutex);
        out += "# HELP brackenfold_requests_total Requests answered, by route and status.\n"
               "# TYPE brackenfold_requests_total counter\n";
        for (const auto& [key, count] : m_requests)
            out += "brackenfold_requests_total{route=\"" + key.first + "\",status=\""
                   + std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
        out += "# HELP brackenfold_request_duration_seconds From a request's arrival to its answer.\n"
               "# TYPE brackenfold_request_duration_seconds histogram\n";
        for (std::size_t i = 0; i < kBuckets.size(); ++i)
            out += "brackenfold_request_duration_seconds_bucket{le=\"" + number(kBuckets[i]) + "\"} "
                   + std::to_string(m_buckets[i]) + "\n";
        // The +Inf bucket has to equal the total count, so m_count serves for both.
        out += "brackenfold_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(m_count)
               + "\n";
        out += "brackenfold_request_duration_seconds_sum " + number(m_sum) + "\n";
        out += "brackenfold_request_duration_seconds_count " + std::to_string(m_count) + "\n";
    }
    out += "# HELP brackenfold_open_connections Client connections being served.\n"
           "# TYPE brackenfold_open_connections gauge\n"
           "brackenfold_open_connections " + std::to_string(m_open.load()) + "\n";
    summary(out, "brackenfold_store_connection_wait_seconds",
            "Time requests waited for a database connection (PostgreSQL's pool is full).",
            database.connectionWaits());
    summary(out, "brackenfold_store_write_seconds",
            "Time writes took from being asked for to being committed, waiting included.",
            database.writeTimes());
    return out;
}

} // namespace bf::server
