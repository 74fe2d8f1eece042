// SPDX-License-Identifier: MIT
// What an accessory placement must satisfy to enter the catalogue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "objects/pets/pet_accessory.h"

namespace bf::server {

// None when the placement names a known kind and a shop accessory, stage 1-3, step 0-3, and
// every number it holds is finite.
std::optional<std::string> placementProblem(const PetAccessory& placement,
                                            const std::function<bool(std::string_view)>& isKind);

} // namespace bf::server
