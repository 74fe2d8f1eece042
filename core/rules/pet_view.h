// SPDX-License-Identifier: MIT
// What the screens show of a pet: its catalogue entry, level, picture and worn accessories.
// Everything is computed afresh on every call, so a changed catalogue or pet shows at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "address.h"
#include "objects/pets/my_pets.h"
#include "rules/animal_catalogue.h"

namespace bf {

// One picture of a layered composition, in the composition's logical pixels.
struct PictureLayer {
    enum class Source { Network, Asset };
    Source source = Source::Asset;
    std::string address;           // address text (Network) or asset path (Asset)
    std::optional<double> width;   // none: the picture's own width; height follows the aspect
    double x = 0;                  // top-left of the unturned box, from the bottom layer's origin
    double y = 0;
    double rotateRadians = 0;      // about the picture's own centre, clockwise
    bool operator==(const PictureLayer&) const = default;
};

// Layers back to front; the first gives the composition its size and origin.
using LayeredPicture = std::vector<PictureLayer>;

// The accessory picture as a placement puts it on its animal picture: at (x, y), `width` wide,
// turned by rotate × π / 100 about its own centre.
PictureLayer accessoryLayer(const PetAccessory& placement);

class PetView {
public:
    PetView(const MyPets& pet, const AnimalCatalogue& catalogue, const BackendAddress& backend)
        : m_pet(pet), m_catalogue(catalogue), m_backend(backend)
    {
    }

    // The pet's kind in the catalogue, or an empty default when the kind is missing.
    const DataAnimal& dataAnimal() const;
    // The level whose name matches the pet's stage without regard to case.
    const LevelsBean* getCurrentLevel() const;
    // Address text of the picture showing the pet at its age.
    std::optional<std::string> getPetAvatar() const;
    // The adult step-3 picture with each bound accessory that has an adult step-3 placement
    // (each accessory once). Every lookup's placement, or null, goes to the diagnostic log.
    LayeredPicture bindedAccessories() const;
    // The current picture alone, or the fallback asset when there is none.
    LayeredPicture bindedAccessoriesQuiz() const;

private:
    const MyPets& m_pet;
    const AnimalCatalogue& m_catalogue;
    const BackendAddress& m_backend;
};

} // namespace bf
