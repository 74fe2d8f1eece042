// SPDX-License-Identifier: MIT
// The Range header: one range of a file is served (206); several ranges, overlapping or not, are
// refused before any answer is built, since each part would be a copy of the file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace bf::server {

struct ByteRange {
    std::optional<std::uint64_t> first; // none: the last `last` bytes
    std::optional<std::uint64_t> last;  // none: to the end
};

// The one range a "bytes=" header asks for; none when it asks for several or cannot be read.
std::optional<ByteRange> singleByteRange(std::string_view header);

// [begin, end) of a file of `size` bytes; none when the range lies outside it.
std::optional<std::pair<std::uint64_t, std::uint64_t>> resolved(const ByteRange& range,
                                                                std::uint64_t size);

} // namespace bf::server
