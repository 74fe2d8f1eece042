// SPDX-License-Identifier: MIT
// What a new account must satisfy beyond the game's own form check.
#pragma once

#include <optional>
#include <string>

#include "objects/users/users_register.h"

namespace bf::server {

// The form check the game runs (same messages), then the server's limits. None: acceptable.
std::optional<std::string> accountProblem(const UsersRegister& form);

std::optional<std::string> userNameProblem(const std::string& userName);
std::optional<std::string> fullNameProblem(const std::string& fullName);
std::optional<std::string> passwordProblem(const std::string& password);

} // namespace bf::server
