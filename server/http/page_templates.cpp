// SPDX-License-Identifier: MIT
#include "http/page_templates.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bf::server {

namespace {

// Loads the named templates once at construction and renders pages from the kept text. A new page
// needs its name here, since the constructor reads only these and render finds only what was read.
constexpr const char* kTemplates[] = {"head", "foot", "sign_in", "classes", "class", "child", "message"};

} // namespace

PageTemplates::PageTemplates(const std::filesystem::path& folder)
{
    for (const char* name : kTemplates) {
        const std::filesystem::path file = folder / (std::string(name) + ".mustache");
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read the class page's template " + file.string());
        std::ostringstream text;
        text << in.rdbuf();
        // Parsed only to check the syntax, so a broken template stops construction instead of a
        // later page; the text is what is kept.
        const kainjow::mustache::mustache parsed(text.str());
        if (!parsed.is_valid())
            throw std::runtime_error("the template " + file.string() + " is broken: " + parsed.error_message());
        m_sources.emplace(name, text.str());
    }
}

std::string PageTemplates::render(std::string_view name, PageData data) const
{
    for (const char* part : {"head", "foot"}) {
        const std::string& source = m_sources.at(part);
        // The partial refers to the text in m_sources, which does not change during rendering.
        data.set(part, kainjow::mustache::partial([&source] { return source; }));
    }
    // The name must be one from kTemplates, as the lookup has no fallback.
    kainjow::mustache::mustache page(m_sources.find(name)->second);
    return page.render(data);
}

} // namespace bf::server
