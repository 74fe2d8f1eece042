// SPDX-License-Identifier: MIT
// A player's pet, with the accessories it owns and the ones it wears.
#pragma once

#include "json.h"

namespace bf {

struct MyPetsAccessory {
    std::optional<std::string> accessory_id;

    static MyPetsAccessory fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const MyPetsAccessory&) const = default;
};

struct MyPets {
    std::optional<std::string> animalId;
    std::optional<std::string> userId;
    std::optional<std::string> name;
    std::optional<std::int64_t> age;
    std::optional<std::string> stage; // "Newborn", "Teenager" or "Adult", compared without case
    std::vector<MyPetsAccessory> accessories;
    std::vector<MyPetsAccessory> accessoriesBind;
    std::optional<std::string> id;
    std::optional<std::string> creationTime;
    std::optional<std::string> concurrencyStamp;

    static MyPets fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const MyPets&) const = default;
};

} // namespace bf
