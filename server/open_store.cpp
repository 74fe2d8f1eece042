// SPDX-License-Identifier: MIT
#include "open_store.h"

#include "http/memory_login_throttle.h"
#include "http/stored_login_throttle.h"
#include "store/postgres_database.h"
#include "store/sqlite_database.h"

namespace bf::server {

Store openStore(const std::string& databaseUri, const std::filesystem::path& dataFolder,
                int databaseConnections, bool mayCreate)
{
    Store store;
    if (databaseUri.empty()) {
        store.database = std::make_unique<SqliteDatabase>(sqliteFile(dataFolder), mayCreate);
        store.loginThrottle = std::make_unique<MemoryLoginThrottle>();
    } else {
        store.database = std::make_unique<PostgresDatabase>(
            databaseUri, static_cast<std::size_t>(databaseConnections));
        store.loginThrottle = std::make_unique<StoredLoginThrottle>(*store.database);
    }
    return store;
}

std::filesystem::path sqliteFile(const std::filesystem::path& dataFolder)
{
    return dataFolder / "brackenfold.sqlite3";
}

bool isPostgresUri(std::string_view uri)
{
    return uri.starts_with("postgresql://") || uri.starts_with("postgres://");
}

bool uriHasPassword(std::string_view uri)
{
    const auto scheme = uri.find("://");
    if (scheme == std::string_view::npos)
        return false;
    const auto authorityEnd = uri.find_first_of("/?", scheme + 3);
    const std::string_view authority = uri.substr(scheme + 3, authorityEnd - (scheme + 3));
    const auto at = authority.rfind('@');
    const bool inUserInfo = at != std::string_view::npos
                            && authority.substr(0, at).find(':') != std::string_view::npos;
    const bool inQuery = uri.find("password=") != std::string_view::npos;
    return inUserInfo || inQuery;
}

} // namespace bf::server
