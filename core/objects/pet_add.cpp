// SPDX-License-Identifier: MIT
#include "objects/pet_add.h"

namespace bf {

// Both keys are assigned even when a member is unset, and nothing is validated here.
Json PetAdd::toJson() const
{
    Json out = Json::object();
    out["animalId"] = json::optional(animalId);
    out["name"] = json::optional(name);
    return out;
}

} // namespace bf
