// What the server accepts for pets: names, stages and the shop's accessories.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf::server {

std::optional<std::string> petNameProblem(const std::string& name);
// "Newborn", "Teenager" or "Adult" for any spelling of them without regard to case.
std::optional<std::string> canonicalStage(std::string_view stage);
// One of the eleven accessories the shop sells.
bool isShopAccessory(std::string_view accessoryId);

// What every accessory costs; the purchase takes it from the balance.
inline constexpr std::int64_t kAccessoryPrice = 10;

inline constexpr char kNewbornStage[] = "Newborn";

} // namespace bf::server
