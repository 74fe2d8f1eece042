#include "rules/pet_rules.h"

#include "rules/text_length.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace bf::server {

namespace {

constexpr std::array<std::string_view, 3> kStages = {"Newborn", "Teenager", "Adult"};

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> petNameProblem(const std::string& name)
{
    const std::size_t length = characterCount(name);
    if (length < 1 || length > 40 || hasControlCharacter(name))
        return "The pet's name must be 1 to 40 characters long";
    return std::nullopt;
}

std::optional<std::string> canonicalStage(std::string_view stage)
{
    for (std::string_view known : kStages)
        if (sameIgnoringCase(stage, known))
            return std::string(known);
    return std::nullopt;
}

} // namespace bf::server
