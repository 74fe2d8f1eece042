// SPDX-License-Identifier: MIT
// The signed-in player as the backend returns it; a User without token plays without an account.
#pragma once

#include "json.h"

namespace bf {

struct User {
    std::optional<std::string> id;
    std::optional<std::string> fullName;
    std::optional<std::string> token;
    std::optional<std::int64_t> coin;

    bool hasToken() const { return token.has_value(); }

    static User fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const User&) const = default;
};

} // namespace bf
