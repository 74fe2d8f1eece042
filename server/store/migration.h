// SPDX-License-Identifier: MIT
// Moves a home's SQLite data into a PostgreSQL database: every account (with its password hash,
// coins, rights and sign-in tokens), pet, placement, class (with its children) and recorded answer
// (with its sums per day), in one transaction. Teachers sign in to the class page again.
#pragma once

#include <cstddef>
#include <stdexcept>

namespace bf::server {

class Database;

// The target already holds an account with the same id or user name: nothing was copied.
class MigrationConflict : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MigrationCount {
    std::size_t accounts = 0;
    std::size_t pets = 0;
    std::size_t placements = 0;
    std::size_t classes = 0;
    std::size_t answers = 0;
};

// The target's catalogue seed must be imported first, so a later start does not lay the seed's
// placements over the copied ones.
MigrationCount copyStore(Database& from, Database& to);

} // namespace bf::server
