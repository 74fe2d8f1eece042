// SPDX-License-Identifier: MIT
#include "ascii_text.h"

#include <algorithm>

namespace bf {

namespace {

// Folds and trims text byte by byte without consulting the locale. lowerCase and
// equalsIgnoringCase share lower, which changes only A to Z, so the bytes of a UTF-8 letter beyond
// ASCII pass through intact.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// The result views the caller's characters, so it must not outlive them; text of blanks alone
// gives an empty view.
std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace bf
