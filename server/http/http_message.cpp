// SPDX-License-Identifier: MIT
#include "http/http_message.h"

#include <algorithm>
#include <strings.h>

namespace bf::server {

namespace {

// Implements header and query lookup for requests, and header and body setting for responses.
// Request headers sit in a multimap ordered by CaseInsensitiveLess, while response headers are a
// plain list searched with sameName, which keeps the order they were added in. Both ignore case,
// and a lookup that finds nothing gives an empty string.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    const int order = strncasecmp(a.data(), b.data(), std::min(a.size(), b.size()));
    // When the shared length matches, the shorter name sorts first: "Host" comes before
    // "Hostname". Without this the two would count as the same key.
    return order != 0 ? order < 0 : a.size() < b.size();
}

bool Request::hasHeader(std::string_view name) const
{
    // The comparator is not declared transparent, so find needs a real std::string.
    return headers.find(std::string(name)) != headers.end();
}

std::string Request::header(std::string_view name) const
{
    const auto found = headers.find(std::string(name));
    return found == headers.end() ? std::string() : found->second;
}

bool Request::hasQuery(const std::string& key) const
{
    return queries.find(key) != queries.end();
}

std::string Request::query(const std::string& key) const
{
    const auto found = queries.find(key);
    return found == queries.end() ? std::string() : found->second;
}

void Response::setHeader(std::string_view name, std::string value)
{
    const auto found = std::find_if(headers.begin(), headers.end(),
                                    [&](const auto& header) { return sameName(header.first, name); });
    // Only the first header of that name is overwritten. Headers meant to repeat must be appended
    // to the list directly.
    if (found != headers.end())
        found->second = std::move(value);
    else
        headers.emplace_back(std::string(name), std::move(value));
}

std::string Response::header(std::string_view name) const
{
    const auto found = std::find_if(headers.begin(), headers.end(),
                                    [&](const auto& header) { return sameName(header.first, name); });
    return found == headers.end() ? std::string() : found->second;
}

void Response::setContent(std::string content, std::string_view contentType)
{
    setContent(std::make_shared<const std::string>(std::move(content)), contentType);
}

void Response::setContent(std::shared_ptr<const std::string> content, std::string_view contentType)
{
    body = std::move(content);
    // Goes through setHeader, so setting the content twice leaves one Content-Type.
    setHeader("Content-Type", std::string(contentType));
}

} // namespace bf::server
