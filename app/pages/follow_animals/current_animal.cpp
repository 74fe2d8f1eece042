// SPDX-License-Identifier: MIT
#include "pages/follow_animals/current_animal.h"

#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "platform/controller_registry.h"
#include "rules/pet_view.h"

// Turns a pet into its catalogue entry through PetView; currentAnimal() does so for the registered
// controller's pet as it is at the call, so a later change needs another call.
bf::DataAnimal animalOf(const bf::MyPets& pet)
{
    return bf::PetView(pet, Global::catalogue(), Global::backend()).dataAnimal();
}

bf::DataAnimal currentAnimal()
{
    const MyPetsController* controller = ControllerRegistry::find<MyPetsController>();
    return controller ? animalOf(controller->pet.value()) : bf::DataAnimal{};
}
