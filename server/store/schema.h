// The database layout and its migrations, numbered by SQLite's user_version.
#pragma once

namespace bf::server {

class Connection;

inline constexpr int kSchemaVersion = 2;

// Brings the database up to kSchemaVersion in one transaction; refuses a newer database.
void migrate(Connection& connection);

} // namespace bf::server
