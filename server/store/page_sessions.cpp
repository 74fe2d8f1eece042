// SPDX-License-Identifier: MIT
#include "store/page_sessions.h"

#include "store/database.h"

namespace bf::server {

void PageSessions::create(std::string_view userId, std::string_view digest, std::string_view csrf,
                          std::int64_t expiresAt, std::int64_t now)
{
    // Clean-up and insert share one transaction: if the insert fails, the old rows are not dropped
    // either.
    m_database.write([&](Connection& connection) {
        // Only this account's rows go. The limit mirrors the one in find: a session with
        // expires_at 1000 stops being found at now 1000, the same moment it may be deleted here,
        // so no live session is lost.
        connection.prepare("DELETE FROM class_sessions WHERE user_id = ?1 AND expires_at <= ?2")
            .bind(1, userId)
            .bind(2, now)
            .run();
        connection
            .prepare("INSERT INTO class_sessions (hash, user_id, csrf, expires_at) "
                     "VALUES (?1, ?2, ?3, ?4)")
            .bind(1, digest)
            .bind(2, userId)
            .bind(3, csrf)
            .bind(4, expiresAt)
            .run();
    });
}

std::optional<PageSession> PageSessions::find(std::string_view digest, std::int64_t now)
{
    auto connection = m_database.connection();
    // The inner join reads the account at each call, so a changed balance or right shows at once,
    // and a session whose account row is gone yields nothing.
    Statement select = connection->prepare(
        "SELECT u.id, u.username, u.full_name, u.password_hash, u.coin, u.is_admin, u.is_teacher, "
        "s.csrf FROM class_sessions s JOIN users u ON u.id = s.user_id "
        "WHERE s.hash = ?1 AND s.expires_at > ?2");
    select.bind(1, digest).bind(2, now);
    if (!select.step())
        return std::nullopt;
    // The column numbers follow the select list; csrf comes from the session row.
    return PageSession{.account = Account{.id = select.text(0),
                                          .username = select.text(1),
                                          .fullName = select.text(2),
                                          .passwordHash = select.text(3),
                                          .coin = select.integer(4),
                                          .admin = select.integer(5) != 0,
                                          .teacher = select.integer(6) != 0},
                       .csrf = select.text(7)};
}

void PageSessions::remove(std::string_view digest)
{
    m_database.write([&](Connection& connection) {
        // A digest without a row deletes nothing and raises no error.
        connection.prepare("DELETE FROM class_sessions WHERE hash = ?1").bind(1, digest).run();
    });
}

} // namespace bf::server
