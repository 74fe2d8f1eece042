// SPDX-License-Identifier: MIT
#include "api/api.h"

#include "address.h"
#include "api/services/animals_provider.h"
#include "api/services/classes_provider.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "platform/deployment_config.h"

namespace {

// Turns the deployment's backend address into request URLs and hands out the stateless service
// clients. The address object is built anew for each call, so no URL part is cached here.
bf::BackendAddress backend()
{
    return bf::BackendAddress(deployment::current().backendBaseUrl);
}

} // namespace

QUrl uri()
{
    // Strict parsing expects text that is already percent-encoded; malformed text gives an invalid
    // QUrl instead of a repaired one.
    return QUrl::fromEncoded(QByteArray::fromStdString(bf::encodeAddress(backend().uri())), QUrl::StrictMode);
}

QUrl api(std::string_view path)
{
    return QUrl::fromEncoded(QByteArray::fromStdString(backend().api(path)), QUrl::StrictMode);
}

UsersProvider API::users()
{
    return UsersProvider();
}

PetsProvider API::pets()
{
    return PetsProvider();
}

AnimalsProvider API::animals()
{
    return AnimalsProvider();
}

ClassesProvider API::classes()
{
    return ClassesProvider();
}
