// SPDX-License-Identifier: MIT
#include "http/auth.h"

#include "http/child_messages.h"
#include "http/envelope.h"
#include "security/secrets.h"

#include "http/http_message.h"

#include <chrono>
#include <strings.h>

namespace bf::server {

namespace {

// The scheme matches in any letter case. A header with nothing after "Bearer " counts as having no
// token.
std::optional<std::string> bearerToken(const Request& request)
{
    const std::string header = request.header("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() <= scheme.size()
        || strncasecmp(header.c_str(), scheme.data(), scheme.size()) != 0)
        return std::nullopt;
    return header.substr(scheme.size());
}

} // namespace

// Uses the system clock because the result is compared with stored expiry times and turned into
// calendar days; a steady clock has no fixed starting point.
std::int64_t secondsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The account store is given only the token's digest and its expiry. The token itself goes back to
// the caller.
std::string Authenticator::issueToken(const std::string& userId)
{
    const std::string token = newToken();
    const std::int64_t now = secondsSinceEpoch();
    m_accounts.addToken(userId, tokenDigest(token), now + kTokenLifetimeSeconds, now);
    return token;
}

// On none the 401 is already written, so callers just return.
std::optional<Account> Authenticator::signedIn(const Request& request,
                                               Response& response)
{
    return withToken(request, response, [this](const std::string& digest) {
        return m_accounts.byTokenDigest(digest, secondsSinceEpoch());
    });
}

std::optional<Account> Authenticator::addCoins(const Request& request,
                                               Response& response, std::int64_t amount,
                                               RightAnswerCap& cap)
{
    // Tells the cap's refusal apart from an unknown token, since the work returns none for both.
    bool refused = false;
    auto account = withToken(request, response, [&](const std::string& digest) -> std::optional<Account> {
        // The cap is asked before any coins are added, so a refused answer leaves the balance
        // alone. It learns of a payment, and of the account behind the digest, only once the store
        // has made it.
        if (!cap.admit(digest)) {
            refused = true;
            return std::nullopt;
        }
        auto paid = m_accounts.addCoinsByTokenDigest(digest, secondsSinceEpoch(), amount);
        if (paid)
            cap.paid(digest, paid->id);
        return paid;
    });
    // withToken answered 401 for the missing account; the cap's refusal is a 429 instead.
    if (refused)
        answerFailure(response, 429, messages::tooManyRightAnswers(messageLanguage(request)));
    return account;
}

// Shared by signedIn and addCoins: finds the token, hands its digest to work and answers 401 when
// either step yields nothing. The work must not expect the raw token.
std::optional<Account> Authenticator::withToken(
    const Request& request, Response& response,
    const std::function<std::optional<Account>(const std::string& digest)>& work)
{
    const auto token = bearerToken(request);
    if (!token) {
        answerUnauthorized(response, "Please sign in: this request needs an account's token");
        return std::nullopt;
    }
    auto account = work(tokenDigest(*token));
    if (!account)
        answerUnauthorized(response, "Your sign-in has expired or is not valid. Please sign in again");
    return account;
}

} // namespace bf::server
