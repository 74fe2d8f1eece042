// SPDX-License-Identifier: MIT
// users/...: sign-in, new accounts, coins and deleting an account.
#include "http/child_messages.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "objects/user.h"
#include "rules/account_rules.h"
#include "rules/shop_rules.h"

namespace bf::server {

namespace {


// Each login or registration that gets this far costs a password hash.
bool hashAdmitted(Services& services, const Request& request, Response& response)
{
    if (services.signIns.admit(request.remoteAddress))
        return true;
    answerFailure(response, 429,
                  "Too many sign-ins from this address in a short time. Please wait a moment and "
                  "try again");
    return false;
}

Json userJson(const Account& account, std::optional<std::string> token = std::nullopt)
{
    return User{.id = account.id,
                .fullName = account.fullName,
                .token = std::move(token),
                .coin = account.coin}
        .toJson();
}

void login(Services& services, const Request& request, Response& response)
{
    const Json body = bodyObject(request);
    const std::string userName = decoded([&] { return json::text(body, "username"); }).value_or("");
    const std::string password = decoded([&] { return json::text(body, "password"); }).value_or("");

    // A name no account can have is refused before it costs a throttle entry or a hash.
    if (auto problem = userNameProblem(userName)) {
        answerFailure(response, 400, *problem);
        return;
    }
    // Counted per account and address: guesses from elsewhere, however timed, never lock a
    // child out at home or in class. A name cannot hold a space, so the key is unambiguous.
    const std::string throttled = userName + " " + addressKey(request.remoteAddress);
    const auto wait = services.loginThrottle.admit(throttled);
    if (wait.count() > 0) {
        answerFailure(response, 429, messages::tooManyWrongPasswords(messageLanguage(request), wait.count()));
        return;
    }
    if (!hashAdmitted(services, request, response))
        return;
    const auto account = services.accounts.byUserName(userName);
    bool accepted = false;
    if (account)
        accepted = services.passwords.verify(account->passwordHash, password);
    else
        services.passwords.verifyNobody(password); // the same time as for a real account
    if (!accepted) {
        answerFailure(response, 401, messages::loginRefused(messageLanguage(request)));
        return;
    }
    services.loginThrottle.recordSuccess(throttled);
    answerValue(response, userJson(*account, services.authenticator.issueToken(account->id)));
}

void registerAccount(Services& services, const Request& request,
                     Response& response)
{
    const Json body = bodyObject(request);
    const UsersRegister form = decoded([&] {
        return UsersRegister{.username = json::text(body, "username"),
                             .password = json::text(body, "password"),
                             .fullName = json::text(body, "fullName"),
                             .rePassword = json::text(body, "rePassword")};
    });
    if (auto problem = accountProblem(form)) {
        answerFailure(response, 400, *problem);
        return;
    }
    if (services.accounts.byUserName(*form.username)) {
        answerFailure(response, 409, messages::userNameTaken(messageLanguage(request)));
        return;
    }
    if (!hashAdmitted(services, request, response))
        return;
    const std::string hash = services.passwords.hash(*form.password);
    const auto id =
        services.accounts.create(*form.username, *form.fullName, hash, secondsSinceEpoch());
    if (!id) {
        answerFailure(response, 409, messages::userNameTaken(messageLanguage(request)));
        return;
    }
    answerValue(response, User{.id = *id, .fullName = *form.fullName, .coin = 0}.toJson());
}

void addCoin(Services& services, const Request& request, Response& response)
{
    // The quiz's reward is fixed: whatever number is sent, a right answer is worth 5 coins.
    const auto account =
        services.authenticator.addCoins(request, response, kCoinsPerRightAnswer, services.rightAnswers);
    if (account)
        answerValue(response, userJson(*account));
}

void diffCoin(Services& services, const Request& request, Response& response)
{
    auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const std::int64_t wanted = requiredInteger(bodyObject(request), "coin");
    const auto change = services.accounts.lowerCoinsTo(account->id, wanted);
    if (!change) {
        answerUnauthorized(response, "This account no longer exists");
        return;
    }
    if (!change->changed) {
        answerFailure(response, 400,
                      "The new balance must be between 0 and the current balance of "
                          + std::to_string(change->balance) + " coins");
        return;
    }
    account->coin = change->balance;
    answerValue(response, userJson(*account));
}

// The signed-in account as login answers it, without a new token: the game asks at start and
// when it comes back, so that every computer shows the coins the server holds.
void me(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (account)
        answerValue(response, userJson(*account));
}

void deleteAccount(Services& services, const Request& request,
                   Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    services.accounts.remove(account->id);
    answerValue(response, nullptr);
}

} // namespace

void addAccountRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    router.post("/users/login", guarded(std::bind(login, std::ref(services), _1, _2)), Work::Hashing);
    router.post("/users/register", guarded(std::bind(registerAccount, std::ref(services), _1, _2)),
                Work::Hashing);
    router.get("/users/me", guarded(std::bind(me, std::ref(services), _1, _2)));
    router.post("/users/add-coin", guarded(std::bind(addCoin, std::ref(services), _1, _2)));
    router.post("/users/diff-coin", guarded(std::bind(diffCoin, std::ref(services), _1, _2)));
    router.del("/users/delete", guarded(std::bind(deleteAccount, std::ref(services), _1, _2)));
}

} // namespace bf::server
