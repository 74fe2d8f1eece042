// SPDX-License-Identifier: MIT
#include "address.h"

#include <cctype>

namespace bf {

namespace {

// Percent-encodes address text byte by byte. encodeAddress copies a byte that allowedInAddress
// accepts or that begins a complete %XX escape, and writes any other as % and two upper-case hex
// digits. Existing escapes pass unchanged, so encoding a result again changes nothing.
bool allowedInAddress(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~':                                   // unreserved
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':     // gen-delims
    case '!': case '$': case '&': case '\'': case '(': case ')':              // sub-delims
    case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string encodeAddress(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Both digits must lie inside the text: "%2F" stays as it is, while the last byte of
        // "100%" becomes "%25".
        const bool escape = c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1])
                            && isHexDigit(text[i + 2]);
        if (allowedInAddress(c) || escape) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace bf
