// SPDX-License-Identifier: MIT
// The diagnostic log: plain lines on standard output, no levels, no prefix unless a program asks
// for a time on each line. Tests may redirect it to collect the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bf {

void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Replaces where lines go (nullptr: standard output again); returns the previous sink.
LogSink setLogSink(LogSink sink);

// On: each line on standard output starts with the local time in ISO 8601, to the millisecond
// ("2026-12-15T14:03:00.123+07:00 "). Off by default; a sink gets the bare line either way.
void setLogTimes(bool on);

} // namespace bf
