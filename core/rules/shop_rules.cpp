// SPDX-License-Identifier: MIT
#include "rules/shop_rules.h"
#include "ascii_text.h"

#include <algorithm>
#include <string>

#include "rules/growth.h"

namespace bf {

namespace {

// More right answers than a child could give in a lifetime of play.
constexpr std::int64_t kMostAnswers = 10'000'000;

} // namespace

// The comparison is exact, so an id that differs only in letter case is not a shop accessory.
bool isShopAccessory(std::string_view accessoryId)
{
    return std::find(kShopAccessoryIds.begin(), kShopAccessoryIds.end(), accessoryId) != kShopAccessoryIds.end();
}

std::optional<std::int64_t> honestBalance(std::string_view stage, std::int64_t age, std::size_t ownedAccessories)
{
    const std::string folded = lowerCase(stage);
    // Counts the stages already completed, with -1 marking an unknown stage name for the check
    // that follows.
    const std::int64_t stagesBefore = folded == "newborn" ? 0 : folded == "teenager" ? 1 : folded == "adult" ? 2 : -1;
    // These limits come before the arithmetic, so the products below work on a bounded age and a
    // bounded count.
    if (stagesBefore < 0 || age < 0 || age > kMostAnswers || ownedAccessories > kShopAccessoryIds.size())
        return std::nullopt;
    // A newborn or teenager moves on at ten answers, so an age of 10 or more cannot belong to
    // those stages; an adult has no next stage and may exceed it.
    if (stagesBefore < 2 && age >= kAnswersPerStage)
        return std::nullopt;
    // Each completed stage stands for ten right answers: a teenager at age 4 has given 1 × 10 + 4
    // = 14. The price of every owned accessory is then taken off their coins, and a negative
    // result is returned as it is.
    const std::int64_t answers = stagesBefore * kAnswersPerStage + age;
    return answers * kCoinsPerRightAnswer - std::int64_t(ownedAccessories) * kAccessoryPrice;
}

} // namespace bf
