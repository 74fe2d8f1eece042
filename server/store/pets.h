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

enum class PetOutcome { Done, NoPet, AlreadyExists, AlreadyOwned, NotOwned };

struct AccessoryChange {
    PetOutcome outcome = PetOutcome::Done;
    std::vector<MyPetsAccessory> list; // the list the change touched, as it is afterwards
};

class Pets {
public:
    explicit Pets(Database& database) : m_database(database) {}

    std::optional<MyPets> find(std::string_view userId, std::string_view animalId);
    // Done, or AlreadyExists when the account has a pet of this kind.
    PetOutcome add(std::string_view userId, std::string_view animalId, std::string_view name,
                   std::string_view creationTime);
    PetOutcome updateAgeStage(std::string_view userId, std::string_view animalId,
                              std::int64_t age, std::string_view stage);

    // Answers the pet's `accessories`.
    AccessoryChange addAccessory(std::string_view userId, std::string_view animalId,
                                 std::string_view accessoryId);
    // Both answer the pet's `accessoriesBind`; binding a bound accessory changes nothing.
    AccessoryChange bind(std::string_view userId, std::string_view animalId,
                         std::string_view accessoryId);
    AccessoryChange unbind(std::string_view userId, std::string_view animalId,
                           std::string_view accessoryId);

private:
    AccessoryChange setWorn(std::string_view userId, std::string_view animalId, std::string_view accessoryId,
                            bool worn);

    Database& m_database;
};

} // namespace bf::server
