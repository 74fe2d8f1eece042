// SPDX-License-Identifier: MIT
#include "functions/administrator.h"

#include "platform/deployment_config.h"

// Compares the user's id with the setting, which is read on each call; no user gives false.
bool isAdministrator(const std::optional<bf::User>& user)
{
    const std::string administrator = deployment::current().administratorId;
    return !administrator.empty() && user && user->id == administrator;
}
