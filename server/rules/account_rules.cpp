// SPDX-License-Identifier: MIT
#include "rules/account_rules.h"

#include "rules/text_length.h"

#include <algorithm>

namespace bf::server {

std::optional<std::string> userNameProblem(const std::string& userName)
{
    const bool allowed = std::all_of(userName.begin(), userName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == '.';
    });
    if (!allowed || userName.size() < 3 || userName.size() > 32)
        return "The user name must be 3 to 32 characters long and use only letters, digits, "
               "\"_\", \"-\" and \".\"";
    return std::nullopt;
}

std::optional<std::string> fullNameProblem(const std::string& fullName)
{
    const std::size_t length = characterCount(fullName);
    if (length < 1 || length > 64 || hasControlCharacter(fullName))
        return "The display name must be 1 to 64 characters long";
    return std::nullopt;
}

std::optional<std::string> passwordProblem(const std::string& password)
{
    const std::size_t length = characterCount(password);
    if (length < 4 || length > 128)
        return "The password must be 4 to 128 characters long";
    return std::nullopt;
}

std::optional<std::string> accountProblem(const UsersRegister& form)
{
    if (auto message = form.getValidate())
        return message;
    if (auto message = userNameProblem(*form.username))
        return message;
    if (auto message = fullNameProblem(*form.fullName))
        return message;
    return passwordProblem(*form.password);
}

} // namespace bf::server
