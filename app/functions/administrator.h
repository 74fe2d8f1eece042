// SPDX-License-Identifier: MIT
// Who may place accessories: the user whose id equals the deployment's administrator id, as
// exact text. An empty setting means nobody.
#pragma once

#include <optional>
#include <string>

#include "objects/user.h"

bool isAdministrator(const std::optional<bf::User>& user);
