// SPDX-License-Identifier: MIT
#include "api/services/animals_provider.h"

#include "api/api.h"
#include "functions/get_data_api.h"

namespace {

// Fetches animals and posts accessory placements through GetDataAPI, each with a parser that reads
// a list of records from the answer. The optional list that comes back is flattened by orEmpty, so
// callers cannot tell a missing list from an empty one.
std::vector<bf::DataAnimal> animalsOf(const bf::Json& value)
{
    return bf::json::recordsOf<bf::DataAnimal>(value, "value");
}

std::vector<bf::PetAccessory> placementsOf(const bf::Json& value)
{
    return bf::json::recordsOf<bf::PetAccessory>(value, "value");
}

// Used as a then() step, which is skipped when the request fails; the failure passes on unchanged
// to the caller's future.
template <class T>
std::vector<T> orEmpty(const std::optional<std::vector<T>>& list)
{
    return list.value_or(std::vector<T>{});
}

} // namespace

QFuture<std::vector<bf::DataAnimal>> AnimalsProvider::get() const
{
    return GetDataAPI<std::vector<bf::DataAnimal>>(api("animals"), GetDataAPIMethod::get, &animalsOf)
        .call()
        .then(&orEmpty<bf::DataAnimal>);
}

QFuture<std::vector<bf::PetAccessory>> AnimalsProvider::accessory(const bf::PetAccessory& placement) const
{
    return GetDataAPI<std::vector<bf::PetAccessory>>(api("animals/accessory"), GetDataAPIMethod::post, &placementsOf)
        .call(placement.toJson())
        .then(&orEmpty<bf::PetAccessory>);
}
