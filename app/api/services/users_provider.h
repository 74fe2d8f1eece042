// SPDX-License-Identifier: MIT
// Accounts and coins on the backend. Each operation completes with its result or fails with the
// request runner's RequestFailed after the player has seen the message; none shows anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QFuture>

#include "json.h"
#include "objects/user.h"
#include "objects/users/users_register.h"

class UsersProvider {
public:
    // An absent text is sent as the empty text; an empty answer gives a blank User (no token).
    QFuture<bf::User> login(const std::optional<std::string>& username,
                            const std::optional<std::string>& password) const;
    QFuture<std::optional<bf::Json>> register_(const bf::UsersRegister& form) const;
    // The backend adds the quiz reward, 5 coins; the account afterwards, with the balance the
    // server holds.
    QFuture<std::optional<bf::User>> addCoin() const;
    // The signed-in account as the server holds it now (no token), asked in the background: no
    // overlay, no dialog, no signing out when it fails.
    QFuture<std::optional<bf::User>> me() const;
    // `coin` is the balance left after a purchase.
    QFuture<std::optional<bf::Json>> diffCoin(std::int64_t coin) const;
    // Deletes the signed-in account.
    QFuture<std::optional<bf::Json>> delete_() const;
};
