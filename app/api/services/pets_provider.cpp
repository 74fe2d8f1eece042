// SPDX-License-Identifier: MIT
#include "api/services/pets_provider.h"

#include "api/api.h"
#include "functions/get_data_api.h"

namespace {

// Builds the JSON bodies for the pet requests and turns the answers into pets, accessory lists and
// purchases. Parsers for single pets and for bind and unbind get only the answer's value, while
// buying and importing read the whole envelope, because the coin balance lies beside the value.
// Buying, binding and unbinding share one body builder and one list parser, so a change to either
// affects all three. Where the promised result is not optional, a last then() step puts an empty
// result in place of a missing one.
std::vector<bf::MyPetsAccessory> accessoriesOf(const bf::Json& value)
{
    return bf::json::recordsOf<bf::MyPetsAccessory>(value, "value");
}

bf::Json accessoryBody(const std::string& accessoryId, const std::string& animalId)
{
    bf::Json body = bf::Json::object();
    body["accessory_id"] = accessoryId;
    body["animal_id"] = animalId;
    return body;
}

// Common path of bind and unbind, which differ only in the address. The then() step runs only
// after success, so a failed request reaches the caller as a failure and not as an empty list.
QFuture<std::vector<bf::MyPetsAccessory>> sendAccessory(std::string_view path, const std::string& accessoryId,
                                                        const std::string& animalId)
{
    return GetDataAPI<std::vector<bf::MyPetsAccessory>>(api(path), GetDataAPIMethod::post, &accessoriesOf)
        .call(accessoryBody(accessoryId, animalId))
        .then([](const std::optional<std::vector<bf::MyPetsAccessory>>& list) {
            return list.value_or(std::vector<bf::MyPetsAccessory>{});
        });
}

} // namespace

QFuture<std::optional<bf::MyPets>> PetsProvider::get(const std::string& animalId) const
{
    bf::Json query = bf::Json::object();
    query["animal_id"] = animalId;
    return GetDataAPI<bf::MyPets>(api("pets"), GetDataAPIMethod::get, &bf::MyPets::fromJson).call(std::move(query));
}

QFuture<std::optional<bf::Json>> PetsProvider::add(const bf::PetAdd& pet) const
{
    return GetDataAPI<bf::Json>(api("pets/add"), GetDataAPIMethod::post).call(pet.toJson());
}

QFuture<std::optional<bf::Json>> PetsProvider::updateAgeStage(std::int64_t age, const std::string& animalId,
                                                              const std::string& stage) const
{
    bf::Json body = bf::Json::object();
    body["age"] = age;
    body["stage"] = stage;
    body["animal_id"] = animalId;
    return GetDataAPI<bf::Json>(api("pets/update-age-stage"), GetDataAPIMethod::post).call(std::move(body));
}

QFuture<ImportedPet> PetsProvider::importGuest(const bf::MyPets& pet, std::int64_t coin) const
{
    // Only what the backend takes: the pet's own values and its accessory lists.
    bf::Json sent = bf::Json::object();
    // Absent fields are filled in, not left out: a pet without name and age is sent with an empty
    // name and age 0. The keys here are "animalId" and the like, while the other requests use
    // "animal_id", so the two forms must not be mixed.
    sent["animalId"] = pet.animalId.value_or("");
    sent["name"] = pet.name.value_or("");
    sent["age"] = pet.age.value_or(0);
    sent["stage"] = pet.stage.value_or("");
    sent["accessories"] = bf::json::array(pet.accessories);
    sent["accessoriesBind"] = bf::json::array(pet.accessoriesBind);
    bf::Json body = bf::Json::object();
    body["pet"] = std::move(sent);
    body["coin"] = coin;
    // An answer without a value is an error here, since a blank pet would look like a finished
    // import. The coin may be absent and is passed on as it came.
    const auto read = [](const bf::APIResult& envelope) {
        if (!envelope.value)
            throw bf::DecodeError("The answer carries no pet");
        return ImportedPet{.pet = bf::MyPets::fromJson(*envelope.value), .coin = envelope.coin};
    };
    // The explicit EnvelopeParser type marks the lambda as a reader of the whole envelope, unlike
    // the parsers that take the value alone.
    return GetDataAPI<ImportedPet>(api("pets/import-guest"), GetDataAPIMethod::post,
                                   GetDataAPI<ImportedPet>::EnvelopeParser(read))
        .call(std::move(body))
        .then([](const std::optional<ImportedPet>& imported) { return imported.value_or(ImportedPet{}); });
}

QFuture<AccessoryPurchase> PetsProvider::addAccessory(const std::string& accessoryId,
                                                      const std::string& animalId) const
{
    // Unlike an import, a purchase may be answered without a value. An envelope with coin 40 and
    // no value gives an empty accessory list and a balance of 40, so an empty list alone does not
    // mean that nothing was bought. An absent coin stays absent and must not be read as a balance
    // of 0.
    const auto read = [](const bf::APIResult& envelope) {
        return AccessoryPurchase{.accessories = envelope.value ? accessoriesOf(*envelope.value)
                                                               : std::vector<bf::MyPetsAccessory>{},
                                 .coin = envelope.coin};
    };
    return GetDataAPI<AccessoryPurchase>(api("pets/add-accessory"), GetDataAPIMethod::post,
                                         GetDataAPI<AccessoryPurchase>::EnvelopeParser(read))
        .call(accessoryBody(accessoryId, animalId))
        .then([](const std::optional<AccessoryPurchase>& purchase) { return purchase.value_or(AccessoryPurchase{}); });
}

QFuture<std::vector<bf::MyPetsAccessory>> PetsProvider::accessoryBind(const std::string& accessoryId,
                                                                      const std::string& animalId) const
{
    return sendAccessory("pets/accessory-bind", accessoryId, animalId);
}

QFuture<std::vector<bf::MyPetsAccessory>> PetsProvider::accessoryUnbind(const std::string& accessoryId,
                                                                        const std::string& animalId) const
{
    return sendAccessory("pets/accessory-unbind", accessoryId, animalId);
}
