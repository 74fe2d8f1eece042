// SPDX-License-Identifier: MIT
#include "platform/decimal_text.h"

#include <charconv>

std::string decimalText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos) // whole numbers; leave inf and nan alone
        text += ".0";
    return text;
}
