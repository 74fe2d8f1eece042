// SPDX-License-Identifier: MIT
// The pet being created: the animal choice sets animalId, the pet name screen sets name.
#pragma once

#include "objects/pet_add.h"
#include "platform/observable.h"

class PetAddController {
public:
    explicit PetAddController(const bf::PetAdd& initial);

    // The held record: changed in place for the controller's whole life, never replaced.
    Observable<bf::PetAdd> petAdd;

    // Copies every field of `record` into the held one, then notifies once, changed or not.
    void updateDisplay(const bf::PetAdd& record);
};
