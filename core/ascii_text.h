// SPDX-License-Identifier: MIT
// Plain-ASCII text helpers. Case folding of ASCII letters only: stage and level names, language
// tags and user names are compared without case; letters beyond ASCII (a Vietnamese name's) stay
// as they are, whatever the process's locale says.
#pragma once

#include <string>
#include <string_view>

namespace bf {

std::string lowerCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Without the spaces and tabs around it (the optional whitespace of HTTP's header values).
std::string_view trimmedBlanks(std::string_view text);

} // namespace bf
