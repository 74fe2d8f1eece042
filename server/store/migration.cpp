// SPDX-License-Identifier: MIT
#include "store/migration.h"

#include "store/catalogue.h"
#include "store/database.h"

#include <string>
#include <vector>

namespace bf::server {

namespace {

// Copies the accounts, pets, placements, classes and answers of one store into another.
// copyStore() first reads the source into a Rows held in memory, then checks the target for
// clashes and inserts everything in one write, so the target gets all of it or nothing. Most
// tables travel as plain text cells, with textRows() reading them and insertRows() turning the
// marked columns back into numbers. The two sides are tied by position alone: the column order of
// a SELECT must match its INSERT and its list of numeric flags.
struct Rows {
    std::vector<std::vector<std::optional<std::string>>> users, tokens, pets, accessories;
    std::vector<std::vector<std::optional<std::string>>> classes, members, answers, childDays, questionDays;
    // Kept as typed values instead of text, since width, x, y and rotate are real numbers and
    // insertRows() binds only text and whole numbers.
    std::vector<PetAccessory> placements;
};

// Every column of every row as text (none for NULL), which both stores read back unchanged.
std::vector<std::vector<std::optional<std::string>>> textRows(Connection& connection,
                                                              const char* sql, int columns)
{
    std::vector<std::vector<std::optional<std::string>>> rows;
    Statement select = connection.prepare(sql);
    while (select.step()) {
        auto& row = rows.emplace_back();
        // `columns` must equal the number of columns the SELECT names: a smaller number would drop
        // the last ones without an error.
        for (int column = 0; column < columns; ++column)
            row.push_back(select.isNull(column) ? std::nullopt
                                                : std::optional<std::string>(select.text(column)));
    }
    return rows;
}

Rows readAll(Connection& connection)
{
    Rows rows;
    // copyStore() picks cells by their place here and in the classes below: user[0] is the id,
    // user[1] the username, schoolClass[0] the id and schoolClass[3] the join code. Moving a
    // column means changing those too.
    rows.users = textRows(connection,
                          "SELECT id, username, full_name, password_hash, coin, is_admin, "
                          "created_at, is_teacher FROM users ORDER BY created_at, id",
                          8);
    rows.tokens = textRows(connection, "SELECT hash, user_id, expires_at FROM tokens", 3);
    rows.pets = textRows(connection,
                         "SELECT id, user_id, animal_id, name, age, stage, creation_time, "
                         "concurrency_stamp FROM pets",
                         8);
    rows.accessories = textRows(
        connection, "SELECT pet_id, accessory_id, owned_order, bound_order FROM pet_accessories", 4);
    rows.classes = textRows(connection,
                            "SELECT id, teacher_id, name, code, is_open, created_at FROM classes", 6);
    rows.members = textRows(connection, "SELECT user_id, class_id, joined_at FROM class_members", 3);
    rows.answers = textRows(connection,
                            "SELECT user_id, id, class_id, question, is_right, answered_at, day, "
                            "received_at FROM answers",
                            8);
    rows.childDays = textRows(
        connection, "SELECT class_id, user_id, day, rights, wrongs, last_at FROM child_days", 6);
    rows.questionDays = textRows(
        connection, "SELECT class_id, question, day, rights, wrongs FROM question_days", 5);
    // PostgreSQL has no built-in rowid column, so this read expects a SQLite source.
    Statement select = connection.prepare(
        "SELECT animal_id, accessory_id, animal_stage, animal_stage_grow, width, x, y, rotate "
        "FROM placements ORDER BY rowid");
    // The numbers 1 and 0 are meant to be crossed: the SELECT names animal_id first, while
    // designated initializers must follow the order in which the struct declares its fields.
    while (select.step())
        rows.placements.push_back(PetAccessory{.accessory_id = select.text(1),
                                               .animal_id = select.text(0),
                                               .animal_stage = select.integer(2),
                                               .animal_stage_grow = select.integer(3),
                                               .width = select.real(4),
                                               .x = select.real(5),
                                               .y = select.real(6),
                                               .rotate = select.real(7)});
    return rows;
}

// Binds text to text columns and whole numbers to number columns (`numeric` marks which).
void insertRows(Connection& connection, const char* sql,
                const std::vector<std::vector<std::optional<std::string>>>& rows,
                const std::vector<bool>& numeric)
{
    for (const auto& row : rows) {
        // Made anew for each row, so that its destructor resets the cursor before the next row is
        // bound; the cache keyed by `sql` keeps the prepared statement itself.
        Statement insert = connection.prepare(sql);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Parameters count from 1 and cells from 0, so a user's coin, in row[4], is bound to
            // ?5.
            const int index = static_cast<int>(i) + 1;
            // Of the bind() overloads only the one for reals can carry no value, so a NULL goes
            // through it whatever the column's type. This test comes first because the branches
            // below dereference the cell.
            if (!row[i])
                insert.bind(index, std::optional<double>());
            else if (numeric[i])
                insert.bind(index, static_cast<std::int64_t>(std::stoll(*row[i])));
            else
                insert.bind(index, *row[i]);
        }
        insert.run();
    }
}

} // namespace

