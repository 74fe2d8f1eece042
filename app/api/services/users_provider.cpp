// SPDX-License-Identifier: MIT
#include "api/services/users_provider.h"

#include "api/api.h"
#include "functions/get_data_api.h"
#include "rules/shop_rules.h"


// Sends the account and coin requests through GetDataAPI, with signing in, adding coins and asking
// for the account all parsed into a User by the same function. Only login unwraps its optional
// result, so its caller has to look into the user to see whether an account came back.
QFuture<bf::User> UsersProvider::login(const std::optional<std::string>& username,
                                       const std::optional<std::string>& password) const
{
    bf::Json body = bf::Json::object();
    body["username"] = username.value_or("");
    body["password"] = password.value_or("");
    return GetDataAPI<bf::User>(api("users/login"), GetDataAPIMethod::post, &bf::User::fromJson)
        .call(std::move(body))
        .then([](const std::optional<bf::User>& user) { return user.value_or(bf::User{}); });
}

QFuture<std::optional<bf::Json>> UsersProvider::register_(const bf::UsersRegister& form) const
{
    return GetDataAPI<bf::Json>(api("users/register"), GetDataAPIMethod::post).call(form.toJson());
}

QFuture<std::optional<bf::User>> UsersProvider::addCoin() const
{
    bf::Json body = bf::Json::object();
    // An amount to add, whereas diffCoin sends the remaining balance under the same key: 5 here
    // means five more, 5 there means five left.
    body["coin"] = bf::kCoinsPerRightAnswer;
    return GetDataAPI<bf::User>(api("users/add-coin"), GetDataAPIMethod::post, &bf::User::fromJson)
        .call(std::move(body));
}

QFuture<std::optional<bf::User>> UsersProvider::me() const
{
    return GetDataAPI<bf::User>(api("users/me"), GetDataAPIMethod::get, &bf::User::fromJson).inBackground().call();
}

QFuture<std::optional<bf::Json>> UsersProvider::diffCoin(std::int64_t coin) const
{
    bf::Json body = bf::Json::object();
    body["coin"] = coin;
    return GetDataAPI<bf::Json>(api("users/diff-coin"), GetDataAPIMethod::post).call(std::move(body));
}

QFuture<std::optional<bf::Json>> UsersProvider::delete_() const
{
    // Sends no body, so the call itself does not name the account to delete.
    return GetDataAPI<bf::Json>(api("users/delete"), GetDataAPIMethod::delete_).call();
}
