// SPDX-License-Identifier: MIT
// Every backend address is made from the one base address by appending a relative path.
#pragma once

#include <string>
#include <string_view>

namespace bf {

// Percent-encodes every byte that may not stand in an address (RFC 3986): anything but the
// unreserved and reserved characters, and a '%' that does not begin a %XX escape.
std::string encodeAddress(std::string_view text);

class BackendAddress {
public:
    // `base` is an absolute https address ending in "/" (the deployment's setting).
    explicit BackendAddress(std::string base) : m_base(std::move(base)) {}

    const std::string& uri() const { return m_base; }
    // The base with `path` (never starting with "/") appended, as normalised address text.
    std::string api(std::string_view path) const { return encodeAddress(m_base + std::string(path)); }

private:
    std::string m_base;
};

} // namespace bf
