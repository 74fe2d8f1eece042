// SPDX-License-Identifier: MIT
#include "log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace bf {

namespace {
// Sends log lines either to an installed sink or to standard output. logLine tries the sink first
// and hands it the line without newline or time; otherwise g_times decides whether timeNow's stamp
// goes in front. setLogSink swaps the sink and returns the old one, so a caller can put it back
// later. The function-local static builds the sink on first use, even when another static
// initialiser logs.
LogSink& sink()
{
    static LogSink current;
    return current;
}
std::atomic<bool> g_times{false};

std::string timeNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so the fraction belongs to them.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40];
    char zone[8];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local); // +0700: ISO 8601 writes +07:00
    std::string text = stamp;
    char fraction[8];
    // Zero padding writes 7 ms as ".007" rather than ".7".
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    text += fraction;
    const std::string offset = zone;
    // "+0700" splits into "+07", ":" and "00"; text of another length is kept as it is.
    text += offset.size() == 5 ? offset.substr(0, 3) + ":" + offset.substr(3) : offset;
    return text + " ";
}

} // namespace

void setLogTimes(bool on)
{
    g_times = on;
}

void logLine(std::string_view line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    if (g_times) {
        // One write per line, so lines of concurrent requests never interleave mid-line.
        std::string stamped = timeNow();
        stamped += line;
        stamped += '\n';
        std::fwrite(stamped.data(), 1, stamped.size(), stdout);
        std::fflush(stdout);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

LogSink setLogSink(LogSink newSink)
{
    LogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

} // namespace bf
