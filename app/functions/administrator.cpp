#include "functions/administrator.h"

#include "platform/deployment_config.h"

namespace {

std::optional<std::string>& administratorOverride()
{
    static std::optional<std::string> id;
    return id;
}

} // namespace

bool isAdministrator(const std::optional<bf::User>& user)
{
    const std::string administrator = administratorOverride().value_or(deployment::current().administratorId);
    return !administrator.empty() && user && user->id == administrator;
}

void setAdministratorIdForTests(std::optional<std::string> id)
{
    administratorOverride() = std::move(id);
}
