// PostgreSQL's text form of an array, for binding a whole list to one parameter ("?1::text[]").
#pragma once

#include <string>
#include <vector>

namespace bf::server {

inline std::string postgresArray(const std::vector<std::string>& fields)
{
    std::string out = "{";
    for (const auto& field : fields) {
        if (out.size() > 1)
            out += ',';
        out += '"';
        for (char c : field) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace bf::server
