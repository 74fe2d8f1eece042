// SPDX-License-Identifier: MIT
#include "objects/users/users_register.h"

namespace bf {

Json UsersRegister::toJson() const
{
    Json out = Json::object();
    out["username"] = json::optional(username);
    out["password"] = json::optional(password);
    out["fullName"] = json::optional(fullName);
    out["rePassword"] = json::optional(rePassword);
    return out;
}

std::optional<std::string> UsersRegister::getValidate() const
{
    // Visits the fields through pointers, so no text is copied. Passing this loop also guarantees
    // that both passwords hold a value, which the dereferences in the comparison below rely on;
    // the order must stay.
    for (const auto* field : {&username, &password, &fullName, &rePassword}) {
        if (!*field || (*field)->empty())
            return kRequiredFieldsMessage;
    }
    if (*password != *rePassword)
        return kPasswordMismatchMessage;
    return std::nullopt;
}

} // namespace bf
