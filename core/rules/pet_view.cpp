// SPDX-License-Identifier: MIT
#include "rules/pet_view.h"

#include <numbers>
#include <set>

#include "log.h"
#include "ascii_text.h"
#include "rules/pet_pictures.h"

namespace bf {

const DataAnimal& PetView::dataAnimal() const
{
    // A static object, so the returned reference stays valid after the call. Its lists are empty,
    // so callers can loop over them without checking whether the kind was found.
    static const DataAnimal missing;
    for (const DataAnimal& animal : m_catalogue.animals()) {
        // A pet without an animalId matches no entry, not even one whose id is empty.
        if (m_pet.animalId && animal.id == *m_pet.animalId)
            return animal;
    }
    return missing;
}

const LevelsBean* PetView::getCurrentLevel() const
{
    if (!m_pet.stage)
        return nullptr;
    const std::string stage = lowerCase(*m_pet.stage);
    // The result points into the catalogue's own data, so it must not be kept beyond a change to
    // that catalogue. With an unknown kind there are no levels to visit and the result is null.
    for (const LevelsBean& level : dataAnimal().questions) {
        if (lowerCase(level.level_name) == stage)
            return &level;
    }
    return nullptr;
}

std::optional<std::string> PetView::getPetAvatar() const
{
    const LevelsBean* level = getCurrentLevel();
    if (!level)
        return std::nullopt;
    const std::string suffix = avatarSuffix(m_pet.age.value_or(0));
    // Uses the catalogue's spelling of the level, not the pet's, so the picture name keeps the
    // catalogue's letter case: a pet stored as "teenager" at age 7 with level "Teenager" gives
    // "Teenager_2".
    const std::string name = suffix.empty() ? level->level_name : level->level_name + "_" + suffix;
    return m_backend.api("Images/" + m_pet.animalId.value_or("") + "/" + name + ".png");
}

LayeredPicture PetView::bindedAccessories() const
{
    LayeredPicture picture;
    // The bottom layer is the adult step-3 picture whatever the pet's own stage, because the loop
    // below accepts only placements made for that picture; their coordinates count from its
    // origin.
    picture.push_back({.source = PictureLayer::Source::Network,
                       .address = m_backend.api("Images/" + m_pet.animalId.value_or("") + "/adult_3.png"),
                       .width = kPetPictureWidth});
    const DataAnimal& animal = dataAnimal();
    std::set<std::string> drawn;
    for (const MyPetsAccessory& worn : m_pet.accessoriesBind) {
        const PetAccessory* placement = nullptr;
        for (const PetAccessory& candidate : animal.accessories) {
            // Stage and step must both be present and equal to 3, as an empty optional never
            // equals a number. The first matching placement wins.
            if (candidate.accessory_id == worn.accessory_id && candidate.animal_stage == 3
                && candidate.animal_stage_grow == 3) {
                placement = &candidate;
                break;
            }
        }
        logLine(placement ? placement->toJson().dump() : "null");
        // The order of the tests matters: the insert runs only when a placement exists, and it
        // reports false for an accessory already drawn. A repeated accessory is therefore logged
        // again but adds no second layer.
        if (!placement || !drawn.insert(placement->accessory_id.value_or("")).second)
            continue;
        picture.push_back(accessoryLayer(*placement));
    }
    return picture;
}

PictureLayer accessoryLayer(const PetAccessory& placement)
{
    // Width is passed on as it is, so an absent one still means the picture's own width. Rotation
    // is in hundredths of pi: 50 becomes 50 × π / 100, a quarter turn clockwise.
    return {.source = PictureLayer::Source::Asset,
            .address = placement.accessoryUrl(),
            .width = placement.width,
            .x = placement.x.value_or(0),
            .y = placement.y.value_or(0),
            .rotateRadians = placement.rotate.value_or(0) * std::numbers::pi / 100.0};
}

LayeredPicture PetView::bindedAccessoriesQuiz() const
{
    // The avatar is missing when no level matches, which covers a pet without a stage and a kind
    // not in the catalogue. Either way the result has exactly one layer.
    if (const auto avatar = getPetAvatar())
        return {{.source = PictureLayer::Source::Network, .address = *avatar, .width = kPetPictureWidth}};
    return {{.source = PictureLayer::Source::Asset, .address = kQuizFallbackPicture,
             .width = kPetPictureWidth}};
}

} // namespace bf
