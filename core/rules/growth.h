// SPDX-License-Identifier: MIT
// How a pet ages after a right quiz answer.
#pragma once

#include <cstdint>
#include <string>

namespace bf {

struct MyPets;

inline constexpr int kAnswersPerStage = 10;

struct GrowthResult {
    std::int64_t age = 0;
    std::string stage;
    bool operator==(const GrowthResult&) const = default;
};

// One more right answer: age + 1; at 10 a "Newborn" becomes a "Teenager" at age 0 and a
// "Teenager" an "Adult" at age 0 (stage compared without case). An adult keeps counting.
GrowthResult grownAfterRightAnswer(const MyPets& pet);

} // namespace bf
