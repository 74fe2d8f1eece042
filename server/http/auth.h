// SPDX-License-Identifier: MIT
// Bearer tokens: issued at login, checked on every other operation.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "http/right_answer_cap.h"
#include "store/accounts.h"

#include "http/http_message.h"

namespace bf::server {

inline constexpr std::int64_t kTokenLifetimeSeconds = 30LL * 24 * 60 * 60;

class Authenticator {
public:
    explicit Authenticator(Accounts& accounts) : m_accounts(accounts) {}

    // A new token for the account; only its digest is stored.
    std::string issueToken(const std::string& userId);
    // The signed-in account, or none after answering 401.
    std::optional<Account> signedIn(const Request& request, Response& response);
    // Adds coins to the signed-in account, checking its token in the same step; the account
    // afterwards, or none after answering 401.
    // `cap` may refuse it first (429, nothing added).
    std::optional<Account> addCoins(const Request& request, Response& response,
                                    std::int64_t amount, RightAnswerCap& cap);

private:
    // The account `work` finds for the request's token digest, or none after answering 401.
    std::optional<Account> withToken(
        const Request& request, Response& response,
        const std::function<std::optional<Account>(const std::string& digest)>& work);

    Accounts& m_accounts;
};

std::int64_t secondsSinceEpoch();

} // namespace bf::server
