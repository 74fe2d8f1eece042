// SPDX-License-Identifier: MIT
// The SQLite layout and its migrations, numbered by SQLite's user_version.
#pragma once

namespace bf::server {

class Connection;

inline constexpr int kSqliteSchemaVersion = 4;

// Brings the database up to kSqliteSchemaVersion in one transaction; refuses a newer database.
void migrateSqlite(Connection& connection);

} // namespace bf::server
