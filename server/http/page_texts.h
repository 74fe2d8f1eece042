// SPDX-License-Identifier: MIT
// The words of the teacher's page in every language it speaks, by key.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bf::server {

enum class PageLanguage { English, Vietnamese };

// "en" or "vi".
std::string_view languageCode(PageLanguage language);
// The language a code names; English for any other.
PageLanguage pageLanguage(std::string_view code);

// The text of `key` in `language`; the key itself when there is none (a fault the tests catch).
std::string pageText(std::string_view key, PageLanguage language);
// Every key with its text in `language`.
std::vector<std::pair<std::string, std::string>> pageTexts(PageLanguage language);

} // namespace bf::server
