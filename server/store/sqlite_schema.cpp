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

// Teachers, their classes and the answers of the children in them. child_days and question_days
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
    created_at INTEGER NOT NULL
);
CREATE INDEX classes_by_teacher ON classes(teacher_id);
CREATE TABLE class_members (
    user_id   TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    class_id  TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    joined_at INTEGER NOT NULL
);
CREATE INDEX class_members_by_class ON class_members(class_id);
CREATE TABLE answers (
    user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    id          TEXT NOT NULL,
    class_id    TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question    TEXT NOT NULL,
    is_right    INTEGER NOT NULL,
    answered_at INTEGER NOT NULL,
    day         INTEGER NOT NULL,
    received_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, id)
) WITHOUT ROWID;
CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at);
CREATE INDEX answers_by_day ON answers(day);
CREATE TABLE child_days (
    class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    user_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    day      INTEGER NOT NULL,
    rights   INTEGER NOT NULL,
    wrongs   INTEGER NOT NULL,
    last_at  INTEGER NOT NULL,
    PRIMARY KEY (class_id, user_id, day)
) WITHOUT ROWID;
CREATE INDEX child_days_by_day ON child_days(day);
CREATE TABLE question_days (
    class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question TEXT NOT NULL,
    day      INTEGER NOT NULL,
    rights   INTEGER NOT NULL,
    wrongs   INTEGER NOT NULL,
    PRIMARY KEY (class_id, question, day)
) WITHOUT ROWID;
CREATE INDEX question_days_by_day ON question_days(day);
CREATE TABLE class_sessions (
    hash       TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    csrf       TEXT NOT NULL,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX class_sessions_by_user ON class_sessions(user_id);
)sql";

// A batch of answers writes a few pages instead of one leaf per answer: new answers lie in the
// order they arrive (those already there keep their key's order: sorting a school's years of
// answers would take their size in memory), the game makes its answer ids in time order, so each
// child's new ids follow each other in the (user_id, id) index, through which a child's answers
// are found, and a class's rows of one day lie side by side in question_days.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE answers_in_arrival_order (
    seq         INTEGER PRIMARY KEY,
    user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    id          TEXT NOT NULL,
    class_id    TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question    TEXT NOT NULL,
    is_right    INTEGER NOT NULL,
    answered_at INTEGER NOT NULL,
    day         INTEGER NOT NULL,
    received_at INTEGER NOT NULL,
    UNIQUE (user_id, id)
);
INSERT INTO answers_in_arrival_order (user_id, id, class_id, question, is_right, answered_at, day, received_at)
    SELECT user_id, id, class_id, question, is_right, answered_at, day, received_at FROM answers;
DROP TABLE answers;
ALTER TABLE answers_in_arrival_order RENAME TO answers;
CREATE INDEX answers_by_day ON answers(day);
CREATE TABLE question_days_by_class_day (
    class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    question TEXT NOT NULL,
    day      INTEGER NOT NULL,
    rights   INTEGER NOT NULL,
    wrongs   INTEGER NOT NULL,
    PRIMARY KEY (class_id, day, question)
) WITHOUT ROWID;
INSERT INTO question_days_by_class_day (class_id, question, day, rights, wrongs)
    SELECT class_id, question, day, rights, wrongs FROM question_days;
DROP TABLE question_days;
ALTER TABLE question_days_by_class_day RENAME TO question_days;
CREATE INDEX question_days_by_day ON question_days(day);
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
    if (version < 3)
        connection.exec(kVersion3);
    if (version < 4)
        connection.exec(kVersion4);
    connection.exec(("PRAGMA user_version = " + std::to_string(kSqliteSchemaVersion)).c_str());
    transaction.commit();
}

} // namespace bf::server
