// SPDX-License-Identifier: MIT
// Which of the languages a resource is offered in a client asked for (an Accept-Language
// header, RFC 9110): the offered language with the highest weight, matched by its primary tag
// ("vi-VN" asks for "vi"); the default when none of them is asked for or the header is absent.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace bf::server {

std::string chosenLanguage(std::string_view acceptLanguage, const std::set<std::string, std::less<>>& offered,
                           std::string_view fallback);

} // namespace bf::server
