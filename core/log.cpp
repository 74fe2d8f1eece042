#include "log.h"

#include <cstdio>

namespace bf {

namespace {
LogSink& sink()
{
    static LogSink current;
    return current;
}
} // namespace

void logLine(std::string_view line)
{
    if (sink()) {
        sink()(line);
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
