// SPDX-License-Identifier: MIT
#include "http/byte_range.h"

#include <charconv>

#include "ascii_text.h"

namespace bf::server {

namespace {

// The text must be digits from end to end and fit 64 bits: an empty text, a sign, a trailing
// character as in "12x" or an overflow gives none.
std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ByteRange> singleByteRange(std::string_view header)
{
    constexpr std::string_view unit = "bytes=";
    header = trimmedBlanks(header);
    if (!header.starts_with(unit))
        return std::nullopt;
    const std::string_view ranges = trimmedBlanks(header.substr(unit.size()));
    if (ranges.find(',') != std::string_view::npos)
        return std::nullopt;
    const auto dash = ranges.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view from = trimmedBlanks(ranges.substr(0, dash));
    const std::string_view to = trimmedBlanks(ranges.substr(dash + 1));
    ByteRange range;
    // A side left empty stays none; a side that is present must parse, or the header is refused
    // whole. "bytes=-500" leaves `first` none and sets `last` to 500.
    if (!from.empty() && !(range.first = number(from)))
        return std::nullopt;
    if (!to.empty() && !(range.last = number(to)))
        return std::nullopt;
    // A bare "bytes=-" names neither side. Refusing it here lets resolved() read `last` unchecked
    // when `first` is none.
    if (!range.first && !range.last)
        return std::nullopt;
    if (range.first && range.last && *range.last < *range.first)
        return std::nullopt;
    return range;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> resolved(const ByteRange& range,
                                                                std::uint64_t size)
{
    if (!range.first) {
        // The last N bytes.
        if (*range.last == 0 || size == 0)
            return std::nullopt;
        // Asking for more than the file holds gives the whole file: the last 500 bytes of 200
        // become {0, 200}.
        const std::uint64_t count = std::min(*range.last, size);
        return std::pair{size - count, size};
    }
    if (*range.first >= size)
        return std::nullopt;
    // `last` is inclusive but the returned end is exclusive: 0-99 of 1000 bytes gives {0, 100}.
    const std::uint64_t end = range.last ? std::min(*range.last + 1, size) : size;
    return std::pair{*range.first, end};
}

} // namespace bf::server
