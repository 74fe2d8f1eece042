// SPDX-License-Identifier: MIT
#include "rules/pet_rules.h"

#include "rules/text_length.h"

#include "ascii_text.h"

#include <algorithm>
#include <array>

namespace bf::server {

namespace {

constexpr std::array<std::string_view, 3> kStages = {"Newborn", "Teenager", "Adult"};

} // namespace

std::optional<std::string> petNameProblem(const std::string& name)
{
    const std::size_t length = characterCount(name);
    // The length is in code points, so an accented letter stored in two bytes counts once. Control
    // characters are refused with the same message.
    if (length < 1 || length > 40 || hasControlCharacter(name))
        return "The pet's name must be 1 to 40 characters long";
    return std::nullopt;
}

// Returns the spelling of the table, not the one passed in: "newborn" comes back as "Newborn". A
// stage that matches none of the three gives none.
std::optional<std::string> canonicalStage(std::string_view stage)
{
    for (std::string_view known : kStages)
        if (equalsIgnoringCase(stage, known))
            return std::string(known);
    return std::nullopt;
}

} // namespace bf::server
