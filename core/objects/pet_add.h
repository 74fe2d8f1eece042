// SPDX-License-Identifier: MIT
// The request that creates a pet for a signed-in player.
#pragma once

#include "json.h"

namespace bf {

struct PetAdd {
    std::optional<std::string> animalId;
    std::optional<std::string> name;

    Json toJson() const;
};

} // namespace bf
