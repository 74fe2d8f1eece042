// pets/...: the signed-in player's pet of each animal kind and its accessories.
#include "http/child_messages.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "rules/pet_rules.h"

#include <ctime>

namespace bf::server {

namespace {

constexpr char kNoPet[] = "You have no pet of this animal kind yet";

std::string utcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string knownKind(Services& services, const Json& body, std::string_view key)
{
    std::string kind = requiredText(body, key);
    if (!services.catalogue.isKind(kind))
        throw BadRequest("Unknown animal kind \"" + kind + "\"");
    return kind;
}

void getPet(Services& services, const httplib::Request& request, httplib::Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const auto pet = services.pets.find(account->id, requiredQuery(request, "animal_id"));
    answerValue(response, pet ? pet->toJson() : Json(nullptr));
}

void addPet(Services& services, const httplib::Request& request, httplib::Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::string kind = knownKind(services, body, "animalId");
    const std::string name = requiredText(body, "name");
    if (auto problem = petNameProblem(name))
        throw BadRequest(*problem);
    if (services.pets.add(account->id, kind, name, utcTimestamp()) == PetOutcome::AlreadyExists) {
        answerFailure(response, 409, "You already have a pet of this animal kind");
        return;
    }
    answerValue(response, services.pets.find(account->id, kind)->toJson());
}

void updateAgeStage(Services& services, const httplib::Request& request,
                    httplib::Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::int64_t age = requiredInteger(body, "age");
    const std::string kind = knownKind(services, body, "animal_id");
    const auto stage = canonicalStage(requiredText(body, "stage"));
    if (!stage)
        throw BadRequest("'stage' must be \"Newborn\", \"Teenager\" or \"Adult\"");
    if (age < 0)
        throw BadRequest("'age' must not be negative");
    if (services.pets.updateAgeStage(account->id, kind, age, *stage) == PetOutcome::NoPet) {
        answerFailure(response, 404, kNoPet);
        return;
    }
    answerValue(response, services.pets.find(account->id, kind)->toJson());
}

enum class AccessoryAction { Buy, Bind, Unbind };

void changeAccessory(Services& services, AccessoryAction action, const httplib::Request& request,
                     httplib::Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::string accessory = requiredText(body, "accessory_id");
    const std::string kind = knownKind(services, body, "animal_id");
    if (!isShopAccessory(accessory))
        throw BadRequest("Unknown accessory \"" + accessory + "\"");

    AccessoryChange change;
    switch (action) {
    case AccessoryAction::Buy:
        change = services.pets.addAccessory(account->id, kind, accessory, kAccessoryPrice);
        break;
    case AccessoryAction::Bind: change = services.pets.bind(account->id, kind, accessory); break;
    case AccessoryAction::Unbind: change = services.pets.unbind(account->id, kind, accessory); break;
    }
    switch (change.outcome) {
    case PetOutcome::Done: answerValue(response, json::array(change.list)); return;
    case PetOutcome::NoPet: answerFailure(response, 404, kNoPet); return;
    case PetOutcome::AlreadyOwned:
        answerFailure(response, 409, "Your pet already has this accessory");
        return;
    case PetOutcome::NotOwned:
        answerFailure(response, 409, "Your pet does not have this accessory yet");
        return;
    case PetOutcome::NotEnoughCoins:
        answerFailure(response, 409,
                      messages::notEnoughCoins(messageLanguage(request), kAccessoryPrice, change.balance));
        return;
    case PetOutcome::AlreadyExists: break;
    }
    answerFailure(response, 500, "Unexpected pet change outcome");
}

} // namespace

void addPetRoutes(httplib::Server& server, Services& services)
{
    using namespace std::placeholders;
    auto& s = services;
    server.Get("/pets", guarded(std::bind(getPet, std::ref(s), _1, _2)));
    server.Post("/pets/add", guarded(std::bind(addPet, std::ref(s), _1, _2)));
    server.Post("/pets/update-age-stage", guarded(std::bind(updateAgeStage, std::ref(s), _1, _2)));
    server.Post("/pets/add-accessory",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Buy, _1, _2)));
    server.Post("/pets/accessory-bind",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Bind, _1, _2)));
    server.Post("/pets/accessory-unbind",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Unbind, _1, _2)));
}

} // namespace bf::server
