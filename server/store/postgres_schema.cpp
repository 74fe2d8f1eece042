// SPDX-License-Identifier: MIT
#include "store/postgres_schema.h"

#include "store/database.h"

namespace bf::server {

namespace {

// The same tables as the SQLite store, so the same statements run on both:
// - user names are unique without regard to case through a case-insensitive collation, as
//   SQLite's NOCASE does;
// - placements keep the order they were stored in through a column named rowid, which SQLite
//   has on its own;
// - login_throttle holds the counters every instance shares;
// - catalogue_version changes with every change to animals or placements, so each instance
//   knows when its cached catalogue is stale.
constexpr const char* kVersion1 = R"sql(
CREATE COLLATION brackenfold_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
CREATE TABLE users (
    id            TEXT PRIMARY KEY,
    username      TEXT COLLATE brackenfold_nocase NOT NULL UNIQUE,
    full_name     TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    coin          BIGINT NOT NULL DEFAULT 0 CHECK (coin >= 0),
    is_admin      INTEGER NOT NULL DEFAULT 0,
    created_at    BIGINT NOT NULL
);
CREATE TABLE tokens (
    hash       TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at BIGINT NOT NULL
);
CREATE INDEX tokens_by_user ON tokens(user_id);
CREATE TABLE pets (
    id                TEXT PRIMARY KEY,
    user_id           TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    animal_id         TEXT NOT NULL,
    name              TEXT NOT NULL,
    age               BIGINT NOT NULL,
    stage             TEXT NOT NULL,
    creation_time     TEXT NOT NULL,
    concurrency_stamp TEXT NOT NULL,
    UNIQUE (user_id, animal_id)
);
CREATE TABLE pet_accessories (
    pet_id       TEXT NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    accessory_id TEXT NOT NULL,
    owned_order  BIGINT NOT NULL,
    bound_order  BIGINT,
    PRIMARY KEY (pet_id, accessory_id)
);
CREATE TABLE animals (
    position BIGINT PRIMARY KEY,
    id       TEXT NOT NULL UNIQUE,
    body     TEXT NOT NULL
);
CREATE TABLE placements (
    rowid             BIGINT GENERATED ALWAYS AS IDENTITY,
    animal_id         TEXT NOT NULL,
    accessory_id      TEXT NOT NULL,
    animal_stage      BIGINT NOT NULL,
    animal_stage_grow BIGINT NOT NULL,
    width             DOUBLE PRECISION,
    x                 DOUBLE PRECISION,
    y                 DOUBLE PRECISION,
    rotate            DOUBLE PRECISION,
    PRIMARY KEY (animal_id, accessory_id, animal_stage, animal_stage_grow)
);
CREATE TABLE seeds (
    name TEXT PRIMARY KEY,
    hash TEXT NOT NULL
);
CREATE TABLE login_throttle (
    name         TEXT PRIMARY KEY,
    failures     INTEGER NOT NULL,
    locked_until BIGINT NOT NULL,
    last_failure BIGINT NOT NULL
);
CREATE TABLE catalogue_version (
    only_row BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK (only_row),
    version  BIGINT NOT NULL
);
INSERT INTO catalogue_version (version) VALUES (1);
CREATE FUNCTION brackenfold_catalogue_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE catalogue_version SET version = version + 1;
    RETURN NULL;
END
$$;
CREATE TRIGGER animals_changed AFTER INSERT OR UPDATE OR DELETE ON animals
    FOR EACH STATEMENT EXECUTE FUNCTION brackenfold_catalogue_changed();
CREATE TRIGGER placements_changed AFTER INSERT OR UPDATE OR DELETE ON placements
    FOR EACH STATEMENT EXECUTE FUNCTION brackenfold_catalogue_changed();
)sql";

// The catalogue's texts in other languages, one body for each language and kind; a change to
// them changes the catalogue every instance serves.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE animal_texts (
    language TEXT NOT NULL,
    id       TEXT NOT NULL,
    body     TEXT NOT NULL,
    PRIMARY KEY (language, id)
);
CREATE TRIGGER animal_texts_changed AFTER INSERT OR UPDATE OR DELETE ON animal_texts
    FOR EACH STATEMENT EXECUTE FUNCTION brackenfold_catalogue_changed();
)sql";

