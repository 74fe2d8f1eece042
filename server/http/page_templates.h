// SPDX-License-Identifier: MIT
// The teacher's page's HTML: logic-less mustache templates from the content folder
// (pages/class/*.mustache), which escape every value they are given, so that anything a child
// typed stays text, never markup.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <kainjow/mustache.hpp>

namespace bf::server {

using PageData = kainjow::mustache::data;
using PageList = kainjow::mustache::list;

class PageTemplates {
public:
    // Reads and checks every template; throws with the file's name when one is missing or broken.
    explicit PageTemplates(const std::filesystem::path& folder);

    // The page `name` ("class", "sign_in", ...) with `data`; the partials head and foot come with it.
    std::string render(std::string_view name, PageData data) const;

private:
    std::map<std::string, std::string, std::less<>> m_sources;
};

} // namespace bf::server
