// SPDX-License-Identifier: MIT
#include "http/csv.h"

namespace bf::server {

namespace {

// Quotes every field and doubles the quotes inside. The apostrophe makes a spreadsheet take a
// formula-like start as text: =1+"a" becomes "'=1+""a""".
std::string field(const std::string& text)
{
    std::string out = "\"";
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        out += '\'';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string csvDocument(const std::vector<std::vector<std::string>>& rows)
{
    // The UTF-8 byte order mark tells spreadsheets the encoding; without rows it is the whole
    // document.
    std::string out = "\xEF\xBB\xBF";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += ',';
            out += field(row[i]);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace bf::server
