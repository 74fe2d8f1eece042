// SPDX-License-Identifier: MIT
// pets/...: the signed-in player's pet of each animal kind and its accessories.
#include "http/child_messages.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "rules/pet_rules.h"

#include <algorithm>
#include <ctime>

namespace bf::server {

namespace {

// Each handler here first asks the authenticator for the account and stops when there is none,
// having handed it the response for that case. It then reads and checks the input, makes a single
// call on the pet store and turns the result into an answer. Bad input leaves as a BadRequest
// exception before the store is touched, while refusals by the store are answered in place.
// Buying, wearing and taking off an accessory share one handler, told apart by an action fixed
// when the route is registered. No state is kept between requests apart from the shared Services.
constexpr char kNoPet[] = "You have no pet of this animal kind yet";

// Uses gmtime_r, which fills the local `parts`; plain gmtime would return a buffer shared between
// threads. With a four-digit year the text is 20 characters plus the terminator, well within the
// 32 bytes.
std::string utcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The key is a parameter because adding and importing a pet read "animalId" while the other
// requests read "animal_id". A missing key is refused by requiredText before the catalogue is
// asked.
std::string knownKind(Services& services, const Json& body, std::string_view key)
{
    std::string kind = requiredText(body, key);
    if (!services.catalogue.isKind(kind))
        throw BadRequest("Unknown animal kind \"" + kind + "\"");
    return kind;
}

void getPet(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    // The kind is not looked up in the catalogue here; it goes to the store as sent, and only a
    // missing value is refused.
    const auto pet = services.pets.find(account->id, requiredQuery(request, "animal_id"));
    // Having no pet is an ordinary answer with a JSON null, not a 404 as in the handlers that
    // change a pet.
    answerValue(response, pet ? pet->toJson() : Json(nullptr));
}

void addPet(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::string kind = knownKind(services, body, "animalId");
    const std::string name = requiredText(body, "name");
    if (auto problem = petNameProblem(name))
        throw BadRequest(*problem);
    const PetWrite added = services.pets.add(account->id, kind, name, utcTimestamp());
    if (added.outcome == PetOutcome::AlreadyExists) {
        answerFailure(response, 409, "You already have a pet of this animal kind");
        return;
    }
    // The duplicate was answered above, so whatever other failure remains is reported as a
    // vanished account. Testing `added.pet` as well keeps the dereference below valid.
    if (added.outcome != PetOutcome::Done || !added.pet) {
        answerUnauthorized(response, "This account no longer exists");
        return;
    }
    answerValue(response, added.pet->toJson());
}

void updateAgeStage(Services& services, const Request& request,
                    Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::int64_t age = requiredInteger(body, "age");
    const std::string kind = knownKind(services, body, "animal_id");
    // The spelling canonicalStage returns, not the one the client sent, is what reaches the store.
    const auto stage = canonicalStage(requiredText(body, "stage"));
    if (!stage)
        throw BadRequest("'stage' must be \"Newborn\", \"Teenager\" or \"Adult\"");
    if (age < 0)
        throw BadRequest("'age' must not be negative");
    const PetWrite updated = services.pets.updateAgeStage(account->id, kind, age, *stage);
    // Every outcome other than Done is answered as a missing pet, so a new kind of failure in the
    // store would need its own branch here.
    if (updated.outcome != PetOutcome::Done || !updated.pet) {
        answerFailure(response, 404, kNoPet);
        return;
    }
    answerValue(response, updated.pet->toJson());
}

// The accessory lists of a pet raised without an account: known ids, each once, worn ones owned.
void checkGuestAccessories(const MyPets& pet)
{
    // Gathers the ids accepted so far, so that a repeated one is found by looking back. Owning a
    // and b while wearing b passes; wearing b twice fails on the second b, and wearing c fails at
    // once.
    std::vector<std::string> owned;
    for (const MyPetsAccessory& accessory : pet.accessories) {
        const std::string id = accessory.accessory_id.value_or("");
        if (!isShopAccessory(id))
            throw BadRequest("Unknown accessory \"" + id + "\"");
        if (std::find(owned.begin(), owned.end(), id) != owned.end())
            throw BadRequest("The accessory \"" + id + "\" is owned twice");
        owned.push_back(id);
    }
    std::vector<std::string> worn;
    for (const MyPetsAccessory& accessory : pet.accessoriesBind) {
        const std::string id = accessory.accessory_id.value_or("");
        // `owned` holds only ids that passed the shop check above, so being found in it also
        // proves that a worn id is known.
        if (std::find(owned.begin(), owned.end(), id) == owned.end())
            throw BadRequest("The pet wears \"" + id + "\" without owning it");
        if (std::find(worn.begin(), worn.end(), id) != worn.end())
            throw BadRequest("The accessory \"" + id + "\" is worn twice");
        worn.push_back(id);
    }
}

// A pet raised without an account comes along into a new one, with its coins, once: only into an
// account that has no pet and no coins yet, and only when the numbers add up the way honest play
// adds them up (every right answer paid, every accessory bought at its price).
void importGuest(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const std::int64_t coin = requiredInteger(body, "coin");
    const Json* petJson = json::field(body, "pet");
    if (!petJson || !petJson->is_object())
        throw BadRequest("'pet' must be an object");
    // Decodes the whole record, mainly for its accessory lists. The kind, name, stage and age are
    // then read again from the JSON, because the required... helpers refuse a missing field and
    // the record's fields may be empty.
    MyPets pet = decoded([&] { return MyPets::fromJson(*petJson); });
    const std::string kind = knownKind(services, *petJson, "animalId");
    pet.animalId = kind;
    const std::string name = requiredText(*petJson, "name");
    if (auto problem = petNameProblem(name))
        throw BadRequest(*problem);
    const auto stage = canonicalStage(requiredText(*petJson, "stage"));
    if (!stage)
        throw BadRequest("'stage' must be \"Newborn\", \"Teenager\" or \"Adult\"");
    pet.stage = *stage;
    // Also guarantees that the optional age holds a value, which the dereferences of `pet.age`
    // below rely on.
    pet.age = requiredInteger(*petJson, "age");
    // Must come before the balance is worked out: that takes the number of accessories, which
    // means something only once unknown and repeated ids are ruled out.
    checkGuestAccessories(pet);
    const auto honest = honestBalance(*stage, *pet.age, pet.accessories.size());
    if (!honest)
        throw BadRequest("The pet's age does not fit its stage");
    // The match must be exact; one coin too few is refused just like one too many. The message
    // spells out the stage, age and accessory count that led to the expected sum.
    if (coin != *honest)
        throw BadRequest("The coins do not add up: a " + *stage + " of age " + std::to_string(*pet.age)
                         + " with " + std::to_string(pet.accessories.size()) + " accessories has "
                         + std::to_string(*honest) + " coins");
    // Pet and coins go to the store in one call, and it is the store that decides whether the
    // account is still new enough. Nothing is checked beforehand here, so any outcome but Done
    // becomes the 409 below.
    const PetWrite imported = services.pets.importGuest(account->id, pet, coin, utcTimestamp());
    if (imported.outcome != PetOutcome::Done || !imported.pet) {
        answerFailure(response, 409, "This account already has a pet or coins: a pet can only come "
                                     "along into a new account");
        return;
    }
    answerValueWithBalance(response, imported.pet->toJson(), coin);
}

// Picks the store call in changeAccessory. addPetRoutes binds the value to a path, so the request
// body has no say in it.
enum class AccessoryAction { Buy, Bind, Unbind };

// Works in two switches: the first turns the action into a store call, the second turns the
// outcome into an answer. All three actions return the same AccessoryChange, so they share the
// failure answers, and only a purchase uses the balance on success.
void changeAccessory(Services& services, AccessoryAction action, const Request& request,
                     Response& response)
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
        // The price is handed to the store, and the refusal message below names the same constant,
        // so the two cannot drift apart.
        change = services.pets.addAccessory(account->id, kind, accessory, kAccessoryPrice);
        break;
    case AccessoryAction::Bind: change = services.pets.bind(account->id, kind, accessory); break;
    case AccessoryAction::Unbind: change = services.pets.unbind(account->id, kind, accessory); break;
    }
    switch (change.outcome) {
    case PetOutcome::Done:
        // A purchase also tells the balance it left: the game shows the server's coins.
        if (action == AccessoryAction::Buy)
            answerValueWithBalance(response, json::array(change.list), change.balance);
        else
            answerValue(response, json::array(change.list));
        return;
    case PetOutcome::NoPet: answerFailure(response, 404, kNoPet); return;
    case PetOutcome::AlreadyOwned:
        answerFailure(response, 409, "Your pet already has this accessory");
        return;
    case PetOutcome::NotOwned:
        answerFailure(response, 409, "Your pet does not have this accessory yet");
        return;
    case PetOutcome::NotEnoughCoins:
        // The only message here that follows the request's language. It uses `change.balance`, so
        // the store has to fill that in for this refusal too.
        answerFailure(response, 409,
                      messages::notEnoughCoins(messageLanguage(request), kAccessoryPrice, change.balance));
        return;
    // Not an outcome expected from an accessory change, so it leaves the switch and reaches the
    // 500 below. Leaving out a default lets the compiler warn when a new PetOutcome has no case.
    case PetOutcome::AlreadyExists: break;
    }
    answerFailure(response, 500, "Unexpected pet change outcome");
}

} // namespace

// std::bind copies its arguments, so std::ref is needed to make the handlers share the one
// Services, which must therefore outlive the router. The placeholders stand for the request and
// the response. None of the paths contains a character that Router takes for an expression, so
// they match exactly, and all run as Work::Store, the default.
void addPetRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    auto& s = services;
    router.get("/pets", guarded(std::bind(getPet, std::ref(s), _1, _2)));
    router.post("/pets/add", guarded(std::bind(addPet, std::ref(s), _1, _2)));
    router.post("/pets/update-age-stage", guarded(std::bind(updateAgeStage, std::ref(s), _1, _2)));
    router.post("/pets/import-guest", guarded(std::bind(importGuest, std::ref(s), _1, _2)));
    router.post("/pets/add-accessory",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Buy, _1, _2)));
    router.post("/pets/accessory-bind",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Bind, _1, _2)));
    router.post("/pets/accessory-unbind",
                guarded(std::bind(changeAccessory, std::ref(s), AccessoryAction::Unbind, _1, _2)));
}

} // namespace bf::server
