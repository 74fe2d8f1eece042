// SPDX-License-Identifier: MIT
#include "http/accept_language.h"

#include <charconv>

#include "ascii_text.h"

namespace bf::server {

namespace {

// The weight of one list member's parameters: 1 unless a valid "q=" says otherwise; a weight
// that cannot be read counts as 0, so a malformed member is never preferred.
double weightOf(std::string_view parameters)
{
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = trimmedBlanks(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
        if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=')
            continue;
        const std::string_view value = parameter.substr(2);
        double weight = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
        if (error != std::errc() || end != value.data() + value.size() || weight < 0 || weight > 1)
            return 0;
        return weight;
    }
    return 1;
}

} // namespace

std::string chosenLanguage(std::string_view acceptLanguage, const std::set<std::string, std::less<>>& offered,
                           std::string_view fallback)
{
    std::string best(fallback);
    double bestWeight = 0;
    while (!acceptLanguage.empty()) {
        const std::size_t comma = acceptLanguage.find(',');
        const std::string_view member = acceptLanguage.substr(0, comma);
        acceptLanguage = comma == std::string_view::npos ? std::string_view() : acceptLanguage.substr(comma + 1);
        const std::size_t semicolon = member.find(';');
        const std::string_view range = trimmedBlanks(member.substr(0, semicolon));
        const double weight = semicolon == std::string_view::npos ? 1 : weightOf(member.substr(semicolon + 1));
        const std::string primary = lowerCase(range.substr(0, range.find('-')));
        // Earlier members win ties, as the client listed them in its order of preference.
        if (weight > bestWeight && offered.contains(primary)) {
            best = primary;
            bestWeight = weight;
        }
    }
    return best;
}

} // namespace bf::server
