// Accounts, their coin balances and their sign-in tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/write_groups.h"

namespace bf::server {

class Database;

struct Account {
    std::string id;
    std::string username;
    std::string fullName;
    std::string passwordHash;
    std::int64_t coin = 0;
    bool admin = false;
    bool teacher = false;
};

// One row of the operator's list of accounts.
struct AccountListing {
    std::string username;
    std::string fullName;
    std::int64_t coin = 0;
    bool admin = false;
    std::int64_t createdAt = 0;
    bool teacher = false;
    // When its newest token expires (expired ones stay until the account's next login): the last
    // sign-in was a token's lifetime before. None when it holds no token.
    std::optional<std::int64_t> newestTokenExpiry;
};

class Accounts {
public:
    explicit Accounts(Database& database);

    // Without regard to case.
    std::optional<Account> byUserName(std::string_view userName);
    // The account holding an unexpired token with this digest.
    std::optional<Account> byTokenDigest(std::string_view digest, std::int64_t now);

    // The new account's id, or none when the user name is taken (without regard to case).
    std::optional<std::string> create(std::string_view userName, std::string_view fullName,
                                      std::string_view passwordHash, std::int64_t now);
    // Also drops the account's expired tokens.
    void addToken(std::string_view userId, std::string_view digest, std::int64_t expiresAt,
                  std::int64_t now);
    // Removes the account with its pets, tokens, classes and answers; false when it was already
    // gone.
    bool remove(std::string_view userId);

    // Adds to the balance of the account holding an unexpired token with this digest, in one
    // statement (it runs after every right answer); the account afterwards, or none.
    std::optional<Account> addCoinsByTokenDigest(std::string_view digest, std::int64_t now,
                                                 std::int64_t amount);
    // Sets the balance to `balance` when 0 <= balance <= the current one; the balance after.
    struct CoinChange {
        bool changed = false;
        std::int64_t balance = 0;
    };
    std::optional<CoinChange> lowerCoinsTo(std::string_view userId, std::int64_t balance);

    // False when there is no such user.
    bool setAdmin(std::string_view userName, bool admin);
    // The right to the teacher's page; taking it away also ends the account's page sessions.
    // False when there is no such user.
    bool setTeacher(std::string_view userName, bool teacher);
    // Replaces the password hash and ends every token of the account, in one write; false when
    // there is no such user.
    bool resetPassword(std::string_view userName, std::string_view passwordHash);
    // Every account, by user name.
    std::vector<AccountListing> list();

private:
    struct CoinGrant {
        std::string digest;
        std::int64_t now = 0;
        std::int64_t amount = 0;
    };
    // Many requests' coins in one statement, for a store that commits each write alone.
    std::vector<std::optional<Account>> grantCoins(const std::vector<CoinGrant>& grants);
    // One request's coins, in the simplest statement both stores understand.
    std::optional<Account> grantCoinsAlone(const CoinGrant& grant);

    Database& m_database;
    WriteGroups<CoinGrant, std::optional<Account>> m_coinGrants;
};

} // namespace bf::server
