// SPDX-License-Identifier: MIT
// The animal catalogue on the backend. Each operation completes with its result or fails with
// the request runner's RequestFailed after the player has seen the message.
#pragma once

#include <vector>

#include <QFuture>

#include "objects/data_animal.h"
#include "objects/pets/pet_accessory.h"

class AnimalsProvider {
public:
    // The whole catalogue; empty when the backend sends none.
    QFuture<std::vector<bf::DataAnimal>> get() const;
    // Stores one placement; completes with every placement of that animal kind.
    QFuture<std::vector<bf::PetAccessory>> accessory(const bf::PetAccessory& placement) const;
};
