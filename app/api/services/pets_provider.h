// SPDX-License-Identifier: MIT
// The signed-in player's pets on the backend, one per animal kind, and their accessories.
// Each operation completes with its result or fails with the request runner's RequestFailed
// after the player has seen the message; none shows anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>

#include "json.h"
#include "objects/pet_add.h"
#include "objects/pets/my_pets.h"

// What a purchase leaves: the pet's owned accessories and, when the backend tells it, the
// account's balance.
struct AccessoryPurchase {
    std::vector<bf::MyPetsAccessory> accessories;
    std::optional<std::int64_t> coin;
};

// A pet that came along into a new account, and the balance it brought.
struct ImportedPet {
    bf::MyPets pet;
    std::optional<std::int64_t> coin;
};

class PetsProvider {
public:
    // The player's pet of that kind; none when the player has none.
    QFuture<std::optional<bf::MyPets>> get(const std::string& animalId) const;
    QFuture<std::optional<bf::Json>> add(const bf::PetAdd& pet) const;
    QFuture<std::optional<bf::Json>> updateAgeStage(std::int64_t age, const std::string& animalId,
                                                    const std::string& stage) const;

    // The pet's owned (add) or worn (bind, unbind) accessories afterwards; empty when the
    // backend sends none.
    // Brings the pet raised without an account, with `coin`, into the signed-in account, which
    // must have no pet and no coins yet.
    QFuture<ImportedPet> importGuest(const bf::MyPets& pet, std::int64_t coin) const;

    QFuture<AccessoryPurchase> addAccessory(const std::string& accessoryId, const std::string& animalId) const;
    QFuture<std::vector<bf::MyPetsAccessory>> accessoryBind(const std::string& accessoryId,
                                                            const std::string& animalId) const;
    QFuture<std::vector<bf::MyPetsAccessory>> accessoryUnbind(const std::string& accessoryId,
                                                              const std::string& animalId) const;
};
