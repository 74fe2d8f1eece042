// SPDX-License-Identifier: MIT
#include "objects/user.h"

namespace bf {

User User::fromJson(const Json& object)
{
    json::requireObject(object, "User");
    // The token must stay optional because hasToken() tests presence alone: a default of "" would
    // make a player without an account look signed in.
    return User{
        .id = json::text(object, "id"),
        .fullName = json::text(object, "fullName"),
        .token = json::text(object, "token"),
        .coin = json::integer(object, "coin"),
    };
}

Json User::toJson() const
{
    Json out = Json::object();
    out["id"] = json::optional(id);
    out["fullName"] = json::optional(fullName);
    out["token"] = json::optional(token);
    out["coin"] = json::optional(coin);
    return out;
}

} // namespace bf
