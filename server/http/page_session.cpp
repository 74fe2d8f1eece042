// SPDX-License-Identifier: MIT
#include "http/page_session.h"

#include <sodium.h>

namespace bf::server {

// Reads cookies from a request, writes them to a response and compares secret values.
// requestCookie walks each Cookie header pair by pair and returns the first whose name matches
// exactly, case included.
std::optional<std::string> requestCookie(const Request& request, std::string_view name)
{
    const auto range = request.headers.equal_range("Cookie");
    for (auto header = range.first; header != range.second; ++header) {
        std::string_view rest = header->second;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            std::string_view pair = rest.substr(0, end);
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            const auto equals = pair.find('=');
            // Only the first equals sign splits the pair: "a=1; b=2=3" gives "2=3" for b. A pair
            // without one is skipped.
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
    return std::nullopt;
}

void setCookie(Response& response, std::string_view name, std::string_view value,
               std::int64_t maxAge, bool httpOnly)
{
    // Browsers accept a __Host- name only with Secure, Path=/ and no Domain attribute.
    std::string cookie = std::string(name) + "=" + std::string(value)
        + "; Path=/; Secure; SameSite=Strict; Max-Age=" + std::to_string(maxAge);
    if (httpOnly)
        cookie += "; HttpOnly";
    // Appended rather than set through setHeader, which would replace a cookie added earlier.
    response.headers.emplace_back("Set-Cookie", std::move(cookie));
}

bool sameSecret(std::string_view a, std::string_view b)
{
    // sodium_memcmp reads the same number of bytes from both, so the lengths must match first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace bf::server
