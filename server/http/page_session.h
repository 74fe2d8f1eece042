// SPDX-License-Identifier: MIT
// The teacher's page's cookies: the session (HttpOnly, Secure, SameSite=Strict, expiring, with a
// __Host- name so that no other site or path can set it), the sign-in form's own CSRF cookie, and
// the chosen language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_message.h"

namespace bf::server {

inline constexpr char kSessionCookie[] = "__Host-bf-class";
inline constexpr char kSignInCookie[] = "__Host-bf-sign-in";
inline constexpr char kLanguageCookie[] = "__Host-bf-lang";
inline constexpr std::int64_t kPageSessionSeconds = 8 * 60 * 60; // a school day
inline constexpr std::int64_t kSignInFormSeconds = 60 * 60;

// The value of the request's cookie `name`, if it sent one.
std::optional<std::string> requestCookie(const Request& request, std::string_view name);
// Adds a Set-Cookie header; `maxAge` 0 removes the cookie.
void setCookie(Response& response, std::string_view name, std::string_view value,
               std::int64_t maxAge, bool httpOnly = true);
// Compares two secrets in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace bf::server
