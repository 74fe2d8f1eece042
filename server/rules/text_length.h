// SPDX-License-Identifier: MIT
// Lengths of user-supplied texts in characters (Unicode code points), not bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace bf::server {

// Code points in valid UTF-8 (the JSON reader has already refused invalid UTF-8).
std::size_t characterCount(std::string_view utf8);
bool hasControlCharacter(std::string_view utf8);

} // namespace bf::server