// As in the SQLite store: teachers, their classes and the answers of the children in them. child_days and question_days
// are the answers summed per child and day and per question and day, kept in the same write as
// the answers, so that a class page reads a few thousand rows instead of a school year's answers.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE users ADD COLUMN is_teacher INTEGER NOT NULL DEFAULT 0;
CREATE TABLE classes (
    id         TEXT PRIMARY KEY,
    teacher_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name       TEXT NOT NULL,
    code       TEXT NOT NULL UNIQUE,
    is_open    INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL
);
CREATE INDEX classes_by_teacher ON classes(teacher_id);
CREATE TABLE class_members (
    user_id   TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    class_id  TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    joined_at BIGINT NOT NULL
);
CREATE INDEX class_members_by_class ON class_members(class_id);
CREATE TABLE answers (
    user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    id          TEXT NOT NULL,
    class_id    TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question    TEXT NOT NULL,
    is_right    INTEGER NOT NULL,
    answered_at BIGINT NOT NULL,
    day         BIGINT NOT NULL,
    received_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, id)
);
CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at);
CREATE INDEX answers_by_day ON answers(day);
CREATE TABLE child_days (
    class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    user_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    day      BIGINT NOT NULL,
    rights   BIGINT NOT NULL,
    wrongs   BIGINT NOT NULL,
    last_at  BIGINT NOT NULL,
    PRIMARY KEY (class_id, user_id, day)
);
CREATE INDEX child_days_by_day ON child_days(day);
CREATE TABLE question_days (
    class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question TEXT NOT NULL,
    day      BIGINT NOT NULL,
    rights   BIGINT NOT NULL,
    wrongs   BIGINT NOT NULL,
    PRIMARY KEY (class_id, question, day)
);
CREATE INDEX question_days_by_day ON question_days(day);
CREATE TABLE class_sessions (
    hash       TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    csrf       TEXT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX class_sessions_by_user ON class_sessions(user_id);
)sql";

// As in the SQLite store, a child's answers are found through the primary key alone and a class's
// rows of one day lie side by side in question_days' key. Both tables of sums keep room on their
// pages, so that adding to a row is written beside it without new entries in its indexes.
constexpr const char* kVersion4 = R"sql(
DROP INDEX answers_by_child;
ALTER TABLE question_days DROP CONSTRAINT question_days_pkey;
ALTER TABLE question_days ADD PRIMARY KEY (class_id, day, question);
ALTER TABLE question_days SET (fillfactor = 70);
ALTER TABLE child_days SET (fillfactor = 70);
)sql";

int storedVersion(Connection& connection)
{
    Statement exists = connection.prepare("SELECT to_regclass('schema_version') IS NOT NULL");
    exists.step();
    if (exists.text(0) != "t")
        return 0;
    Statement select = connection.prepare("SELECT max(version) FROM schema_version");
    select.step();
    return select.isNull(0) ? 0 : static_cast<int>(select.integer(0));
}

} // namespace

void migratePostgres(Connection& connection)
{
    connection.exec("BEGIN");
    try {
        const int version = storedVersion(connection);
        if (version > kPostgresSchemaVersion)
            throw StoreError("the database was written by a newer brackenfold-server (schema "
                             + std::to_string(version) + ", this one knows "
                             + std::to_string(kPostgresSchemaVersion) + ")");
        if (version < 1) {
            connection.exec("CREATE TABLE schema_version (version INTEGER NOT NULL)");
            connection.exec(kVersion1);
            connection.exec("INSERT INTO schema_version (version) VALUES (1)");
        }
        if (version < 2) {
            connection.exec(kVersion2);
            connection.exec("INSERT INTO schema_version (version) VALUES (2)");
        }
        if (version < 3) {
            connection.exec(kVersion3);
            connection.exec("INSERT INTO schema_version (version) VALUES (3)");
        }
        if (version < 4) {
            connection.exec(kVersion4);
            connection.exec("INSERT INTO schema_version (version) VALUES (4)");
        }
        connection.exec("COMMIT");
    } catch (...) {
        try {
            connection.exec("ROLLBACK");
        } catch (const StoreError&) {
            // The connection is gone; PostgreSQL rolled back on its own.
        }
        throw;
    }
}

} // namespace bf::server
