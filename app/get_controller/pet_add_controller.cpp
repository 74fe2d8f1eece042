// SPDX-License-Identifier: MIT
#include "get_controller/pet_add_controller.h"

// Fills the held record at construction through the same copy-and-notify path as later updates.
PetAddController::PetAddController(const bf::PetAdd& initial)
{
    updateDisplay(initial);
}

void PetAddController::updateDisplay(const bf::PetAdd& record)
{
    petAdd.edit() = record;
    petAdd.notify();
}
