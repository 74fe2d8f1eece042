// SPDX-License-Identifier: MIT
// Pets: one per account and animal kind, with the accessories each owns and wears.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/pets/my_pets.h"

namespace bf::server {

class Database;

enum class PetOutcome { Done, NoPet, AlreadyExists, AlreadyOwned, NotOwned, NotEnoughCoins };

struct AccessoryChange {
    PetOutcome outcome = PetOutcome::Done;
    std::vector<MyPetsAccessory> list; // the list the change touched, as it is afterwards
    // After a purchase, the balance it left; with NotEnoughCoins, the balance that was too small.
    std::int64_t balance = 0;
};

struct PetWrite {
    PetOutcome outcome = PetOutcome::Done;
    std::optional<MyPets> pet; // with Done
};

class Pets {
public:
    explicit Pets(Database& database) : m_database(database) {}

    std::optional<MyPets> find(std::string_view userId, std::string_view animalId);
    // The new pet as the transaction that made it left it; AlreadyExists when the account has a
    // pet of this kind, NoPet when the account is gone.
    PetWrite add(std::string_view userId, std::string_view animalId, std::string_view name,
                 std::string_view creationTime);
    // The pet as the transaction that changed it left it; NoPet when there is none.
    PetWrite updateAgeStage(std::string_view userId, std::string_view animalId,
                            std::int64_t age, std::string_view stage);

    // Buys the accessory: takes `price` from the account's balance and adds it to the pet's
    // `accessories`, both or neither; answers that list.
    AccessoryChange addAccessory(std::string_view userId, std::string_view animalId,
                                 std::string_view accessoryId, std::int64_t price);
    // Both answer the pet's `accessoriesBind`; binding a bound accessory changes nothing.
    AccessoryChange bind(std::string_view userId, std::string_view animalId,
                         std::string_view accessoryId);
    AccessoryChange unbind(std::string_view userId, std::string_view animalId,
                           std::string_view accessoryId);

    // Gives the account the pet a player raised without an account: its kind, name, age, stage,
    // owned and worn accessories (in their orders) and `coin` as the balance, all or nothing.
    // AlreadyExists when the account has a pet of any kind or any coins already.
    // The pet is answered as the transaction left it.
    PetWrite importGuest(std::string_view userId, const MyPets& pet, std::int64_t coin,
                         std::string_view creationTime);

private:
    AccessoryChange setWorn(std::string_view userId, std::string_view animalId, std::string_view accessoryId,
                            bool worn);

    Database& m_database;
};

} // namespace bf::server
