// SPDX-License-Identifier: MIT
#include "store/sqlite_schema.h"

#include "store/sqlite_database.h"

namespace bf::server {

namespace {

constexpr const char* kVersion1 = R"sql(
CREATE TABLE users (
    id            TEXT PRIMARY KEY,
    username      TEXT NOT NULL UNIQUE COLLATE NOCASE,
    full_name     TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    coin          INTEGER NOT NULL DEFAULT 0 CHECK (coin >= 0),
    is_admin      INTEGER NOT NULL DEFAULT 0,
    created_at    INTEGER NOT NULL
);
CREATE TABLE tokens (
    hash       TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX tokens_by_user ON tokens(user_id);
CREATE TABLE pets (
    id                TEXT PRIMARY KEY,
    user_id           TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    animal_id         TEXT NOT NULL,
    name              TEXT NOT NULL,
    age               INTEGER NOT NULL,
    stage             TEXT NOT NULL,
    creation_time     TEXT NOT NULL,
    concurrency_stamp TEXT NOT NULL,
    UNIQUE (user_id, animal_id)
);
CREATE TABLE pet_accessories (
    pet_id       TEXT NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    accessory_id TEXT NOT NULL,
    owned_order  INTEGER NOT NULL,
    bound_order  INTEGER,
    PRIMARY KEY (pet_id, accessory_id)
);
CREATE TABLE animals (
    position INTEGER PRIMARY KEY,
    id       TEXT NOT NULL UNIQUE,
    body     TEXT NOT NULL
);
CREATE TABLE placements (
    animal_id         TEXT NOT NULL,
    accessory_id      TEXT NOT NULL,
    animal_stage      INTEGER NOT NULL,
    animal_stage_grow INTEGER NOT NULL,
    width             REAL,
    x                 REAL,
    y                 REAL,
    rotate            REAL,
    PRIMARY KEY (animal_id, accessory_id, animal_stage, animal_stage_grow)
);
CREATE TABLE seeds (
    name TEXT PRIMARY KEY,
    hash TEXT NOT NULL
);
)sql";

// The catalogue's texts in other languages, one body for each language and kind.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE animal_texts (
    language TEXT NOT NULL,
    id       TEXT NOT NULL,
    body     TEXT NOT NULL,
    PRIMARY KEY (language, id)
);
)sql";

int userVersion(Connection& connection)
{
    Statement statement = connection.prepare("PRAGMA user_version");
    statement.step();
    return static_cast<int>(statement.integer(0));
}

} // namespace

void migrateSqlite(Connection& connection)
{
    SqliteTransaction transaction(connection);
    const int version = userVersion(connection);
    if (version > kSqliteSchemaVersion)
        throw StoreError("the database was written by a newer brackenfold-server (schema "
                         + std::to_string(version) + ", this one knows "
                         + std::to_string(kSqliteSchemaVersion) + ")");
    if (version < 1)
        connection.exec(kVersion1);
    if (version < 2)
        connection.exec(kVersion2);
    connection.exec(("PRAGMA user_version = " + std::to_string(kSqliteSchemaVersion)).c_str());
    transaction.commit();
}

} // namespace bf::server
