// SPDX-License-Identifier: MIT
// The animal kind the information and video screens show: that of the pet the registered
// MyPetsController holds, or the empty entry (no name, no text, no videos) when there is no
// such pet or its kind is not in the catalogue.
#pragma once

#include "objects/data_animal.h"
#include "objects/pets/my_pets.h"

bf::DataAnimal animalOf(const bf::MyPets& pet);
bf::DataAnimal currentAnimal();
