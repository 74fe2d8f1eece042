// SPDX-License-Identifier: MIT
// Picks the store from the command line: PostgreSQL when --database names one, else SQLite in
// the data folder. The login throttle goes with it: in the database when instances share it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "http/login_throttle.h"
#include "store/database.h"

namespace bf::server {

struct Store {
    std::unique_ptr<Database> database;
    std::unique_ptr<LoginThrottle> loginThrottle;
};

// `databaseUri` empty: SQLite in `dataFolder`, made there only when `mayCreate`; otherwise
// PostgreSQL through at most `databaseConnections` connections.
Store openStore(const std::string& databaseUri, const std::filesystem::path& dataFolder,
                int databaseConnections, bool mayCreate);

// The SQLite database of a data folder.
std::filesystem::path sqliteFile(const std::filesystem::path& dataFolder);

// True for the addresses --database takes: postgresql://… or postgres://…
bool isPostgresUri(std::string_view uri);
// True when the address carries a password (postgresql://user:secret@host/…).
bool uriHasPassword(std::string_view uri);

} // namespace bf::server
