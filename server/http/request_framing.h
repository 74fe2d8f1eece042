// SPDX-License-Identifier: MIT
// Which request bodies the server reads at all, decided from the headers before any body byte
// arrives: plain bodies with a Content-Length. A chunked body or one without a length would be
// read whole before any limit applies, a compressed one unpacked whole, and nothing the game
// sends needs either. A body somewhat over the limit is read, dropped and answered 413 on a
// connection that stays usable; a far larger one is refused at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "http/http_message.h"

namespace bf::server {

struct FramingRefusal {
    int status;
    std::string description;
};

std::string bodyTooLargeMessage(std::size_t maxBodyBytes);

// A refused request's connection must end after the answer: its body was not read.
std::optional<FramingRefusal> framingRefusal(const Request& request,
                                             std::optional<std::uint64_t> contentLength,
                                             std::size_t maxBodyBytes);

} // namespace bf::server
