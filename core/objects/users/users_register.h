// SPDX-License-Identifier: MIT
// The new-account form.
#pragma once

#include "json.h"

namespace bf {

struct UsersRegister {
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> fullName;
    std::optional<std::string> rePassword;

    Json toJson() const;
    // The first message that applies, or none when the form may be sent. Nothing is trimmed.
    std::optional<std::string> getValidate() const;
};

inline constexpr char kRequiredFieldsMessage[] = "Please input all required fields";
inline constexpr char kPasswordMismatchMessage[] = "Password and confirm password do not match";

} // namespace bf
