// SPDX-License-Identifier: MIT
// Sign-ins to the teacher's web page: a cookie's session, kept as the digest of its value, with
// the CSRF token its forms carry. Rows, not memory, so that every instance of a cluster knows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/accounts.h"

namespace bf::server {

class Database;

struct PageSession {
    Account account;
    std::string csrf;
};

class PageSessions {
public:
    explicit PageSessions(Database& database) : m_database(database) {}

    // Also drops the account's expired sessions.
    void create(std::string_view userId, std::string_view digest, std::string_view csrf,
                std::int64_t expiresAt, std::int64_t now);
    // The unexpired session with this digest, with its account as it is now.
    std::optional<PageSession> find(std::string_view digest, std::int64_t now);
    void remove(std::string_view digest);

private:
    Database& m_database;
};

} // namespace bf::server
