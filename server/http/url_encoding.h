// SPDX-License-Identifier: MIT
// Percent-encoded text as URLs and HTML forms carry it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace bf::server {

// A "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text, bool plusIsSpace);
// "a=1&b=x+y" (a query, or a form's application/x-www-form-urlencoded body) into `out`.
void parseUrlEncoded(std::string_view text, std::multimap<std::string, std::string>& out);
// Encodes everything but unreserved characters, for a value in a link.
std::string percentEncoded(std::string_view text);
bool isValidUtf8(std::string_view text);

} // namespace bf::server
