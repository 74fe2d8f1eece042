// SPDX-License-Identifier: MIT
// What the server accepts for pets: names, stages and the shop's accessories.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/shop_rules.h"

namespace bf::server {

std::optional<std::string> petNameProblem(const std::string& name);
// "Newborn", "Teenager" or "Adult" for any spelling of them without regard to case.
std::optional<std::string> canonicalStage(std::string_view stage);
using bf::isShopAccessory;
using bf::kAccessoryPrice;

inline constexpr char kNewbornStage[] = "Newborn";

} // namespace bf::server
