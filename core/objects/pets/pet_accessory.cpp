// SPDX-License-Identifier: MIT
#include "objects/pets/pet_accessory.h"

#include "address.h"
#include "rules/pet_pictures.h"

namespace bf {

PetAccessory PetAccessory::fromJson(const Json& object)
{
    json::requireObject(object, "PetAccessory");
    // Absence is kept because it has a meaning of its own: no width stands for the picture's
    // natural width, which a default of 0 would lose. Missing x, y and rotate become 0 only when
    // accessoryLayer() builds the layer.
    return PetAccessory{
        .accessory_id = json::text(object, "accessory_id"),
        .animal_id = json::text(object, "animal_id"),
        .animal_stage = json::integer(object, "animal_stage"),
        .animal_stage_grow = json::integer(object, "animal_stage_grow"),
        .width = json::real(object, "width"),
        .x = json::real(object, "x"),
        .y = json::real(object, "y"),
        .rotate = json::real(object, "rotate"),
    };
}

Json PetAccessory::toJson() const
{
    Json out = Json::object();
    out["accessory_id"] = json::optional(accessory_id);
    out["animal_id"] = json::optional(animal_id);
    out["animal_stage"] = json::optional(animal_stage);
    out["animal_stage_grow"] = json::optional(animal_stage_grow);
    out["width"] = json::optional(width);
    out["x"] = json::optional(x);
    out["y"] = json::optional(y);
    out["rotate"] = json::optional(rotate);
    return out;
}

// A missing stage or step falls back to 3, the fully grown adult: for animal_id "panda" with
// neither number, the path given to the backend address is "Images/panda/adult_3.png".
std::string PetAccessory::url(const BackendAddress& backend) const
{
    return backend.api(animalPicturePath(animal_id.value_or(""), animal_stage.value_or(3),
                                         animal_stage_grow.value_or(3)));
}

std::string PetAccessory::accessoryUrl() const
{
    // Without an id the result is just the folder prefix, "assets/v2_images/".
    return accessoryAssetPath(accessory_id.value_or(""));
}

} // namespace bf
