// SPDX-License-Identifier: MIT
#include "rules/placement_rules.h"

#include "rules/pet_rules.h"

#include <cmath>

namespace bf::server {

// Checks run in a fixed order and the first failure is the one reported. Each field is an optional
// whose presence is tested before it is dereferenced, so a missing field gives the same message as
// a wrong one.
std::optional<std::string> placementProblem(const PetAccessory& placement,
                                            const std::function<bool(std::string_view)>& isKind)
{
    if (!placement.animal_id || !isKind(*placement.animal_id))
        return "Unknown animal kind in \"animal_id\"";
    if (!placement.accessory_id || !isShopAccessory(*placement.accessory_id))
        return "Unknown accessory in \"accessory_id\"";
    if (!placement.animal_stage || *placement.animal_stage < 1 || *placement.animal_stage > 3)
        return "\"animal_stage\" must be 1, 2 or 3";
    if (!placement.animal_stage_grow || *placement.animal_stage_grow < 0
        || *placement.animal_stage_grow > 3)
        return "\"animal_stage_grow\" must be 0, 1, 2 or 3";
    // Unlike the fields above, these numbers may be absent: the first dereference reaches the
    // optional, the second its value. Only a value that is present can fail, when it is NaN or
    // infinite.
    for (const auto* number : {&placement.width, &placement.x, &placement.y, &placement.rotate})
        if (*number && !std::isfinite(**number))
            return "Placement numbers must be finite";
    return std::nullopt;
}

} // namespace bf::server
