// SPDX-License-Identifier: MIT
// What coins buy and how they are earned: the one home of these rules for the game and the server.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bf {

// A right quiz answer earns this many coins.
inline constexpr std::int64_t kCoinsPerRightAnswer = 5;
// Every accessory costs this many.
inline constexpr std::int64_t kAccessoryPrice = 10;

// The accessories the shop sells and the placement editor places, in shop order. An id is also
// the file name of the accessory's picture.
inline constexpr std::array<std::string_view, 11> kShopAccessoryIds = {
    "glass_1.png",    "glass_2.png",    "hairclip_1.png", "hairclip_2.png", "hairclip_3.png", "hairclip_4.png",
    "hairclip_5.png", "hairclip_6.png", "hairclip_7.png", "neck_1.png",     "neck_2.png"};

bool isShopAccessory(std::string_view accessoryId);

// The balance honest play leaves a pet's owner: every right answer that aged the pet paid its
// coins (ten to a stage before its current one), every accessory it owns cost its price. None
// when the stage is none of "Newborn", "Teenager", "Adult" (any case), the age is negative or
// not below ten before "Adult", or the numbers are too large to be played.
std::optional<std::int64_t> honestBalance(std::string_view stage, std::int64_t age, std::size_t ownedAccessories);

} // namespace bf