MigrationCount copyStore(Database& from, Database& to)
{
    Rows rows;
    {
        // The inner block hands the source connection back before the write to the target begins.
        auto connection = from.connection();
        // All tables are read from one snapshot. Otherwise a pet added between two reads could
        // arrive with an owner missing from the users already read.
        connection->beginRead();
        rows = readAll(*connection);
        connection->endRead();
    }
    // The job may be run again by the store, which does no harm here: it only reads `rows`, and an
    // undone run leaves nothing behind. A MigrationConflict thrown inside undoes the write as
    // well.
    to.write([&](Connection& connection) {
        for (const auto& user : rows.users) {
            Statement taken =
                connection.prepare("SELECT username FROM users WHERE id = ?1 OR username = ?2");
            taken.bind(1, *user[0]).bind(2, *user[1]);
            if (taken.step())
                throw MigrationConflict("the database already has an account named "
                                        + taken.text(0) + "; nothing was copied");
        }
        // Join codes are unique across the whole server, as children type them.
        for (const auto& schoolClass : rows.classes) {
            // Either match is a clash. If only the id matches, the message names the code of the
            // class already in the target, not that of the class being copied.
            Statement taken = connection.prepare("SELECT code FROM classes WHERE id = ?1 OR code = ?2");
            taken.bind(1, *schoolClass[0]).bind(2, *schoolClass[3]);
            if (taken.step())
                throw MigrationConflict("the database already has a class with the join code "
                                        + taken.text(0) + "; nothing was copied");
        }
        // Rows go in before those that carry their ids: users before tokens and pets, pets before
        // their accessories, classes before members and answers. A foreign key between them would
        // then hold at each insert. The flags mark coin, is_admin, created_at and is_teacher as
        // numbers.
        insertRows(connection,
                   "INSERT INTO users (id, username, full_name, password_hash, coin, is_admin, "
                   "created_at, is_teacher) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   rows.users, {false, false, false, false, true, true, true, true});
        insertRows(connection, "INSERT INTO tokens (hash, user_id, expires_at) VALUES (?1, ?2, ?3)",
                   rows.tokens, {false, false, true});
        // Only age is a number here: creation_time is bound as text, unlike created_at in users
        // and classes.
        insertRows(connection,
                   "INSERT INTO pets (id, user_id, animal_id, name, age, stage, creation_time, "
                   "concurrency_stamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   rows.pets, {false, false, false, false, true, false, false, false});
        insertRows(connection,
                   "INSERT INTO pet_accessories (pet_id, accessory_id, owned_order, bound_order) "
                   "VALUES (?1, ?2, ?3, ?4)",
                   rows.accessories, {false, false, true, true});
        for (const PetAccessory& placement : rows.placements)
            storePlacementRow(connection, placement);
        insertRows(connection,
                   "INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   rows.classes, {false, false, false, false, true, true});
        insertRows(connection,
                   "INSERT INTO class_members (user_id, class_id, joined_at) VALUES (?1, ?2, ?3)",
                   rows.members, {false, false, true});
        insertRows(connection,
                   "INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, "
                   "day, received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   rows.answers, {false, false, false, false, true, true, true, true});
        // The totals per day are copied as they stand, not counted again from the answers.
        insertRows(connection,
                   "INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   rows.childDays, {false, false, true, true, true, true});
        insertRows(connection,
                   "INSERT INTO question_days (class_id, question, day, rights, wrongs) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)",
                   rows.questionDays, {false, false, true, true, true});
    });
    // These are the numbers of rows read from the source. Tokens, accessories, memberships and
    // daily totals are copied too but not reported.
    return {.accounts = rows.users.size(),
            .pets = rows.pets.size(),
            .placements = rows.placements.size(),
            .classes = rows.classes.size(),
            .answers = rows.answers.size()};
}

} // namespace bf::server
