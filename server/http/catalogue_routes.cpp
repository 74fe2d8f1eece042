// SPDX-License-Identifier: MIT
// animals...: the catalogue, open to everybody, and the administrator's placement editor.
#include "http/accept_language.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "objects/pets/pet_accessory.h"
#include "rules/placement_rules.h"

namespace bf::server {

namespace {

void getAnimals(Services& services, const Request& request, Response& response)
{
    const std::string language = chosenLanguage(request.header("Accept-Language"),
                                                services.catalogue.languages(), Catalogue::kSeedLanguage);
    answerEncoded(response, services.catalogue.encodedAnswer(language));
    response.setHeader("Content-Language", language);
    // One address answers with a different body per language, so a cache must tell its copies
    // apart by Accept-Language.
    response.setHeader("Vary", "Accept-Language");
}

// The account is checked before the body is read, so a caller who is not an administrator gets 401
// or 403 whatever was sent. A refused placement leaves as an exception instead of an answer
// written here.
void storePlacement(Services& services, const Request& request,
                    Response& response)
{
    // When there is no account, signedIn() has already written the 401, so the response is left as
    // it is.
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    if (!account->admin) {
        answerFailure(response, 403, "Only an administrator may change where accessories sit");
        return;
    }
    const Json body = bodyObject(request);
    const PetAccessory placement = decoded([&] { return PetAccessory::fromJson(body); });
    const auto isKind = [&](std::string_view id) { return services.catalogue.isKind(id); };
    // This check comes before the catalogue is changed: a placement with a problem is never
    // stored.
    if (auto problem = placementProblem(placement, isKind))
        throw BadRequest(*problem);
    answerValue(response, json::array(services.catalogue.storePlacement(placement)));
}

} // namespace

// The handlers keep a reference to `services`, not a copy, so it must outlive the router. As a
// Memory route, the catalogue is answered on the I/O thread when the store is in process, and on
// the store pool otherwise.
void addCatalogueRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    // The catalogue is read before anyone signs in, and by players without an account.
    router.get("/animals", guarded(std::bind(getAnimals, std::ref(services), _1, _2)), Work::Memory);
    router.post("/animals/accessory", guarded(std::bind(storePlacement, std::ref(services), _1, _2)));
}

} // namespace bf::server
