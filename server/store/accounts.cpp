/*
 * Keeps user accounts, their coin balances and their sign-in tokens in the database. Reads take a
 * connection and turn rows into structs, while changes run inside a write of the Database, so the
 * steps of one change belong together. Tokens are handled only as digests, and a token counts
 * while its expiry lies after the time the caller passes in. Coin grants take one of two paths:
 * straight to a single-row statement, or through a write group that merges the grants of several
 * requests and hands each its own result.
 */
#include "store/accounts.h"

#include "security/secrets.h"
#include "store/class_answers.h"
#include "store/database.h"
#include "store/sql_arrays.h"

#include <map>

namespace bf::server {

namespace {

// Reads by position, so each query that feeds it must select id, username, full name, password
// hash, coin, admin and teacher in this order. The grouped coin statement appends its digest as
// column 7, after these.
Account accountFrom(const Statement& row)
{
    return Account{.id = row.text(0),
                   .username = row.text(1),
                   .fullName = row.text(2),
                   .passwordHash = row.text(3),
                   .coin = row.integer(4),
                   .admin = row.integer(5) != 0,
                   .teacher = row.integer(6) != 0};
}

// Enough for every request one instance has in flight at once.
constexpr std::size_t kMaxCoinGroup = 256;

} // namespace

// The group's callback captures this object's address, so an Accounts must stay where it was
// constructed for as long as grants are submitted.
Accounts::Accounts(Database& database)
    : m_database(database),
      m_coinGrants(kMaxCoinGroup, [this](const std::vector<CoinGrant>& grants) {
          return grantCoins(grants);
      })
{
}

std::optional<Account> Accounts::byUserName(std::string_view userName)
{
    // Declared before the statement, so that the connection outlives what is prepared on it.
    auto connection = m_database.connection();
    Statement select = connection->prepare(
        "SELECT id, username, full_name, password_hash, coin, is_admin, is_teacher FROM users "
        "WHERE username = ?1");
    select.bind(1, userName);
    if (!select.step())
        return std::nullopt;
    return accountFrom(select);
}

std::optional<Account> Accounts::byTokenDigest(std::string_view digest, std::int64_t now)
{
    auto connection = m_database.connection();
    // The comparison is strict: a token whose expiry equals `now` is already refused. addToken
    // deletes with <=, so it removes exactly the tokens this query would no longer accept.
    Statement select = connection->prepare(
        "SELECT u.id, u.username, u.full_name, u.password_hash, u.coin, u.is_admin, u.is_teacher "
        "FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.hash = ?1 AND t.expires_at > ?2");
    select.bind(1, digest).bind(2, now);
    if (!select.step())
        return std::nullopt;
    return accountFrom(select);
}

std::optional<std::string> Accounts::create(std::string_view userName, std::string_view fullName,
                                            std::string_view passwordHash, std::int64_t now)
{
    // The test for a taken name and the insert share one write, so the answer of the first still
    // belongs to the second. A taken name leaves the table untouched.
    return m_database.write([&](Connection& connection) -> std::optional<std::string> {
        {
            Statement taken = connection.prepare("SELECT 1 FROM users WHERE username = ?1");
            taken.bind(1, userName);
            if (taken.step())
                return std::nullopt;
        }
        // The id is made here and not by the database, so it can be returned without reading the
        // row back. A new account starts with no coins and without admin rights.
        const std::string id = newUuid();
        connection
            .prepare("INSERT INTO users (id, username, full_name, password_hash, coin, is_admin, "
                      "created_at) VALUES (?1, ?2, ?3, ?4, 0, 0, ?5)")
            .bind(1, id)
            .bind(2, userName)
            .bind(3, fullName)
            .bind(4, passwordHash)
            .bind(5, now)
            .run();
        return id;
    });
}

void Accounts::addToken(std::string_view userId, std::string_view digest, std::int64_t expiresAt,
                        std::int64_t now)
{
    // Clearing out expired tokens at each sign-in keeps an account's rows from piling up; its
    // tokens that are still valid stay, so several sign-ins can exist side by side.
    m_database.write([&](Connection& connection) {
        connection.prepare("DELETE FROM tokens WHERE user_id = ?1 AND expires_at <= ?2")
            .bind(1, userId)
            .bind(2, now)
            .run();
        connection.prepare("INSERT INTO tokens (hash, user_id, expires_at) VALUES (?1, ?2, ?3)")
            .bind(1, digest)
            .bind(2, userId)
            .bind(3, expiresAt)
            .run();
    });
}

bool Accounts::remove(std::string_view userId)
{
    return m_database.write([&](Connection& connection) -> bool {
        // The question totals of the child's class are not the child's rows: they are counted
        // again without the child's answers.
        forgetClassMember(connection, userId);
        connection.prepare("DELETE FROM users WHERE id = ?1").bind(1, userId).run();
        const bool removed = connection.changes() > 0;
        return removed;
    });
}

std::optional<Account> Accounts::addCoinsByTokenDigest(std::string_view digest, std::int64_t now,
                                                      std::int64_t amount)
{
    CoinGrant grant{.digest = std::string(digest), .now = now, .amount = amount};
    // A store that groups commits itself gains nothing from merging here, so the grant runs alone.
    // Otherwise it is submitted to the write group, which calls grantCoins with the grants it has
    // collected.
    if (!m_database.groupsCommits())
        return m_coinGrants.submit(std::move(grant));
    return grantCoinsAlone(grant);
}

std::optional<Account> Accounts::grantCoinsAlone(const CoinGrant& grant)
{
    // Token check, addition and reading back are one statement, so no other write can slip between
    // them. With 10 coins and an amount of 5, RETURNING gives the account with 15.
    return m_database.writeStatement([&](Connection& connection) -> std::optional<Account> {
        Statement update = connection.prepare(
            "UPDATE users SET coin = coin + ?3 WHERE id = "
            "(SELECT user_id FROM tokens WHERE hash = ?1 AND expires_at > ?2) "
            "RETURNING id, username, full_name, password_hash, coin, is_admin, is_teacher");
        update.bind(1, grant.digest).bind(2, grant.now).bind(3, grant.amount);
        // No row means that the digest is unknown or its token has expired; nothing was added.
        if (!update.step())
            return std::nullopt;
        // The account is copied out before run() is called on the same statement, because the
        // row's columns are read from the statement itself.
        Account account = accountFrom(update);
        update.run();
        return account;
    });
}

// Returns one result for each grant, in the order of the grants, since the write group has to
// match results to requests by position.
std::vector<std::optional<Account>> Accounts::grantCoins(const std::vector<CoinGrant>& grants)
{
    // A write that found nobody else writing goes alone: the one-row statement costs PostgreSQL
    // a good deal less than the group's, and most groups are of one when few play at once.
    if (grants.size() == 1)
        return {grantCoinsAlone(grants.front())};
    // Three parallel arrays: the same position in each belongs to the same grant. Numbers travel
    // as decimal text and are cast to bigint in the SQL.
    std::vector<std::string> digests, nows, amounts;
    for (const CoinGrant& grant : grants) {
        digests.push_back(grant.digest);
        nows.push_back(std::to_string(grant.now));
        amounts.push_back(std::to_string(grant.amount));
    }
    std::map<std::string, Account, std::less<>> byDigest;
    // Amounts are summed per user before the update, because PostgreSQL applies only one joined
    // row to each updated row. Two grants of 5 and 3 for a user with 10 coins add 8 once, and both
    // requests see 18. The update refers to `locked` so that the ordered row locks are really
    // taken.
    m_database.writeStatement([&](Connection& connection) {
        byDigest.clear(); // a retried attempt starts over
        // Only stores that commit each write alone come here, and that is PostgreSQL: its
        // arrays carry the whole group in one statement. The accounts are locked in the order
        // of their ids, so that two instances' groups wait for each other instead of
        // deadlocking. Each request learns its account as the whole group left it.
        Statement update = connection.prepare(
            "WITH grants AS ("
            "  SELECT * FROM unnest(?1::text[], ?2::bigint[], ?3::bigint[]) AS g(hash, now, amount)), "
            "owners AS ("
            "  SELECT grants.hash, tokens.user_id, grants.amount FROM grants"
            "  JOIN tokens ON tokens.hash = grants.hash AND tokens.expires_at > grants.now), "
            "locked AS MATERIALIZED ("
            "  SELECT id FROM users WHERE id IN (SELECT user_id FROM owners) ORDER BY id FOR UPDATE), "
            "updated AS ("
            "  UPDATE users SET coin = users.coin + added.amount"
            "  FROM (SELECT user_id, SUM(amount)::bigint AS amount FROM owners GROUP BY user_id) AS added"
            "  WHERE users.id = added.user_id AND users.id IN (SELECT id FROM locked)"
            "  RETURNING users.id, users.username, users.full_name, users.password_hash,"
            "    users.coin, users.is_admin, users.is_teacher) "
            "SELECT updated.id, updated.username, updated.full_name, updated.password_hash,"
            "  updated.coin, updated.is_admin, updated.is_teacher, owners.hash "
            "FROM owners JOIN updated ON updated.id = owners.user_id");
        update.bind(1, postgresArray(digests)).bind(2, postgresArray(nows)).bind(3, postgresArray(amounts));
        // There is one row per matched grant, so a digest that occurs twice comes back twice with
        // the same account, and overwriting the entry changes nothing.
        while (update.step())
            byDigest.insert_or_assign(update.text(7), accountFrom(update));
        return true;
    });
    std::vector<std::optional<Account>> accounts;
    accounts.reserve(grants.size());
    // The rows arrive in no particular order, so results are put back in the order of the grants
    // by digest. A digest missing from the map had no valid token and gets none, without affecting
    // the others in the group.
    for (const CoinGrant& grant : grants) {
        const auto found = byDigest.find(grant.digest);
        accounts.push_back(found == byDigest.end() ? std::nullopt : std::optional(found->second));
    }
    return accounts;
}

std::optional<Accounts::CoinChange> Accounts::lowerCoinsTo(std::string_view userId,
                                                           std::int64_t balance)
{
    return m_database.write([&](Connection& connection) -> std::optional<CoinChange> {
        // One conditional statement, so a coin added meanwhile is never overwritten.
        connection.prepare("UPDATE users SET coin = ?2 WHERE id = ?1 AND coin >= ?2 AND ?2 >= 0")
            .bind(1, userId)
            .bind(2, balance)
            .run();
        // From a balance of 50, a request for 30 changes it and returns 30. A request for 50 also
        // counts as changed, because the row matched. Requests for 80 or -1 match no row and fall
        // through to the read below.
        if (connection.changes() > 0)
            return CoinChange{.changed = true, .balance = balance};
        Statement select = connection.prepare("SELECT coin FROM users WHERE id = ?1");
        select.bind(1, userId);
        // Tells a refused amount from a missing user: only the latter returns none, while a
        // refusal reports the balance as it stands.
        if (!select.step())
            return std::nullopt;
        return CoinChange{.changed = false, .balance = select.integer(0)};
    });
}

bool Accounts::setAdmin(std::string_view userName, bool admin)
{
    return m_database.write([&](Connection& connection) -> bool {
        connection.prepare("UPDATE users SET is_admin = ?2 WHERE username = ?1")
            .bind(1, userName)
            .bind(2, std::int64_t{admin ? 1 : 0})
            .run();
        // Counts rows matched, not values altered, so granting a right that the user already has
        // still returns true.
        const bool found = connection.changes() > 0;
        return found;
    });
}

bool Accounts::setTeacher(std::string_view userName, bool teacher)
{
    return m_database.write([&](Connection& connection) -> bool {
        connection.prepare("UPDATE users SET is_teacher = ?2 WHERE username = ?1")
            .bind(1, userName)
            .bind(2, std::int64_t{teacher ? 1 : 0})
            .run();
        // Read before the DELETE below, so that the result tells whether the user exists and not
        // whether any sessions were removed.
        const bool found = connection.changes() > 0;
        if (found && !teacher) {
            // Without the right, the teacher's page is closed to them at once.
            connection.prepare("DELETE FROM class_sessions WHERE user_id = "
                               "(SELECT id FROM users WHERE username = ?1)")
                .bind(1, userName)
                .run();
        }
        return found;
    });
}

bool Accounts::resetPassword(std::string_view userName, std::string_view passwordHash)
{
    return m_database.write([&](Connection& connection) -> bool {
        std::string id;
        {
            // The id is looked up first because tokens are tied to the user's id, not to the name.
            // An unknown name leaves before anything is written.
            Statement select = connection.prepare("SELECT id FROM users WHERE username = ?1");
            select.bind(1, userName);
            if (!select.step())
                return false;
            id = select.text(0);
        }
        connection.prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1")
            .bind(1, id)
            .bind(2, passwordHash)
            .run();
        // In the same write as the new hash, so there is no moment at which the new password is
        // stored while tokens issued under the old one still work.
        connection.prepare("DELETE FROM tokens WHERE user_id = ?1").bind(1, id).run();
        return true;
    });
}

std::vector<AccountListing> Accounts::list()
{
    auto connection = m_database.connection();
    // Sorting by the lower-case name puts "anna" before "Bert"; the exact name then settles the
    // order of names that differ only in case. The subquery yields one value per user, so an
    // account with several tokens is still listed once.
    Statement select = connection->prepare(
        "SELECT u.username, u.full_name, u.coin, u.is_admin, u.created_at, u.is_teacher, "
        "(SELECT max(t.expires_at) FROM tokens t WHERE t.user_id = u.id) "
        "FROM users u ORDER BY lower(u.username), u.username");
    std::vector<AccountListing> accounts;
    while (select.step()) {
        AccountListing account{.username = select.text(0),
                               .fullName = select.text(1),
                               .coin = select.integer(2),
                               .admin = select.integer(3) != 0,
                               .createdAt = select.integer(4),
                               .teacher = select.integer(5) != 0};
        // max() over no rows is NULL, so an account without tokens keeps its expiry empty instead
        // of showing 0, which would read as a date in 1970.
        if (!select.isNull(6))
            account.newestTokenExpiry = select.integer(6);
        accounts.push_back(std::move(account));
    }
    return accounts;
}

} // namespace bf::server
