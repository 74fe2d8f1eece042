// The diagnostic log: plain lines on standard output, no levels, no prefix.
// Tests may redirect it to collect the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bf {

void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Replaces where lines go (nullptr: standard output again); returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace bf
