// SPDX-License-Identifier: MIT
// One placement of one accessory on one picture of one animal kind.
#pragma once

#include "json.h"

namespace bf {

class BackendAddress;

struct PetAccessory {
    std::optional<std::string> accessory_id;
    std::optional<std::string> animal_id;
    std::optional<std::int64_t> animal_stage;      // 1 newborn, 2 teenager, 3 adult
    std::optional<std::int64_t> animal_stage_grow; // growth step 0..3
    std::optional<double> width;                   // absent: the picture's own width
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> rotate;                  // hundredths of pi, clockwise

    static PetAccessory fromJson(const Json& object);
    Json toJson() const;

    // Address of the animal picture this placement belongs to.
    std::string url(const BackendAddress& backend) const;
    // Asset path of the accessory picture.
    std::string accessoryUrl() const;

    bool operator==(const PetAccessory&) const = default;
};

} // namespace bf
