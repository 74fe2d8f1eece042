// SPDX-License-Identifier: MIT
#include "get_controller/my_pets_controller.h"

// Fills the held pet at construction through the same copy-and-notify path as later updates.
MyPetsController::MyPetsController(const bf::MyPets& initial)
{
    updateDisplay(initial);
}

void MyPetsController::updateDisplay(const bf::MyPets& record)
{
    pet.edit() = record;
    pet.notify();
}
