// SPDX-License-Identifier: MIT
// The pet shown by the screens: home, quiz, shop, placement, information, videos.
#pragma once

#include "objects/pets/my_pets.h"
#include "platform/observable.h"

class MyPetsController {
public:
    explicit MyPetsController(const bf::MyPets& initial);

    // The held record: changed in place for the controller's whole life, never replaced.
    Observable<bf::MyPets> pet;

    // Copies every field of `record` into the held one, then notifies once, changed or not.
    void updateDisplay(const bf::MyPets& record);
};
