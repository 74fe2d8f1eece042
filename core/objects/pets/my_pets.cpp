// SPDX-License-Identifier: MIT
#include "objects/pets/my_pets.h"

namespace bf {

MyPetsAccessory MyPetsAccessory::fromJson(const Json& object)
{
    json::requireObject(object, "MyPetsAccessory");
    // The id stays optional rather than falling back to an empty string, so an entry without one
    // remains distinguishable when it is matched against catalogue placements.
    return MyPetsAccessory{.accessory_id = json::text(object, "accessory_id")};
}

Json MyPetsAccessory::toJson() const
{
    Json out = Json::object();
    out["accessory_id"] = json::optional(accessory_id);
    return out;
}

// Single values stay optional, so a pet without a name differs from one with an empty name, and
// the rules choose their own fallback, such as age 0 in grownAfterRightAnswer(). The two lists
// fall back to empty instead, so callers can loop over them without a test.
MyPets MyPets::fromJson(const Json& object)
{
    json::requireObject(object, "MyPets");
    return MyPets{
        .animalId = json::text(object, "animalId"),
        .userId = json::text(object, "userId"),
        .name = json::text(object, "name"),
        .age = json::integer(object, "age"),
        .stage = json::text(object, "stage"),
        .accessories = json::records<MyPetsAccessory>(object, "accessories").value_or(
            std::vector<MyPetsAccessory>{}),
        .accessoriesBind = json::records<MyPetsAccessory>(object, "accessoriesBind")
                               .value_or(std::vector<MyPetsAccessory>{}),
        .id = json::text(object, "id"),
        .creationTime = json::text(object, "creationTime"),
        .concurrencyStamp = json::text(object, "concurrencyStamp"),
    };
}

// Assigns all ten keys on every call. A missing list was already turned into an empty one while
// reading, so that difference does not survive a round trip.
Json MyPets::toJson() const
{
    Json out = Json::object();
    out["animalId"] = json::optional(animalId);
    out["userId"] = json::optional(userId);
    out["name"] = json::optional(name);
    out["age"] = json::optional(age);
    out["stage"] = json::optional(stage);
    // Owned and worn accessories are separate lists and nothing here checks one against the other.
    // PetView draws from accessoriesBind alone, so a change to accessories does not alter the
    // picture.
    out["accessories"] = json::array(accessories);
    out["accessoriesBind"] = json::array(accessoriesBind);
    out["id"] = json::optional(id);
    out["creationTime"] = json::optional(creationTime);
    out["concurrencyStamp"] = json::optional(concurrencyStamp);
    return out;
}

} // namespace bf
