// SPDX-License-Identifier: MIT
// What a route handler sees of a request and fills in of its answer: the HTTP layer parses and
// writes the wire format, handlers only deal with these.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bf::server {

// Header names compare without regard to case.
struct CaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const;
};

struct Request {
    std::string method;
    // Percent-decoded, without the query.
    std::string path;
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    // The query's values, percent-decoded ('+' is a space).
    std::multimap<std::string, std::string> queries;
    std::string body;
    // The route pattern's groups; [0] is the whole path.
    std::vector<std::string> matches;
    // Who sent it, as the text of an IP address.
    std::string remoteAddress;

    bool hasHeader(std::string_view name) const;
    // The first value of the header, or empty.
    std::string header(std::string_view name) const;
    bool hasQuery(const std::string& key) const;
    // The first value of the query key, or empty.
    std::string query(const std::string& key) const;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    // Shared and never changed once set: an answer kept in memory (the catalogue, 100 KB) goes
    // out without a copy per request.
    std::shared_ptr<const std::string> body;

    // Replaces a header of the same name.
    void setHeader(std::string_view name, std::string value);
    std::string header(std::string_view name) const;
    void setContent(std::string content, std::string_view contentType);
    void setContent(std::shared_ptr<const std::string> content, std::string_view contentType);
    // The body's bytes (empty when none was set).
    std::string_view content() const { return body ? std::string_view(*body) : std::string_view(); }
};

} // namespace bf::server
