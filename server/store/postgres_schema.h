// SPDX-License-Identifier: MIT
// The PostgreSQL layout and its migrations, numbered in the schema_version table.
#pragma once

namespace bf::server {

class Connection;

inline constexpr int kPostgresSchemaVersion = 4;

// Brings the database up to kPostgresSchemaVersion in one transaction; refuses a newer one.
// The caller makes sure no other instance migrates at the same time.
void migratePostgres(Connection& connection);

} // namespace bf::server
