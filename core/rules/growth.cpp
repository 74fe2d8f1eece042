// SPDX-License-Identifier: MIT
#include "rules/growth.h"

#include <cstdint>

#include "ascii_text.h"

#include "objects/pets/my_pets.h"

namespace bf {

GrowthResult grownAfterRightAnswer(const MyPets& pet)
{
    const std::int64_t age = pet.age.value_or(0);
    // At the largest 64-bit value the age stays put, because adding one would overflow a signed
    // integer, which is undefined behaviour.
    GrowthResult next{.age = age == INT64_MAX ? age : age + 1, .stage = pet.stage.value_or("Newborn")};
    // Tested after the increment: a newborn at age 9 reaches 10 and becomes a teenager at 0, while
    // an adult matches neither branch and goes from 9 to 10.
    if (next.age >= kAnswersPerStage && pet.stage) {
        const std::string current = lowerCase(*pet.stage);
        if (current == "newborn")
            next = {.age = 0, .stage = "Teenager"};
        else if (current == "teenager")
            next = {.age = 0, .stage = "Adult"};
    }
    return next;
}

} // namespace bf
